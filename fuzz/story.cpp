// Loads an arbitrary story, steps through it as the text box would, and checks it with the
// authors' checker: neither may crash or hang.
//
// The input is plain text: the story, optionally followed by a NUL byte and the script
// "part2.txt", and another NUL and "part3.txt". Each is scrambled as the game ships it and
// written to dat/ in a private working folder, so "#FileGoto" has something to find. A line
// that begins with a byte 0x01 to 0x08 begins with that command word of the story
// language's table instead, so every command is one byte away for the fuzzer.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "StoryTool.h"
#include "app/Unit1.h"
#include "backend/headless/Headless.h"
#include "core/UnitCore.h"
#include "platform/Toolkit.h"
#include "script/MyCommands.h"
#include "script/MyCrypt.h"
#include "script/MyScript.h"
#include "story/UnitStory.h"

namespace {

// The line with a leading command byte spelled out as its word.
std::string Spelled(std::string_view plain) {
  std::string text;
  bool lineStart = true;
  for (char c : plain) {
    const auto k = static_cast<unsigned char>(c);
    if (lineStart && k >= 1 && k <= CommandWords.size())
      text += CommandWords[k - 1].word;
    else
      text += c;
    lineStart = c == '\n';
  }
  return text;
}

void Put(const std::string& path, std::string_view plain) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const std::string bytes = Descramble(Spelled(plain));
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The private working folder, removed when the fuzzer exits.
struct WorkFolder {
  std::string path = (std::filesystem::temp_directory_path() / "qv-fuzz-story-XXXXXX").string();
  WorkFolder() {
    if (!mkdtemp(path.data()) || chdir(path.c_str()) != 0) std::abort();
  }
  ~WorkFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

bool Setup() {
  static WorkFolder work;
  std::filesystem::create_directory("dat");
  Form1 = new TForm1();  // the win hides its button; lives for the whole run
  return true;
}

void CheckStore() {
  if (ScriptPos < 0 || ScriptPos > ScriptSize || ScriptSize > ScriptCapacity ||
      ScriptSize != static_cast<int32_t>(ScriptLines.size()) ||
      (ScriptSize > 0 && ScriptLines.back() != "#End"))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = Setup();
  (void)ready;
  headless::Reset();
  plat::ApplicationInitialize();
  MyScriptInit();
  UnitStoryInit();
  UnitCoreInit();
  StepLineLimit = 5000;   // loops are caught sooner; the rule is the same

  std::string_view input(reinterpret_cast<const char*>(data), size);
  const char* const names[] = {"dat/story.txt", "dat/part2.txt", "dat/part3.txt"};
  for (const char* name : names) {
    size_t cut = input.find('\0');
    Put(name, input.substr(0, cut));
    input = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);
  }

  InitStory();
  CheckStore();
  // A halted story is stepped on as if the player had resumed it, a few times.
  int halts = 0;
  for (int step = 0; step < 300 && halts < 3; ++step) {
    PendingMessage.clear();
    ShownLine.clear();
    StoryStep();
    CheckStore();
    plat::ProcessMessages();
    if (plat::ApplicationTerminated()) break;
    NewPageFlag = false;
    if (HaltFlag) ++halts;
  }
  std::ostringstream report;
  if (CheckStory(".", false, report) != 0 && report.str().empty()) std::abort();
  return 0;
}
