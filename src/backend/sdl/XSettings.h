// Reading one integer from the XSETTINGS a desktop publishes on the X server (GNOME's
// settings daemon, Xfce's and others put the toolkit's settings there), so that the game
// follows the desktop without linking the desktop's own libraries. Device-free: it reads
// the property's bytes, which DisplayConnection.cpp fetches.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace backend::sdl {

// The integer setting of that name in an _XSETTINGS_SETTINGS property; nothing when the
// bytes hold no such setting or are not well formed (never read past size).
std::optional<int32_t> XSettingsInteger(const uint8_t* data, size_t size, std::string_view name);

}  // namespace backend::sdl
