// Code page 932 by tables generated from the build machine's iconv, for a system whose C
// library has no CP932 (the browser). Converts exactly as the Linux build's iconv does.
#pragma once
#include <string>
#include <string_view>

namespace plat::cp932 {

// A byte or pair that does not convert becomes U+FFFD, and conversion goes on at the next
// byte.
std::string ToUtf8(std::string_view sjis);
// Returns false at the first character (or broken UTF-8 sequence) without a CP932 form,
// with *failedAt set to its byte offset in utf8.
bool FromUtf8(std::string_view utf8, std::string& out, size_t* failedAt);

}  // namespace plat::cp932
