// Reading text files as lines and writing a string to a file.
#pragma once
#include <string>
#include <vector>

bool ReadTextFile(const std::string& path, std::vector<std::string>& list);
void WriteTextFile(const std::string& path, const std::string& text);
