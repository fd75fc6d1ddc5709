// The byte scrambling of story files; the same operation scrambles and descrambles.
#pragma once
#include <string>

std::string Descramble(const std::string& text);
