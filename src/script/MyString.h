// Cutting a Shift-JIS string at a delimiter into a fixed array of pieces, and the
// character-aware search it is built on.
#pragma once
#include <string>
#include <string_view>

// The byte offset of the first match of `sub` in `text` at or after `from` whose first
// byte begins a character (is not the trail byte of a double-byte character), or npos.
// Character boundaries are counted from `from`, which must itself begin a character.
size_t FindCharAware(std::string_view text, std::string_view sub, size_t from = 0);

// Replaces every non-overlapping character-aware match of `from` by `to`, left to right;
// replaced text is not searched again.
std::string ReplaceAllCharAware(std::string_view text, std::string_view from,
                                std::string_view to);

// Cuts text at every delimiter into pieces[0..high]: n delimiters give n + 1 pieces, empty
// ones included. Returns the count; more than high + 1 pieces raise plat::RangeError after
// pieces[0..high] have been filled. An empty delimiter returns 0 and touches nothing.
int SplitString(const std::string& text, const std::string& delimiter, std::string* pieces,
                int high);
