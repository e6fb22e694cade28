#ifndef VESPERTON_TESTING_RUN_FIXTURE_H_
#define VESPERTON_TESTING_RUN_FIXTURE_H_

#include <filesystem>
#include <string>
#include <vector>

#include "base/speaker.h"
#include "console/display.h"
#include "programs/main_flow.h"
#include "testing/fake_clock.h"
#include "testing/local_file_system.h"
#include "testing/memory_file_system.h"
#include "testing/scratch_directory.h"

namespace vesperton {

// A display for tests: keeps every note, the screen as it was at each Present (each pause and
// the end) and the bottom line at each row echo.
class MemoryDisplay : public Display {
 public:
  void Changed(const Screen& screen) override;
  void Present(const Screen& screen) override { presented.push_back(screen); }
  void Note(NoteKind kind, std::string_view text) override;

  std::vector<std::pair<NoteKind, std::string>> notes;
  std::vector<Screen> presented;
  std::vector<Screen> atRowEcho;  // the whole screen right after each row echo

 private:
  bool rowEchoPending_ = false;
};

// A board directory of its own for one test, removed afterwards, and a run in it with a fake
// clock, a silent speaker, a MemoryDisplay and the real file system (or one a test gives).
class BoardDirectory {
 public:
  BoardDirectory() = default;
  BoardDirectory(const BoardDirectory&) = delete;
  BoardDirectory& operator=(const BoardDirectory&) = delete;

  const std::filesystem::path& path() const { return scratch_.path(); }
  void WriteFile(const std::string& name, const std::string& bytes) const;
  std::string ReadFile(const std::string& name) const;
  bool Exists(const std::string& name) const;
  std::vector<std::string> Entries() const;  // sorted names

  // Runs a program here; the clock shows `today` at noon.
  void Run(const Variant& variant, const std::string& commandTail, CalendarDate today);
  void Run(const Variant& variant, const std::string& commandTail, CalendarDate today,
           FileSystem& files);

  FakeClock clock;
  SilentSpeaker speaker;
  MemoryDisplay display;
  FileSystem& files = LocalFileSystem();

 private:
  ScratchDirectory scratch_{"board-"};
};

// The same for tests that need no disk: the board is the directory "board" of a
// MemoryFileSystem.
class MemoryBoard {
 public:
  MemoryBoard();
  MemoryBoard(const MemoryBoard&) = delete;
  MemoryBoard& operator=(const MemoryBoard&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void WriteFile(const std::string& name, const std::string& bytes);
  // The file's bytes; "" when there is none.
  std::string ReadFile(const std::string& name) const;
  bool Exists(const std::string& name) const;
  std::vector<std::string> Entries() const;  // sorted names

  // Runs a program here; the clock shows `today` at noon.
  void Run(const Variant& variant, const std::string& commandTail, CalendarDate today);
  void Run(const Variant& variant, const std::string& commandTail, CalendarDate today,
           FileSystem& fileSystem);

  FakeClock clock;
  SilentSpeaker speaker;
  MemoryDisplay display;
  MemoryFileSystem files;

 private:
  // Paths of the file system interface separate directories with '/' on every system.
  std::string PathOf(const std::string& name) const { return path_.string() + "/" + name; }

  const std::filesystem::path path_{"board"};
};

// Lines joined with CR LF after each: the host's way of writing its log.
std::string LogOf(const std::vector<std::string>& lines);

// A log's bytes up to and including their last line end, for logs written with CR LF (and maybe
// cut between the two): the last CR, and a LF right after it.
std::string UpToTheLastLineEnd(const std::string& bytes);

}  // namespace vesperton

#endif  // VESPERTON_TESTING_RUN_FIXTURE_H_
