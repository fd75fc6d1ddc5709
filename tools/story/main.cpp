// quorvane-story: scramble, unscramble, encode, check and play the game's story scripts.
#include <iostream>
#include <string>
#include <vector>

#include "StoryTool.h"

namespace {

// Prints the commands to stderr and returns 2, the status for a command line the tool does not
// take; every call that matches no form below ends here.
int Usage() {
  std::cerr << "usage:\n"
               "  quorvane-story scramble IN OUT      scramble a plain Shift-JIS script\n"
               "  quorvane-story unscramble IN OUT    turn a shipped script back into plain text\n"
               "  quorvane-story encode [--no-scramble] IN.txt OUT\n"
               "                                      UTF-8 text to a shipped (CP932, CR LF)\n"
               "                                      script\n"
               "  quorvane-story check [--plain] DIR|FILE\n"
               "                                      check the story in DIR/dat (or one file\n"
               "                                      and the scripts beside it) as the game\n"
               "                                      reads it (each language of dat/ too);\n"
               "                                      --plain for unscrambled files\n"
               "  quorvane-story check --translation LANG [--plain] DIR\n"
               "                                      compare DIR/dat/LANG with DIR/dat: the\n"
               "                                      labels, #FileGoto, #Win and #Stop\n"
               "  quorvane-story play [--spectate] [--at FILE@LABEL] SRC\n"
               "                                      play the UTF-8 scripts of SRC on a copy\n"
               "                                      of ./dat/, again at each save\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  const std::string command = args[0];
  args.erase(args.begin());
  if (command == "play") return PlayStory(args, std::cout);
  // The translation form is taken only as LANG DIR or LANG --plain DIR: "check --translation fr
  // --plain game" leaves four words, so LANG is "fr" and DIR is "game". Any other shape falls
  // through and, since "--translation" is not a flag below and the count is not 1, ends at Usage.
  if (command == "check" && args.size() >= 3 && args[0] == "--translation") {
    const bool plain = args.size() == 4 && args[2] == "--plain";
    if (args.size() == 3 || plain) return CompareTranslation(args.back(), args[1], plain, std::cout);
  }
  bool flag = false;
  // At most one flag, and only as the first word: encode's is --no-scramble, every other command's
  // is --plain.
  const char* flagName = command == "encode" ? "--no-scramble" : "--plain";
  if (!args.empty() && args[0] == flagName) {
    flag = true;
    args.erase(args.begin());
  }
  // Both directions go through ScrambleFile; neither takes a flag, so "scramble --plain a b" gets
  // the usage text.
  if ((command == "scramble" || command == "unscramble") && args.size() == 2 && !flag)
    return ScrambleFile(args[0], args[1], std::cerr);
  // Here the flag is --no-scramble, so it becomes `plain`.
  if (command == "encode" && args.size() == 2) return EncodeFile(args[0], args[1], flag, std::cerr);
  if (command == "check" && args.size() == 1) return CheckStory(args[0], flag, std::cout);
  return Usage();
}
