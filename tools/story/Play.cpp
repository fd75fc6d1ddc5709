// play: the authors' loop. The UTF-8 scripts of a source folder are encoded as `make dat`
// encodes them, into a scratch copy of the game's data (pictures, music and sounds copied
// from ./dat/, which is only read), checked, and played by the game started in that copy.
// While the game runs, each save in the source folder makes the scripts again; when every
// one encodes and loads, they replace the copy's and the game is told through a file it
// watches (--reload-on) to start the story again. Closing the game ends the loop with the
// game's status; Ctrl+C or a termination signal ends both. With --lang the sources are a
// translation: they go to the copy's dat/LANG/, beside the Japanese story of ./dat/, and the
// game plays that language.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "StoryTool.h"
#include "app/PlayOptions.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "script/MyScript.h"
#include "script/MyTextIO.h"

namespace fs = std::filesystem;

namespace {

// How often the sources are looked at; a save is taken once it has stood for one look,
// so a script written in several steps is read whole.
constexpr auto kPoll = std::chrono::milliseconds(200);
// How long the game has to end after being asked to, before it is made to.
constexpr int kStopPolls = 50;

volatile sig_atomic_t StopSignal = 0;
void OnStopSignal(int sig) { StopSignal = sig; }

struct PlayArgs {
  PlayOptions game;     // what the game is started with, but for the reload file
  std::string at;       // FILE@LABEL as given
  std::string atFile;   // FILE, UTF-8
  fs::path sources;
  std::string language;  // the folder of dat/ the sources are made into; empty: dat/ itself
};

// Each script of the source folder: its size and time of last change.
using Snapshot = std::map<std::string, std::pair<uintmax_t, fs::file_time_type>>;

Snapshot LookAt(const fs::path& folder) {
  Snapshot snapshot;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    // As `make dat` takes assets/story/*.txt: hidden files (an editor's locks) stay out.
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".") || entry.path().extension() != ".txt" ||
        !entry.is_regular_file(ec))
      continue;
    snapshot[name] = {entry.file_size(ec), entry.last_write_time(ec)};
  }
  return snapshot;
}

// The scripts saved, made or removed between two looks: "story.txt, part2.txt".
std::string Changed(const Snapshot& before, const Snapshot& after) {
  std::string names;
  const auto note = [&](const std::string& name) { names += (names.empty() ? "" : ", ") + name; };
  for (const auto& [name, state] : after)
    if (!before.count(name) || before.at(name) != state) note(name);
  for (const auto& [name, state] : before)
    if (!after.count(name)) note(name);
  return names;
}

// The game beside this tool (the build folder), else the one on the PATH.
std::string GameProgram() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path beside = self.parent_path() / "quorvane";
    if (access(beside.c_str(), X_OK) == 0) return beside.string();
  }
  return "quorvane";
}

int ExitStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
}

class PlayLoop {
 public:
  PlayLoop(const PlayArgs& args, std::ostream& out) : args_(args), out_(out) {}
  ~PlayLoop() {
    std::error_code ec;
    if (!scratch_.empty()) fs::remove_all(scratch_, ec);
  }

  int Run() {
    if (!MakeScratch()) return 1;
    const Snapshot first = LookAt(args_.sources);
    if (args_.at.size() && !first.count(args_.atFile)) {
      out_ << "play: --at " << args_.at << ": no script " << Source(args_.atFile) << std::endl;
      return 2;
    }
    if (!Build(first)) {
      out_ << "play: nothing to play until the problems above are mended" << std::endl;
      return 1;
    }
    if (!StartGame()) return 1;
    return Watch(first);
  }

 private:
  std::string Source(const std::string& name) const { return (args_.sources / name).string(); }
  // Where the sources' scripts go, in the copy and in a save's scratch folder.
  fs::path Scripts(const fs::path& root) const { return root / "dat" / args_.language; }

  // Copies the files of `from` into `to`, leaving out the scripts a source folder replaces
  // (every .txt but the title) when `keepScripts` is false.
  static void CopyData(const fs::path& from, const fs::path& to, bool keepScripts,
                       std::error_code& ec) {
    fs::create_directories(to, ec);
    for (const auto& entry : fs::directory_iterator(from, ec)) {
      const std::string name = entry.path().filename().string();
      std::error_code kind;
      if (!entry.is_regular_file(kind) ||
          (!keepScripts && entry.path().extension() == ".txt" && name != "title.txt"))
        continue;
      if (!fs::copy_file(entry.path(), to / name, ec)) break;
    }
  }

  // scratch/game holds the copy of the data the game plays; scratch/next the scripts of a
  // save until they are known to be good; scratch/reload the note the game watches.
  bool MakeScratch() {
    std::string pattern = (fs::temp_directory_path() / "quorvane-play-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      out_ << "play: cannot make a scratch folder: " << std::strerror(errno) << std::endl;
      return false;
    }
    scratch_ = fs::absolute(pattern);  // the game runs in a folder of its own
    game_ = scratch_ / "game";
    next_ = scratch_ / "next";
    stamp_ = scratch_ / "reload";
    std::error_code ec;
    // Every file of ./dat/ but the scripts that come from the sources: the title stays. A
    // translation keeps the Japanese scripts, which it falls back on, and takes its own
    // title and pictures from ./dat/LANG/ when there is one.
    const bool translation = !args_.language.empty();
    CopyData("dat", game_ / "dat", translation, ec);
    if (!ec && translation && fs::is_directory(fs::path("dat") / args_.language))
      CopyData(fs::path("dat") / args_.language, Scripts(game_), false, ec);
    if (!ec && translation) fs::create_directories(Scripts(game_), ec);
    // The note too, so that the title page offers what the game itself offers.
    if (!ec && fs::is_regular_file("flag.txt")) fs::copy_file("flag.txt", game_ / "flag.txt", ec);
    if (ec) {
      out_ << "play: cannot copy the game's data: " << ec.message() << std::endl;
      return false;
    }
    return true;
  }

  // Encodes and checks the scripts of a save and, when every one encodes and loads (and
  // holds the --at label), puts them in the game's copy and raises the reload note.
  // Returns false when the game must keep the story it has.
  bool Build(const Snapshot& snapshot) {
    std::error_code ec;
    fs::remove_all(next_, ec);
    fs::create_directories(Scripts(next_), ec);
    int problems = 0;
    std::map<std::string, std::string> scripts;
    for (const auto& [name, ignored] : snapshot) {
      std::string utf8, bytes;
      if (int code = plat::ReadRegularFile(Source(name), plat::kMaxSourceBytes, utf8)) {
        out_ << Source(name) << ": cannot read: "
             << plat::ReadErrorMessage(code, plat::kMaxSourceBytes) << "\n";
        ++problems;
      } else if (EncodeText(utf8, false, Source(name), bytes, out_) > 0) {
        ++problems;
      } else if (int code = plat::WriteFileAtomic((Scripts(next_) / name).string(), bytes)) {
        out_ << (Scripts(next_) / name).string() << ": cannot write: " << std::strerror(code)
             << "\n";
        ++problems;
      } else {
        scripts[name] = bytes;
      }
    }
    if (!snapshot.count("story.txt")) {
      out_ << Source("story.txt") << ": no such file: the story starts there\n";
      ++problems;
    }
    // The check would take a script that did not encode for a missing one: it waits.
    if (problems == 0) {
      // A translation is checked with the Japanese scripts it falls back on.
      if (!args_.language.empty()) CopyJapaneseScripts();
      CheckStory(next_.string(), false, out_, args_.sources.string(), args_.language);
      for (const auto& [name, bytes] : scripts) problems += !Loads(name, bytes);
    }
    out_.flush();
    if (problems > 0) return false;
    return Publish(scripts);
  }

  void CopyJapaneseScripts() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(game_ / "dat", ec)) {
      std::error_code kind;
      if (entry.is_regular_file(kind) && entry.path().extension() == ".txt")
        fs::copy_file(entry.path(), next_ / "dat" / entry.path().filename(), kind);
    }
  }

  // Whether the game can load the script (the check has said where it cannot), and finds
  // the --at label in it.
  bool Loads(const std::string& name, const std::string& bytes) {
    std::vector<std::string> lines;
    AppendTextLines(bytes, lines);
    try {
      const std::vector<std::string> stored = PrepareScript(lines, true, name);
      if (name == args_.atFile &&
          std::find(stored.begin(), stored.end(), args_.game.startLabel) == stored.end()) {
        out_ << Source(name) << ": no label " << plat::ToUtf8(args_.game.startLabel)
             << " to start at (--at)\n";
        return false;
      }
      return true;
    } catch (const ScriptError&) {
      return false;
    }
  }

  // Each script is renamed into place whole; scripts gone from the sources go from the
  // copy too. The note changes last, once the copy is complete.
  bool Publish(const std::map<std::string, std::string>& scripts) {
    std::error_code ec;
    for (const auto& [name, bytes] : scripts) {
      fs::rename(Scripts(next_) / name, Scripts(game_) / name, ec);
      if (ec) {
        out_ << "play: cannot put " << name << " in place: " << ec.message() << std::endl;
        return false;
      }
    }
    for (const auto& name : published_)
      if (!scripts.count(name)) fs::remove(Scripts(game_) / name, ec);
    published_.clear();
    for (const auto& [name, bytes] : scripts) published_.insert(name);
    ++generation_;
    if (int code = plat::WriteFileAtomic(stamp_.string(), std::to_string(generation_))) {
      out_ << "play: cannot write " << stamp_.string() << ": " << std::strerror(code)
           << std::endl;
      return false;
    }
    return true;
  }

  bool StartGame() {
    PlayOptions options = args_.game;
    options.reloadFile = stamp_.string();
    std::vector<std::string> words = {GameProgram()};
    for (const std::string& word : PlayOptionsWords(options)) words.push_back(word);
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    out_.flush();
    child_ = fork();
    if (child_ < 0) {
      out_ << "play: cannot start the game: " << std::strerror(errno) << std::endl;
      return false;
    }
    if (child_ == 0) {
      if (chdir(game_.c_str()) == 0) execvp(argv[0], argv.data());
      const std::string why = "play: cannot start " + words[0] + ": " + std::strerror(errno) + "\n";
      [[maybe_unused]] ssize_t n = write(2, why.data(), why.size());
      _exit(127);
    }
    return true;
  }

  int Watch(Snapshot built) {
    Snapshot seen = built;
    for (;;) {
      std::this_thread::sleep_for(kPoll);
      if (StopSignal) return StopGame();
      int status = 0;
      if (waitpid(child_, &status, WNOHANG) == child_) return ExitStatus(status);
      const Snapshot now = LookAt(args_.sources);
      if (now != built && now == seen) {
        out_ << "play: " << Changed(built, now) << " saved; making the story again"
             << std::endl;
        if (Build(now))
          out_ << "play: the game goes back to "
               << (args_.at.empty() ? std::string("the story's start") : args_.at) << std::endl;
        else
          out_ << "play: the game keeps the story it had" << std::endl;
        built = now;
      }
      seen = now;
    }
  }

  // Asks the game to end as its window's close would, and makes it if it does not.
  int StopGame() {
    kill(child_, SIGTERM);
    int status = 0;
    for (int i = 0; i < kStopPolls; ++i) {
      if (waitpid(child_, &status, WNOHANG) == child_) return 128 + StopSignal;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(child_, SIGKILL);
    waitpid(child_, &status, 0);
    return 128 + StopSignal;
  }

  PlayArgs args_;
  std::ostream& out_;
  fs::path scratch_, game_, next_, stamp_;
  std::set<std::string> published_;
  int generation_ = 0;
  pid_t child_ = -1;
};

int Usage(std::ostream& out, const std::string& why) {
  out << "play: " << why
      << "\nusage: quorvane-story play [--spectate] [--at FILE@LABEL] [--lang LANG] SRC\n"
         "       (from the game's folder, the one holding dat/)\n";
  return 2;
}

}  // namespace

int PlayStory(const std::vector<std::string>& args, std::ostream& out) {
  PlayArgs play;
  std::optional<std::string> sources;
  std::vector<std::string> gameWords;  // the game reads them as it is given them
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--spectate") {
      gameWords.push_back(args[i]);
    } else if (args[i] == "--at" && i + 1 < args.size()) {
      play.at = args[i + 1];
      gameWords.insert(gameWords.end(), {args[i], args[i + 1]});
      ++i;
    } else if (args[i] == "--lang" && i + 1 < args.size()) {
      play.language = args[i + 1];
      gameWords.insert(gameWords.end(), {args[i], args[i + 1]});
      ++i;
    } else if (args[i].starts_with("-") || sources) {
      return Usage(out, "unknown argument '" + args[i] + "'");
    } else {
      sources = args[i];
    }
  }
  if (!sources) return Usage(out, "no source folder");
  play.sources = *sources;
  // FILE in dat/ and its label with the '@', as the game will take them.
  std::string error;
  if (!ParsePlayOptions(gameWords, play.game, error)) return Usage(out, error);
  play.atFile = plat::ToUtf8(play.game.startFile);
  std::error_code ec;
  if (!fs::is_directory("dat", ec))
    return Usage(out, "no dat/ here: run play from the game's folder, the one holding dat/");
  if (!fs::is_directory(play.sources, ec))
    return Usage(out, play.sources.string() + ": not a folder of scripts");

  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
  return PlayLoop(play, out).Run();
}
