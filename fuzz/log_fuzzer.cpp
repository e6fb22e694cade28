// Whole runs of the three programs over arbitrary logs and command lines, checking the shape of
// every bulletin written. Input layout:
//   byte 0: program (modulo 3)
//   bytes 1-3: system date: year 1980 + b % 120, month 1 + b % 12, day 1 + b % 31 (kept valid)
//   byte 4: n, the length of the command tail that follows in the next n bytes
//   the rest: ACTIVITY.LOG

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "base/speaker.h"
#include "base/stop_error.h"
#include "base/stop_request.h"
#include "console/display.h"
#include "fuzz/fuzz_dates.h"
#include "platform/posix_file_system.h"
#include "programs/command_line.h"
#include "programs/main_flow.h"
#include "programs/variant.h"
#include "testing/fake_clock.h"
#include "testing/scratch_directory.h"

namespace vesperton {
namespace {

constexpr std::size_t kHeaderSize = 5;
constexpr std::size_t kFramedWidth = 79;
constexpr std::size_t kHeadingLines = 7;
constexpr std::string_view kLogName = "ACTIVITY.LOG";
constexpr std::string_view kLineEnd = "\r\n";

[[noreturn]] void Violation() { __builtin_trap(); }

void Require(bool condition) {
  if (!condition) Violation();
}

// One board directory for the whole fuzzing session, on a memory file system when there is
// one: every run commits with fsync, which a disk would make the slowest step by far. Removed
// when the fuzzer exits.
const std::filesystem::path& BoardPath() {
  static const ScratchDirectory board("log_fuzzer-", std::filesystem::exists("/dev/shm")
                                                         ? "/dev/shm"
                                                         : std::filesystem::temp_directory_path());
  return board.path();
}

const Variant& VariantOf(std::uint8_t byte) {
  static const Variant* const kVariants[] = {&kSortedPreviousDay, &kUnsortedPreviousDay, &kSameDay};
  return *kVariants[byte % 3];
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

bool IsColourCodeAt(std::string_view line, std::size_t at) {
  return at + 4 <= line.size() && line[at] == '@' && IsHexDigit(line[at + 1]) &&
         IsHexDigit(line[at + 2]) && line[at + 3] == '@';
}

// Display columns of a line made only of the program's own texts: its colour codes take none.
std::size_t DisplayWidth(std::string_view line) {
  std::size_t width = 0;
  for (std::size_t at = 0; at < line.size();) {
    if (IsColourCodeAt(line, at)) {
      at += 4;
    } else {
      ++width;
      ++at;
    }
  }
  return width;
}

// A field too wide for its "#" format comes out as "%" and the number; the utilization's own
// "%" is followed by a blank.
bool HasOverflowedField(std::string_view line) {
  for (std::size_t at = line.find('%'); at != std::string_view::npos; at = line.find('%', at + 1)) {
    if (at + 1 < line.size() && line[at + 1] != ' ') return true;
  }
  return false;
}

// Reads the bulletin piece by piece; any deviation from the layout is a violation.
class BulletinShape {
 public:
  explicit BulletinShape(std::string_view bytes) : rest_(bytes) {}

  bool AtEnd() const { return rest_.empty(); }
  bool StartsWith(std::string_view text) const { return rest_.substr(0, text.size()) == text; }

  void Expect(std::string_view text) {
    Require(StartsWith(text));
    rest_.remove_prefix(text.size());
  }
  // `count` bytes of anything: text from the log.
  std::string_view Take(std::size_t count) {
    Require(rest_.size() >= count);
    std::string_view taken = rest_.substr(0, count);
    rest_.remove_prefix(count);
    return taken;
  }
  // The text before the next CR LF, which is consumed too.
  std::string_view Line() {
    const std::size_t end = rest_.find(kLineEnd);
    Require(end != std::string_view::npos);
    return Take(end + kLineEnd.size()).substr(0, end);
  }
  // A count column: at least 3 characters of blanks and digits, wider only for a big count.
  std::size_t CountColumn() {
    std::size_t width = 0;
    while (width < rest_.size() &&
           (rest_[width] == ' ' || (rest_[width] >= '0' && rest_[width] <= '9'))) {
      ++width;
    }
    Require(width >= 3);
    Take(width);
    return width;
  }

 private:
  std::string_view rest_;
};

void CheckOwnFramedLine(std::string_view line, bool fieldsFit) {
  Require(line.substr(0, 4) == "@0D@");
  if (fieldsFit) Require(DisplayWidth(line) == kFramedWidth);
}

// A caller's own text in a row carries no control byte and no "@" that could start a host code.
void RequireNoCallerCodes(std::string_view field) {
  for (char c : field) {
    const auto byte = static_cast<unsigned char>(c);
    Require(byte >= 0x20 && byte != 0x7F && byte != '@');
  }
}

// A call row: fixed-width fields whose bytes come from the log (city, speed, times), so they are
// taken by length instead of being searched for codes. Returns the width of its three count
// columns; with 9 the row is 79 columns wide.
std::size_t CheckRow(BulletinShape& shape) {
  shape.Expect("@0D@\xBA @0A@");
  for (char c : shape.Take(22)) Require(c == ' ' || (c >= 'A' && c <= 'Z'));
  shape.Expect("@0B@");
  RequireNoCallerCodes(shape.Take(22));  // city
  shape.Expect("@0F@");
  RequireNoCallerCodes(shape.Take(5));  // speed
  shape.Expect("@0B@");
  std::size_t countWidth = shape.CountColumn();
  shape.Expect("@0A@");
  countWidth += shape.CountColumn();
  shape.Expect("@0E@");
  countWidth += shape.CountColumn();
  shape.Expect("@0F@ ");
  shape.Take(5);  // logon time
  shape.Expect(" ");
  if (shape.StartsWith("@0C@(d/c)      @0D@\xBA\r\n")) {
    shape.Expect("@0C@(d/c)      @0D@\xBA\r\n");
  } else {
    shape.Take(5);  // logoff time
    if (shape.StartsWith("@0C@")) {
      shape.Expect("@0C@(d/c) @0D@\xBA\r\n");
    } else {
      shape.Expect("@0D@      \xBA\r\n");
    }
  }
  return countWidth;
}

void CheckBulletin(std::string_view bytes) {
  Require(bytes.find('\x1a') == std::string_view::npos);
  BulletinShape shape(bytes);
  for (std::size_t i = 0; i < kHeadingLines; ++i) CheckOwnFramedLine(shape.Line(), true);
  std::vector<std::size_t> countWidths;
  while (shape.StartsWith("@0D@\xBA @0A@")) countWidths.push_back(CheckRow(shape));

  std::vector<std::string_view> summary;
  while (!shape.AtEnd()) summary.push_back(shape.Line());
  Require(summary.size() == 9 || summary.size() == 10);
  Require(summary.back() == "@PAUSE@");
  Require(summary[summary.size() - 2] == "@0E@");
  bool fieldsFit = true;
  for (std::string_view line : summary) fieldsFit = fieldsFit && !HasOverflowedField(line);
  for (std::size_t i = 0; i + 2 < summary.size(); ++i) CheckOwnFramedLine(summary[i], fieldsFit);
  // A call's counts are part of the day's totals: when those fit, so do the call's.
  for (std::size_t width : countWidths) Require(!fieldsFit || width == 9);
}

void WriteLog(const std::uint8_t* data, std::size_t size) {
  std::ofstream out(BoardPath() / kLogName, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  Require(out.good());
}

// Names of the directory's entries other than the log.
std::vector<std::filesystem::path> Leftovers() {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(BoardPath())) {
    if (entry.path().filename() != kLogName) found.push_back(entry.path());
  }
  return found;
}

}  // namespace
}  // namespace vesperton

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vesperton;
  if (size < kHeaderSize) return 0;
  const Variant& variant = VariantOf(data[0]);
  const CalendarDate today = DateOf(data + 1);
  const std::size_t tailSize = std::min<std::size_t>(data[4], size - kHeaderSize);
  const std::string tail(reinterpret_cast<const char*>(data + kHeaderSize), tailSize);
  // A bulletin name that leads out of the board directory would write anywhere on this machine.
  const std::string name = ReadCommandLine(tail, variant.commandLine).bulletinBaseName;
  if (name.find_first_of("/\\") != std::string::npos) return -1;

  WriteLog(data + kHeaderSize + tailSize, size - kHeaderSize - tailSize);
  FakeClock clock(12 * 3600.0, today);
  SilentSpeaker speaker;
  Display display;
  PosixFileSystem files;
  RunEnvironment environment{clock, speaker, display, files, BoardPath().string(), tail};
  bool stopped = false;
  try {
    RunMainFlow(variant, environment);
  } catch (const StopError& stop) {
    // Only a name too long for the file system may stop a run in a sound directory.
    Require(stop.message() == "Bad file name");
    stopped = true;
  } catch (const StopRequested&) {
    Violation();
  }

  const std::vector<std::filesystem::path> leftovers = Leftovers();
  Require(leftovers.size() == (stopped ? 0u : 1u));
  if (!stopped) {
    Require(leftovers.front().filename() == name + ".BBS");
    std::ifstream in(leftovers.front(), std::ios::binary);
    const std::string bulletin((std::istreambuf_iterator<char>(in)), {});
    CheckBulletin(bulletin);
    std::filesystem::remove(leftovers.front());
  }
  return 0;
}
