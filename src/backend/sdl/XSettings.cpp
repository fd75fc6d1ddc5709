/*
 * Reads one integer setting out of an XSettings property: a byte-order byte, three padding bytes,
 * a serial and an entry count, then per entry a type, name, last-change serial and value. Reader
 * is a bounds-checked cursor, so every read fails rather than run past the end; any failure or
 * unknown entry type yields no value.
 */
#include "backend/sdl/XSettings.h"

namespace backend::sdl {

namespace {

// The property in the byte order its first byte names (0: least significant first).
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Skip(size_t n) {
    if (n > size_ - at_) return false;
    at_ += n;
    return true;
  }
  bool Byte(uint8_t& v) {
    if (at_ >= size_) return false;
    v = data_[at_++];
    return true;
  }
  // Assembles the value most significant byte first whatever the order: least significant first,
  // bytes 01 00 00 00 read from last to first give 1.
  bool Number(size_t bytes, uint32_t& v) {
    if (bytes > size_ - at_) return false;
    v = 0;
    for (size_t i = 0; i < bytes; ++i) {
      const uint32_t b = data_[at_ + (msbFirst_ ? i : bytes - 1 - i)];
      v = v << 8 | b;
    }
    at_ += bytes;
    return true;
  }
  bool Text(size_t n, std::string_view& s) {
    if (n > size_ - at_) return false;
    s = {reinterpret_cast<const char*>(data_ + at_), n};
    at_ += n;
    // A 5-byte text is followed by 3 skipped bytes, an 8-byte one by none.
    return Skip((4 - n % 4) % 4);  // padded to four bytes
  }
  bool msbFirst_ = false;

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace

std::optional<int32_t> XSettingsInteger(const uint8_t* data, size_t size, std::string_view name) {
  if (!data) return std::nullopt;
  Reader r(data, size);
  uint8_t order = 0;
  uint32_t serial = 0, count = 0;
  if (!r.Byte(order) || order > 1) return std::nullopt;
  // Set before the first multi-byte number is read.
  r.msbFirst_ = order == 1;
  if (!r.Skip(3) || !r.Number(4, serial) || !r.Number(4, count)) return std::nullopt;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t type = 0;
    uint32_t nameLength = 0, lastChange = 0, value = 0;
    std::string_view settingName;
    if (!r.Byte(type) || !r.Skip(1) || !r.Number(2, nameLength) ||
        !r.Text(nameLength, settingName) || !r.Number(4, lastChange))
      return std::nullopt;
    switch (type) {
      case 0:  // an integer
        if (!r.Number(4, value)) return std::nullopt;
        // The first entry of that name wins; a later duplicate is never reached.
        if (settingName == name) return static_cast<int32_t>(value);
        break;
      case 1: {  // a string
        std::string_view text;
        if (!r.Number(4, value) || !r.Text(value, text)) return std::nullopt;
        break;
      }
      case 2:  // a colour: four 16-bit channels
        if (!r.Skip(8)) return std::nullopt;
        break;
      default:
        return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace backend::sdl
