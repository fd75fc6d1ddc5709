// UTF-8 <-> UTF-16 for the wide-character system calls. Native names are UTF-8 in the
// platform and UTF-16 in the system; both conversions are exact for valid text.
#pragma once
#include <string>
#include <string_view>

namespace plat {

std::wstring Wide(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace plat
