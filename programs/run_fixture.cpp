/*
 * Test helpers: MemoryDisplay records each note and the screen that follows a row note;
 * BoardDirectory is a scratch directory on disk where a variant's main flow runs on a chosen day;
 * LogOf builds log text.
 */
#include "programs/run_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vesperton {

// Only the first screen change after a row note is kept, because any change clears the pending
// mark.
void MemoryDisplay::Changed(const Screen& screen) {
  if (rowEchoPending_) atRowEcho.push_back(screen);
  rowEchoPending_ = false;
}

void MemoryDisplay::Note(NoteKind kind, std::string_view text) {
  notes.emplace_back(kind, std::string(text));
  rowEchoPending_ = kind == NoteKind::kRow;
}

BoardDirectory::BoardDirectory() {
  // mkdtemp fills in the X's in place, so it needs the writable buffer of pattern.
  std::string pattern = (std::filesystem::temp_directory_path() / "board-XXXXXX").string();
  path_ = ::mkdtemp(pattern.data());
}

BoardDirectory::~BoardDirectory() {
  std::error_code ignored;
  // The owner's rights are added back first, so a test that took them away does not stop the
  // removal; the error_code forms report failures instead of throwing from a destructor.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void BoardDirectory::WriteFile(const std::string& name, const std::string& bytes) const {
  std::ofstream out(path_ / name, std::ios::binary);
  out << bytes;
}

std::string BoardDirectory::ReadFile(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool BoardDirectory::Exists(const std::string& name) const {
  return std::filesystem::exists(path_ / name);
}

std::vector<std::string> BoardDirectory::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // Sorted, so comparisons do not depend on directory order.
  std::sort(names.begin(), names.end());
  return names;
}

int BoardDirectory::Run(const Variant& variant, const std::string& commandTail,
                        CalendarDate today) {
  clock.SetToday(today);
  clock.SetTimeOfDay(12 * 3600.0);
  RunEnvironment environment{clock, speaker, display, path_.string(), commandTail};
  return RunMainFlow(variant, environment);
}

std::string LogOf(const std::vector<std::string>& lines) {
  std::string log;
  // Every line, the last one too, ends with a carriage return and a line feed.
  for (const std::string& line : lines) log += line + "\r\n";
  return log;
}

}  // namespace vesperton
