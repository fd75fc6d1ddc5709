// Reading text files as lines.
//
// Line rules, shared with the script loader: a line ends at LF or CR LF; a CR not followed
// by LF is dropped; a Ctrl-Z (0x1A) as the first byte of a line ends the text; the last
// line needs no terminator. Bytes are taken as they are, with no conversion.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// Appends the lines of the file at path to list; on an error, the whole lines read before
// it. Returns what ReadFileBytes returns.
int ReadTextFile(const std::string& path, size_t maxBytes, std::vector<std::string>& list);

// Reads the whole file at path (a game path, "dat\x.txt") as raw bytes, at most maxBytes
// of them, and only from a regular file (plat::ReadRegularFile). Returns 0, or an
// errno-style code (EFBIG: larger than maxBytes); on an error `bytes` holds what was read
// before it.
int ReadFileBytes(const std::string& path, size_t maxBytes, std::string& bytes);

// Appends the lines of `bytes` to list by the line rules above. When `complete` is false
// the bytes stop short of the end of the file, so an unterminated last line is left out.
void AppendTextLines(std::string_view bytes, std::vector<std::string>& list,
                     bool complete = true);
