// The story tool for authors: the file operations (scramble, unscramble, encode) and the
// check of a story folder. Each writes its report to `out` and returns the exit status.
#pragma once
#include <ostream>
#include <string>
#include <vector>

// Applies the byte scrambling of the story files to IN and writes OUT.
int ScrambleFile(const std::string& in, const std::string& out, std::ostream& err);

// UTF-8 text (LF or CR LF) to Shift-JIS lines ended by CR LF, scrambled unless `plain`.
int EncodeFile(const std::string& in, const std::string& out, bool plain, std::ostream& err);

// Loads the story at `path` (a folder holding dat/, or one script file) as the game does,
// follows every "#FileGoto", and reports each problem as "file:line: message". With
// `sources`, the scripts of dat/ are named as their UTF-8 sources in that folder. A folder
// is checked in Japanese and then in each language folder of its dat/; with `language`, in
// that language alone (the sources are then those of dat/LANGUAGE/).
int CheckStory(const std::string& path, bool plain, std::ostream& out,
               const std::string& sources = {}, const std::string& language = {});

// Compares the scripts of DIR/dat/LANGUAGE/ with those of DIR/dat/ and reports, as
// "file:line: ...", each label, #FileGoto target, #Win and #Stop that one has and the other
// lacks, and each script one folder has and the other lacks.
int CompareTranslation(const std::string& dir, const std::string& language, bool plain,
                       std::ostream& out);

// UTF-8 text (LF or CR LF, an optional byte-order mark) to Shift-JIS lines ended by CR LF,
// scrambled unless `plain`. Each line that cannot be encoded is reported as
// "`name`:line: why"; returns how many there were (`encoded` is complete only at 0).
int EncodeText(const std::string& utf8, bool plain, const std::string& name,
               std::string& encoded, std::ostream& err);

// The authors' loop: play [--spectate] [--at FILE@LABEL] SRC, from the game's folder.
int PlayStory(const std::vector<std::string>& args, std::ostream& out);
