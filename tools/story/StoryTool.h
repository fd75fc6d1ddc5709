// The story tool for authors: the file operations (scramble, unscramble, encode) and the
// check of a story folder. Each writes its report to `out` and returns the exit status.
#pragma once
#include <ostream>
#include <string>

// Applies the byte scrambling of the story files to IN and writes OUT.
int ScrambleFile(const std::string& in, const std::string& out, std::ostream& err);

// UTF-8 text (LF or CR LF) to Shift-JIS lines ended by CR LF, scrambled unless `plain`.
int EncodeFile(const std::string& in, const std::string& out, bool plain, std::ostream& err);

// Loads the story at `path` (a folder holding dat/, or one script file) as the game does,
// follows every "#FileGoto", and reports each problem as "file:line: message".
int CheckStory(const std::string& path, bool plain, std::ostream& out);
