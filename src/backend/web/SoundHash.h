// The FNV-1a hash of a sound file's bytes, by which the page knows a sound: a tune's
// rendering is made at build time with the MIDI file's hash written beside it, and the
// page plays it only for a tune whose bytes, as the platform checked them, have that hash;
// a wave sound once decoded is kept under its hash.
#pragma once
#include <cstdint>
#include <string_view>

namespace backend::web {

constexpr uint32_t SoundHash(std::string_view bytes) {
  uint32_t hash = 2166136261u;
  for (const char c : bytes) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  return hash;
}

}  // namespace backend::web
