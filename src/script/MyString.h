// Cutting a Shift-JIS string at a delimiter into a fixed array of pieces.
#pragma once
#include <string>

int SplitString(const std::string& text, const std::string& delimiter, std::string* pieces,
                int high);
