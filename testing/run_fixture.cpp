/*
 * Implements the run fixtures and log helpers. MemoryDisplay records what a run shows.
 * BoardDirectory works on a scratch directory on disk through std::filesystem, while MemoryBoard
 * works on the "board" directory of its own MemoryFileSystem. Both Run paths meet in RunAtNoon,
 * which sets the fake clock and hands RunMainFlow an environment made from the board's clock,
 * speaker, display and file system.
 */
#include "testing/run_fixture.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace vesperton {

// A screen is kept only for the first change after a Row note, because any change clears the flag;
// changes with no row echo before them are not recorded here.
void MemoryDisplay::Changed(const Screen& screen) {
  if (rowEchoPending_) atRowEcho.push_back(screen);
  rowEchoPending_ = false;
}

// The flag is set only by a Row note, so any other note in between cancels a pending row echo.
void MemoryDisplay::Note(NoteKind kind, std::string_view text) {
  notes.emplace_back(kind, std::string(text));
  rowEchoPending_ = kind == NoteKind::Row;
}

void BoardDirectory::WriteFile(const std::string& name, const std::string& bytes) const {
  // Binary mode writes CR LF bytes exactly as given, on every system.
  std::ofstream out(path() / name, std::ios::binary);
  out << bytes;
}

std::string BoardDirectory::ReadFile(const std::string& name) const {
  std::ifstream in(path() / name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool BoardDirectory::Exists(const std::string& name) const {
  return std::filesystem::exists(path() / name);
}

std::vector<std::string> BoardDirectory::Entries() const {
  std::vector<std::string> names;
  // The names are sorted afterwards because directory_iterator gives no order.
  for (const auto& entry : std::filesystem::directory_iterator(path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void BoardDirectory::Run(const Variant& variant, const std::string& commandTail,
                         CalendarDate today) {
  // Uses the member `files`, which is the local file system.
  Run(variant, commandTail, today, files);
}

namespace {

void RunAtNoon(const Variant& variant, const std::string& commandTail, CalendarDate today,
               FakeClock& clock, Speaker& speaker, Display& display, FileSystem& files,
               const std::string& directory) {
  clock.SetToday(today);
  // 12 × 3600 = 43200 seconds after midnight, which is noon.
  clock.SetTimeOfDay(12 * 3600.0);
  RunEnvironment environment{clock, speaker, display, files, directory, commandTail};
  RunMainFlow(variant, environment);
}

}  // namespace

void BoardDirectory::Run(const Variant& variant, const std::string& commandTail, CalendarDate today,
                         FileSystem& fileSystem) {
  RunAtNoon(variant, commandTail, today, clock, speaker, display, fileSystem, path().string());
}

// Registers the board directory in the memory file system before any file is added to it or
// listed.
MemoryBoard::MemoryBoard() { files.AddDirectory(path_.string()); }

void MemoryBoard::WriteFile(const std::string& name, const std::string& bytes) {
  files.AddFile(PathOf(name), bytes);
}

std::string MemoryBoard::ReadFile(const std::string& name) const {
  // A missing file reads as "", the same as an empty one.
  return files.FileBytes(PathOf(name)).value_or("");
}

bool MemoryBoard::Exists(const std::string& name) const {
  const std::string path = PathOf(name);
  for (const std::string& entry : files.Paths()) {
    if (entry == path) return true;
  }
  return false;
}

std::vector<std::string> MemoryBoard::Entries() const {
  std::vector<std::string> names;
  const std::string prefix = path_.string() + "/";
  for (const std::string& entry : files.Paths()) {
    // Keeps only direct children: "board/BULL5.BBS" gives "BULL5.BBS", but "board/OLD/X" has
    // another '/' after the prefix and is left out.
    if (entry.starts_with(prefix) && entry.find('/', prefix.size()) == std::string::npos) {
      names.push_back(entry.substr(prefix.size()));
    }
  }
  return names;  // the paths come sorted, and so do the names under one prefix
}

void MemoryBoard::Run(const Variant& variant, const std::string& commandTail, CalendarDate today) {
  Run(variant, commandTail, today, files);
}

void MemoryBoard::Run(const Variant& variant, const std::string& commandTail, CalendarDate today,
                      FileSystem& fileSystem) {
  RunAtNoon(variant, commandTail, today, clock, speaker, display, fileSystem, path_.string());
}

// For example, {"a", "b"} gives "a\r\nb\r\n", and no lines give "".
std::string LogOf(const std::vector<std::string>& lines) {
  std::string log;
  for (const std::string& line : lines) log += line + "\r\n";
  return log;
}

// For example, "x\r\ny\r" keeps everything because its last CR has no LF after it, "x\r\ny" gives
// "x\r\n", and text with no CR gives "".
std::string UpToTheLastLineEnd(const std::string& bytes) {
  const std::size_t cr = bytes.rfind('\r');
  if (cr == std::string::npos) return "";
  const bool lineFeedFollows = cr + 1 < bytes.size() && bytes[cr + 1] == '\n';
  return bytes.substr(0, cr + 1 + (lineFeedFollows ? 1 : 0));
}

}  // namespace vesperton
