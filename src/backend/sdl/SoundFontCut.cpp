#include "backend/sdl/SoundFontCut.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace backend::sdl {

namespace {

// ---- reading: bounds-checked little- and big-endian numbers ----

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool ok = true;

  bool Has(size_t n) const { return ok && at <= size && n <= size - at; }
  uint8_t Byte() {
    if (!Has(1)) return ok = false;
    return data[at++];
  }
  uint32_t Big(int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | Byte();
    return v;
  }
  uint32_t Vlq() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const uint8_t b = Byte();
      v = v << 7 | (b & 0x7F);
      if (!(b & 0x80)) return v;
    }
    return ok = false;
  }
  void Skip(size_t n) {
    if (Has(n)) at += n;
    else ok = false;
  }
};

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return Le16(p) | static_cast<uint32_t>(Le16(p + 2)) << 16; }
void Set16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Set32(uint8_t* p, uint32_t v) {
  Set16(p, v);
  Set16(p + 2, v >> 16);
}

// The events of one track; false when they run past its end or are no MIDI.
bool TrackPrograms(Reader track, std::bitset<128>& programs) {
  int running = -1;  // the status a data byte continues
  while (track.at < track.size) {
    track.Vlq();
    int status = track.Byte();
    if (!track.ok) return false;
    if (status == 0xFF) {  // meta event
      track.Byte();
      track.Skip(track.Vlq());
    } else if (status == 0xF0 || status == 0xF7) {  // system exclusive
      track.Skip(track.Vlq());
    } else if (status >= 0xF0) {
      return false;  // no other system message belongs in a file
    } else {
      if (status < 0x80) {
        if (running < 0) return false;
        status = running;
        --track.at;  // the byte read was the first data byte
      }
      running = status;
      const int data = track.Byte();
      if ((status & 0xF0) == 0xC0) programs.set(data & 0x7F);
      if ((status & 0xF0) != 0xC0 && (status & 0xF0) != 0xD0) track.Byte();
    }
    if (!track.ok) return false;
  }
  return true;
}

// ---- the soundfont's parts ----

// Record sizes of the preset and instrument tables, and the generators that point into
// the next table down.
constexpr size_t kPresetSize = 38, kInstSize = 22, kSampleSize = 46, kBagSize = 4,
                 kGenSize = 4, kModSize = 10;
constexpr uint16_t kInstrumentGen = 41, kSampleGen = 53;
constexpr uint32_t kGuardPoints = 46;  // zero points the format puts after every sample
constexpr uint16_t kRomSample = 0x8000;

struct Chunk {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t Count(size_t record) const { return size / record; }
  const uint8_t* Record(size_t record, size_t i) const { return data + record * i; }
};

struct Font {
  Chunk info, smpl, sm24;
  std::map<std::string, Chunk> pdta;  // phdr, pbag, pmod, pgen, inst, ibag, imod, igen, shdr
};

// Walks the chunks of a RIFF list body, calling take(id, chunk) for each.
template <class Take>
bool Chunks(const uint8_t* data, size_t size, Take take) {
  size_t at = 0;
  while (at + 8 <= size) {
    const std::string id(reinterpret_cast<const char*>(data + at), 4);
    const uint32_t length = Le32(data + at + 4);
    if (length > size - at - 8) return false;
    if (!take(id, Chunk{data + at + 8, length})) return false;
    at += 8 + length + (length & 1);
  }
  return true;
}

bool ReadFont(const std::vector<char>& bytes, Font& font) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  if (bytes.size() < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "sfbk", 4) != 0)
    return false;
  const size_t size = std::min<size_t>(bytes.size() - 8, Le32(data + 4)) + 8;
  const bool read = Chunks(data + 12, size - 12, [&](const std::string& id, Chunk c) {
    if (id != "LIST" || c.size < 4) return true;
    const std::string type(reinterpret_cast<const char*>(c.data), 4);
    if (type == "INFO") font.info = c;
    if (type == "sdta")
      return Chunks(c.data + 4, c.size - 4, [&](const std::string& sub, Chunk s) {
        if (sub == "smpl") font.smpl = s;
        if (sub == "sm24") font.sm24 = s;
        return true;
      });
    if (type == "pdta")
      return Chunks(c.data + 4, c.size - 4, [&](const std::string& sub, Chunk s) {
        font.pdta[sub] = s;
        return true;
      });
    return true;
  });
  if (!read || !font.info.data || !font.smpl.data) return false;
  const std::pair<const char*, size_t> tables[] = {
      {"phdr", kPresetSize}, {"pbag", kBagSize}, {"pmod", kModSize}, {"pgen", kGenSize},
      {"inst", kInstSize},   {"ibag", kBagSize}, {"imod", kModSize}, {"igen", kGenSize},
      {"shdr", kSampleSize}};
  for (const auto& [id, record] : tables) {
    const auto t = font.pdta.find(id);
    // Every table ends in a terminal record, which the cut writes afresh.
    if (t == font.pdta.end() || t->second.size % record != 0 || t->second.size < record)
      return false;
  }
  return true;
}

// One level of the font (presets over instruments, or instruments over samples): the
// headers kept, their zones' bags, generators and modulators copied in order with their
// indices renumbered, and the generator that names the level below pointed at its new
// index. below tells, for each index of the level below, whether it is kept; headers
// add what they use to it.
struct Level {
  const char* headerId;
  size_t headerSize, bagIndexAt;
  const char* bagId;
  const char* modId;
  const char* genId;
  uint16_t downGen;
};

bool UsedBelow(const Font& font, const Level& level, const std::vector<bool>& kept,
               std::vector<bool>& below) {
  const Chunk headers = font.pdta.at(level.headerId), bags = font.pdta.at(level.bagId),
              gens = font.pdta.at(level.genId), mods = font.pdta.at(level.modId);
  const size_t count = headers.Count(level.headerSize) - 1;
  for (size_t h = 0; h < count; ++h) {
    if (!kept[h]) continue;
    const size_t bag0 = Le16(headers.Record(level.headerSize, h) + level.bagIndexAt);
    const size_t bag1 = Le16(headers.Record(level.headerSize, h + 1) + level.bagIndexAt);
    if (bag0 > bag1 || bag1 >= bags.Count(kBagSize)) return false;
    for (size_t b = bag0; b < bag1; ++b) {
      const uint8_t* bag = bags.Record(kBagSize, b);
      const uint8_t* next = bags.Record(kBagSize, b + 1);
      const size_t gen0 = Le16(bag), gen1 = Le16(next);
      if (gen0 > gen1 || gen1 >= gens.Count(kGenSize)) return false;
      if (Le16(bag + 2) > Le16(next + 2) || Le16(next + 2) >= mods.Count(kModSize)) return false;
      for (size_t g = gen0; g < gen1; ++g) {
        const uint8_t* gen = gens.Record(kGenSize, g);
        if (Le16(gen) != level.downGen) continue;
        const size_t index = Le16(gen + 2);
        if (index >= below.size()) return false;
        below[index] = true;
      }
    }
  }
  return true;
}

// The tables of one level, cut to the kept headers (whose indices UsedBelow checked);
// newIndex maps the level below.
void CopyLevel(const Font& font, const Level& level, const std::vector<bool>& kept,
               const std::vector<uint32_t>& newIndex, std::map<std::string, std::vector<uint8_t>>& out) {
  const Chunk headers = font.pdta.at(level.headerId), bags = font.pdta.at(level.bagId),
              gens = font.pdta.at(level.genId), mods = font.pdta.at(level.modId);
  std::vector<uint8_t>&hOut = out[level.headerId], &bOut = out[level.bagId],
                      &gOut = out[level.genId], &mOut = out[level.modId];
  const size_t count = headers.Count(level.headerSize) - 1;
  auto append = [](std::vector<uint8_t>& to, const uint8_t* from, size_t n) {
    to.insert(to.end(), from, from + n);
  };
  for (size_t h = 0; h < count; ++h) {
    if (!kept[h]) continue;
    const size_t headerAt = hOut.size();
    append(hOut, headers.Record(level.headerSize, h), level.headerSize);
    Set16(&hOut[headerAt + level.bagIndexAt], static_cast<uint32_t>(bOut.size() / kBagSize));
    const size_t bag0 = Le16(headers.Record(level.headerSize, h) + level.bagIndexAt);
    const size_t bag1 = Le16(headers.Record(level.headerSize, h + 1) + level.bagIndexAt);
    for (size_t b = bag0; b < bag1; ++b) {
      const uint8_t* bag = bags.Record(kBagSize, b);
      const uint8_t* next = bags.Record(kBagSize, b + 1);
      uint8_t newBag[kBagSize];
      Set16(newBag, static_cast<uint32_t>(gOut.size() / kGenSize));
      Set16(newBag + 2, static_cast<uint32_t>(mOut.size() / kModSize));
      append(bOut, newBag, kBagSize);
      for (size_t g = Le16(bag); g < Le16(next); ++g) {
        const size_t at = gOut.size();
        append(gOut, gens.Record(kGenSize, g), kGenSize);
        if (Le16(&gOut[at]) == level.downGen) Set16(&gOut[at + 2], newIndex[Le16(&gOut[at + 2])]);
      }
      append(mOut, mods.Record(kModSize, Le16(bag + 2)),
             (Le16(next + 2) - Le16(bag + 2)) * kModSize);
    }
  }
  // The terminal records: the header's points past the last bag, the bag's past the last
  // generator and modulator.
  const size_t headerAt = hOut.size();
  append(hOut, headers.Record(level.headerSize, count), level.headerSize);
  Set16(&hOut[headerAt + level.bagIndexAt], static_cast<uint32_t>(bOut.size() / kBagSize));
  uint8_t lastBag[kBagSize];
  Set16(lastBag, static_cast<uint32_t>(gOut.size() / kGenSize));
  Set16(lastBag + 2, static_cast<uint32_t>(mOut.size() / kModSize));
  append(bOut, lastBag, kBagSize);
  gOut.insert(gOut.end(), kGenSize, 0);
  mOut.insert(mOut.end(), kModSize, 0);
}

std::vector<uint32_t> NewIndices(const std::vector<bool>& kept) {
  std::vector<uint32_t> index(kept.size(), 0);
  uint32_t next = 0;
  for (size_t i = 0; i < kept.size(); ++i)
    if (kept[i]) index[i] = next++;
  return index;
}

void PutChunk(std::vector<char>& out, const char* id, const uint8_t* data, size_t size) {
  uint8_t head[8];
  std::memcpy(head, id, 4);
  Set32(head + 4, static_cast<uint32_t>(size));
  out.insert(out.end(), head, head + 8);
  out.insert(out.end(), data, data + size);
  if (size & 1) out.push_back(0);
}

// ---- FluidSynth reading the cut from memory ----

const std::vector<char>* memoryFont = nullptr;  // the font being loaded; one at a time
std::string memoryName;                          // the name it is loaded under
fluid_long_long_t memoryAt = 0;

void* MemoryOpen(const char* name) {
  if (!memoryFont || memoryName != name) return nullptr;
  memoryAt = 0;
  return &memoryAt;
}

int MemoryRead(void* buffer, fluid_long_long_t count, void*) {
  const auto size = static_cast<fluid_long_long_t>(memoryFont->size());
  if (count < 0 || count > size - memoryAt) return FLUID_FAILED;
  std::memcpy(buffer, memoryFont->data() + memoryAt, static_cast<size_t>(count));
  memoryAt += count;
  return FLUID_OK;
}

int MemorySeek(void*, fluid_long_long_t offset, int origin) {
  const auto size = static_cast<fluid_long_long_t>(memoryFont->size());
  const fluid_long_long_t to =
      offset + (origin == SEEK_CUR ? memoryAt : origin == SEEK_END ? size : 0);
  if (to < 0 || to > size) return FLUID_FAILED;
  memoryAt = to;
  return FLUID_OK;
}

fluid_long_long_t MemoryTell(void*) { return memoryAt; }
int MemoryClose(void*) { return FLUID_OK; }

}  // namespace

bool TunePrograms(const std::vector<char>& midi, std::bitset<128>& programs) {
  Reader file{reinterpret_cast<const uint8_t*>(midi.data()), midi.size()};
  programs.set(0);
  if (file.Big(4) != 0x4D546864) return false;  // "MThd"
  const uint32_t headerSize = file.Big(4);
  file.Skip(headerSize);
  int tracks = 0;
  while (file.ok && file.at < file.size) {
    const uint32_t id = file.Big(4), size = file.Big(4);
    if (!file.Has(size)) return false;
    if (id == 0x4D54726B) {  // "MTrk"
      if (!TrackPrograms(Reader{file.data + file.at, size}, programs)) return false;
      ++tracks;
    }
    file.Skip(size);
  }
  return file.ok && tracks > 0;
}

bool CutSoundFont(const std::vector<char>& bytes, const std::bitset<128>& programs,
                  std::vector<char>& cut) {
  Font font;
  if (!ReadFont(bytes, font)) return false;
  const Level presets{"phdr", kPresetSize, 24, "pbag", "pmod", "pgen", kInstrumentGen};
  const Level instruments{"inst", kInstSize, 20, "ibag", "imod", "igen", kSampleGen};
  const Chunk phdr = font.pdta.at("phdr"), shdr = font.pdta.at("shdr");
  std::vector<bool> keptPresets(phdr.Count(kPresetSize) - 1);
  for (size_t p = 0; p < keptPresets.size(); ++p) {
    const uint16_t program = Le16(phdr.Record(kPresetSize, p) + 20);
    keptPresets[p] = program < 128 && programs.test(program);
  }
  std::vector<bool> keptInsts(font.pdta.at("inst").Count(kInstSize) - 1);
  std::vector<bool> keptSamples(shdr.Count(kSampleSize) - 1);
  if (!UsedBelow(font, presets, keptPresets, keptInsts) ||
      !UsedBelow(font, instruments, keptInsts, keptSamples))
    return false;

  // The samples kept and the stereo partners they name.
  const size_t sampleCount = keptSamples.size();
  for (size_t s = 0; s < sampleCount; ++s) {
    const uint8_t* h = shdr.Record(kSampleSize, s);
    if (keptSamples[s] && Le16(h + 42) < sampleCount && !(Le16(h + 44) & kRomSample))
      keptSamples[Le16(h + 42)] = true;
  }
  // Each kept sample's points, loop and guard points included, as spans of the sample
  // data; overlapping spans are joined, and laid out one after another.
  const uint32_t points = static_cast<uint32_t>(font.smpl.size / 2);
  std::vector<std::pair<uint32_t, uint32_t>> spans;
  for (size_t s = 0; s < sampleCount; ++s) {
    const uint8_t* h = shdr.Record(kSampleSize, s);
    if (!keptSamples[s] || (Le16(h + 44) & kRomSample)) continue;
    const uint32_t start = Le32(h + 20), end = Le32(h + 24), loop0 = Le32(h + 28),
                   loop1 = Le32(h + 32);
    if (std::max({start, end, loop0, loop1}) > points) return false;
    const uint32_t first = std::min({start, loop0});
    const uint32_t last = std::min(points, std::max({end, loop1}) + kGuardPoints);
    spans.push_back({first, last});
  }
  std::sort(spans.begin(), spans.end());
  std::vector<std::pair<uint32_t, uint32_t>> joined;  // (old first point, old last point)
  for (const auto& span : spans) {
    if (!joined.empty() && span.first <= joined.back().second)
      joined.back().second = std::max(joined.back().second, span.second);
    else
      joined.push_back(span);
  }
  std::vector<uint32_t> newFirst;  // where each joined span starts in the cut
  uint32_t total = 0;
  for (const auto& j : joined) {
    newFirst.push_back(total);
    total += j.second - j.first;
  }
  auto moved = [&](uint32_t point) {
    const auto j = std::upper_bound(joined.begin(), joined.end(),
                                    std::make_pair(point, UINT32_MAX)) - 1;
    return newFirst[static_cast<size_t>(j - joined.begin())] + (point - j->first);
  };

  std::map<std::string, std::vector<uint8_t>> tables;
  CopyLevel(font, presets, keptPresets, NewIndices(keptInsts), tables);
  CopyLevel(font, instruments, keptInsts, NewIndices(keptSamples), tables);
  const std::vector<uint32_t> sampleIndex = NewIndices(keptSamples);
  std::vector<uint8_t>& samples = tables["shdr"];
  for (size_t s = 0; s <= sampleCount; ++s) {
    if (s < sampleCount && !keptSamples[s]) continue;
    const size_t at = samples.size();
    samples.insert(samples.end(), shdr.Record(kSampleSize, s), shdr.Record(kSampleSize, s + 1));
    uint8_t* h = &samples[at];
    if (s == sampleCount || (Le16(h + 44) & kRomSample)) continue;
    for (int field : {20, 24, 28, 32}) Set32(h + field, moved(Le32(h + field)));
    const uint16_t link = Le16(h + 42);
    Set16(h + 42, link < sampleCount ? sampleIndex[link] : 0);
  }

  std::vector<uint8_t> smpl, sm24;
  const bool has24 = font.sm24.size >= points;
  for (const auto& j : joined) {
    smpl.insert(smpl.end(), font.smpl.data + 2 * size_t{j.first}, font.smpl.data + 2 * size_t{j.second});
    if (has24) sm24.insert(sm24.end(), font.sm24.data + j.first, font.sm24.data + j.second);
  }

  std::vector<char> sdta{'s', 'd', 't', 'a'};
  PutChunk(sdta, "smpl", smpl.data(), smpl.size());
  if (has24) PutChunk(sdta, "sm24", sm24.data(), sm24.size());
  std::vector<char> pdta{'p', 'd', 't', 'a'};
  for (const char* id : {"phdr", "pbag", "pmod", "pgen", "inst", "ibag", "imod", "igen", "shdr"})
    PutChunk(pdta, id, tables[id].data(), tables[id].size());
  std::vector<char> body{'s', 'f', 'b', 'k'};
  PutChunk(body, "LIST", font.info.data, font.info.size);
  PutChunk(body, "LIST", reinterpret_cast<const uint8_t*>(sdta.data()), sdta.size());
  PutChunk(body, "LIST", reinterpret_cast<const uint8_t*>(pdta.data()), pdta.size());
  cut.clear();
  PutChunk(cut, "RIFF", reinterpret_cast<const uint8_t*>(body.data()), body.size());
  return true;
}

void AddMemoryLoader(fluid_synth_t* synth) {
  fluid_sfloader_t* loader = new_fluid_defsfloader(fluid_synth_get_settings(synth));
  if (loader == nullptr) return;
  fluid_sfloader_set_callbacks(loader, MemoryOpen, MemoryRead, MemorySeek, MemoryTell, MemoryClose);
  fluid_synth_add_sfloader(synth, loader);
}

int LoadSoundFontFor(fluid_synth_t* synth, const std::string& path, const std::vector<char>& tune) {
  // Read in one piece of its known size: a buffer grown step by step would leave the
  // heap with holes the size of the soundfont.
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error || size == 0) return FLUID_FAILED;
  std::vector<char> whole(static_cast<size_t>(size));
  std::ifstream in(path, std::ios::binary);
  if (!in.read(whole.data(), static_cast<std::streamsize>(whole.size()))) return FLUID_FAILED;
  std::bitset<128> programs;
  std::vector<char> cut;
  const bool isCut = TunePrograms(tune, programs) && CutSoundFont(whole, programs, cut);
  // A name of its own for every load: FluidSynth shares loaded samples between fonts of
  // the same name.
  static int loads = 0;
  memoryName = "&quorvane-soundfont-" + std::to_string(++loads);
  memoryFont = isCut ? &cut : &whole;
  const int id = fluid_synth_sfload(synth, memoryName.c_str(), 1);
  memoryFont = nullptr;
  whole.clear();
  whole.shrink_to_fit();
  cut.clear();
  cut.shrink_to_fit();
#ifdef __GLIBC__
  // The soundfont read, its cut and FluidSynth's own passing buffers leave free pages
  // under what stays on the heap; they go back to the system.
  malloc_trim(0);
#endif
  return id;
}

}  // namespace backend::sdl
