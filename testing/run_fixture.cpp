#include "testing/run_fixture.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace vesperton {

void MemoryDisplay::Changed(const Screen& screen) {
  if (rowEchoPending_) atRowEcho.push_back(screen);
  rowEchoPending_ = false;
}

void MemoryDisplay::Note(NoteKind kind, std::string_view text) {
  notes.emplace_back(kind, std::string(text));
  rowEchoPending_ = kind == NoteKind::Row;
}

void BoardDirectory::WriteFile(const std::string& name, const std::string& bytes) const {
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
  for (const auto& entry : std::filesystem::directory_iterator(path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void BoardDirectory::Run(const Variant& variant, const std::string& commandTail,
                         CalendarDate today) {
  Run(variant, commandTail, today, files);
}

void BoardDirectory::Run(const Variant& variant, const std::string& commandTail,
                         CalendarDate today, FileSystem& fileSystem) {
  clock.SetToday(today);
  clock.SetTimeOfDay(12 * 3600.0);
  RunEnvironment environment{clock, speaker, display, fileSystem, path().string(), commandTail};
  RunMainFlow(variant, environment);
}

std::string LogOf(const std::vector<std::string>& lines) {
  std::string log;
  for (const std::string& line : lines) log += line + "\r\n";
  return log;
}

}  // namespace vesperton
