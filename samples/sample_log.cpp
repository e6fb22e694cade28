/*
 * Generates a reproducible sample activity log. SampleLogGenerator walks each date, splits the day
 * into equal slots with one call attempt each, and sends date, event, logon, activity, logoff and
 * separator lines to a sink. MakeSampleLog collects those lines into one CR LF string.
 * WriteSampleLog hands them to BlockWriter, which batches them into large fwrite calls and raises
 * a StopError on a failed write or flush.
 */
#include "samples/sample_log.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <random>
#include <set>

#include "base/stop_error.h"

namespace vesperton {
namespace {

// No caller or city may hold a word the host uses to tell logoffs and events apart
// ("Signed", "EVENT", "ILLEGAL", ...), or its logon line would be read as one of those.
struct Caller {
  const char* name;
  const char* city;
};

constexpr Caller kRegulars[] = {
    {"ARLO BECKETT", "SPRINGFIELD, IL"},  {"CASS MORROW", "BOULDER CREEK, CA"},
    {"JOE O'NEIL 3RD", "ST. PAUL, MN"},   {"1ST MATE", "BANGOR, ME"},
    {"DR. WENDELL PIKE", "NEW HOPE, PA"}, {"MARY-ANN QUILL", "COEUR D'ALENE, ID"},
    {"THE GRIFFIN", "EL PASO, TX"},       {"ZED", "TUPELO, MS"},
    {"LUCINDA VAN DORN", "FARGO, ND"},    {"R2 UNIT", "PORTLAND, OR"},
    {"BUD & SIS", "SPRINGFIELD, IL"},     {"TOMAS ORTEGA JR.", "EL PASO, TX"},
};

constexpr Caller kNewcomers[] = {
    {"PENNY LANE", "DULUTH, MN"},
    {"OSCAR 2 DELTA", "MOBILE, AL"},
    {"KIM-LI NGUYEN", "SAN JOSE, CA"},
    {"FRANK N. STEIN", "TRANSYLVANIA, NC"},
};

// The repeated entries make 2400 and 9600 twice as likely; the empty speed gives a logon with no "
// at " phrase.
constexpr const char* kSpeeds[] = {"300", "1200", "2400", "2400", "9600", "9600", "14.4", ""};

constexpr const char* kFiles[] = {"QWKPACK.ZIP",  "GAMES.ZIP",    "SPRITES.LZH",
                                  "TERMPRO4.ZIP", "ANSI-ART.ARC", "BBSLIST.TXT"};

constexpr const char* kHostEvents[] = {
    "EVENT 1 started",          "POSTCALL batch done",  "READY FOR CALLS",
    "ILLEGAL password attempt", "DENIED ACCESS to ZED", "BBS ERROR 4 in module MSG",
};

constexpr int kMinutesPerDay = 24 * 60;
constexpr std::size_t kWriteBlockBytes = 1 << 16;

std::string TimeText(int minuteOfDay) {
  char text[16];
  // All callers pass 0..1439, so each field prints as exactly two digits.
  std::snprintf(text, sizeof text, "%02d:%02d", minuteOfDay / 60, minuteOfDay % 60);
  return text;
}

std::string LoggedText(int minutes, int calls) {
  // Only exactly one call is singular: 0 gives "0 calls".
  return "Logged: " + std::to_string(minutes) + " with " + std::to_string(calls) +
         (calls == 1 ? " call" : " calls");
}

std::string SlashDate(std::string date) {
  std::replace(date.begin(), date.end(), '-', '/');
  return date;
}

// Walks the days and calls of one log, drawing every choice from one seeded engine.
// Choices use a plain modulo so that a seed means the same log with any standard library.
class SampleLogGenerator {
 public:
  SampleLogGenerator(const SampleLogOptions& options, const SampleLineSink& sink)
      : options_(options), sink_(sink), engine_(options.seed) {}

  void Run() {
    for (std::size_t i = 0; i < options_.dates.size(); ++i) {
      const bool last = i + 1 == options_.dates.size();
      Day(options_.dates[i], last ? options_.lastDayUntil : kMinutesPerDay);
    }
  }

 private:
  // count must be positive, since 0 would divide by zero; every call site passes at least 1.
  int Pick(int count) { return static_cast<int>(engine_() % static_cast<unsigned>(count)); }
  bool Chance(int percent) { return Pick(100) < percent; }
  template <typename T, std::size_t N>
  const T& PickFrom(const T (&items)[N]) {
    return items[Pick(static_cast<int>(N))];
  }

  // The calls of one day that ended before the minute `until`.
  void Day(const std::string& date, int until) {
    sink_(SampleLineKind::Date, DateLine(date));
    callsToday_.clear();
    // A negative callsPerDay counts as zero, giving a date line and no calls; long long keeps (i +
    // 1) * 1440 in range for any int count.
    const long long calls = std::max(options_.callsPerDay, 0);
    for (long long i = 0; i < calls; ++i) {
      // With 12 calls, slot 0 is [0, 120) and slot 11 is [1320, 1440). With more calls than
      // minutes some slots are empty, with slotStart == slotEnd.
      const int slotStart = static_cast<int>(i * kMinutesPerDay / calls);
      const int slotEnd = static_cast<int>((i + 1) * kMinutesPerDay / calls);
      // The first call not ended by until ends the day, even on a multi-node board where a later,
      // shorter call would have ended in time.
      if (!Call(date, slotStart, slotEnd, until)) break;
    }
  }

  // One call whose logon falls in [slotStart, slotEnd). On a one-node board it also ends
  // before slotEnd, since the next caller cannot get on before the line is free. False, with
  // nothing written, when the call has not ended before `until`: the rest of the day is still
  // to come.
  bool Call(const std::string& date, int slotStart, int slotEnd, int until) {
    // Logon falls in the first half of the slot: with a 120-minute slot, slotStart plus 0..59.
    const int logon = slotStart + Pick(std::max(1, (slotEnd - slotStart) / 2));
    // With one node the length is capped at slotEnd - logon, so the call ends inside its slot;
    // with more nodes it is up to 59 minutes.
    const int longest = options_.nodeCount > 1 ? 60 : std::min(60, slotEnd - logon);
    // The clamp to 23:59 matters only with several nodes; it keeps TimeText from printing 24:00.
    const int logoff = std::min(logon + Pick(std::max(1, longest)), kMinutesPerDay - 1);
    // For a whole day until is 1440, which no logoff reaches, so every call is written.
    if (logoff >= until) return false;
    if (Chance(10)) {
      sink_(SampleLineKind::HostEvent, HostEventLine(TimeText(logon), PickFrom(kHostEvents)));
    }
    const std::string name = Logon(date, logon);
    Activities();
    Ending(name, logoff, logoff - logon);
    if (Chance(90)) sink_(SampleLineKind::Separator, SeparatorLine());
    return true;
  }

  // Writes the logon line and returns the caller's name.
  std::string Logon(const std::string& date, int minute) {
    LogonFields fields;
    fields.time = TimeText(minute);
    // When slashDates is set, a quarter of logons carry MM/DD/YY.
    fields.date = options_.slashDates && Chance(25) ? SlashDate(date) : date;
    // kind splits 100 values: 0..4 the sysop on locally, 5..7 a regular through TomCat, 8..12 a
    // newcomer, the rest a regular.
    const int kind = Pick(100);
    // Local logons return before node and speed are set, so they keep node 1 and an empty speed.
    if (kind < 8) return LocalLogon(fields, kind < 5 ? LocalKind::OnLocally : LocalKind::TomCat);
    const bool newcomer = kind < 13;
    const Caller& caller = newcomer ? PickFrom(kNewcomers) : PickFrom(kRegulars);
    fields.name = caller.name;
    fields.city = caller.city;
    // Node is 1..nodeCount; a nodeCount below 1 counts as 1.
    fields.node = 1 + Pick(std::max(1, options_.nodeCount));
    fields.speed = PickFrom(kSpeeds);
    fields.baudWord = !fields.speed.empty() && Chance(50);
    sink_(SampleLineKind::Logon, LogonLine(fields));
    // addedUsers_ is never cleared, so each newcomer gets "New user added" only on its first logon
    // in the whole log.
    if (newcomer && addedUsers_.insert(fields.name).second) {
      sink_(SampleLineKind::Activity, ActivityLine("New user added: " + fields.name));
    }
    return fields.name;
  }

  std::string LocalLogon(LogonFields& fields, LocalKind kind) {
    // A TomCat logon borrows a regular's name, so that regular's count for the day grows too.
    fields.name = kind == LocalKind::OnLocally ? "SYSOP" : PickFrom(kRegulars).name;
    fields.city = "HOME";
    sink_(SampleLineKind::LocalLogon, LocalLogonLine(fields, kind));
    return fields.name;
  }

  void Activities() {
    for (int count = Pick(5); count > 0; --count) {
      std::string text;
      switch (Pick(5)) {
        case 0:
          text = "message left to ALL";
          break;
        case 1:
          text = std::string("message left to ") + PickFrom(kRegulars).name;
          break;
        case 2:
          text = std::string("UPLOADED ") + PickFrom(kFiles);
          break;
        case 3:
          text = std::string("File downloaded: ") + PickFrom(kFiles);
          break;
        default:
          text = "Bulletin " + std::to_string(1 + Pick(9)) + " read";
          break;
      }
      sink_(SampleLineKind::Activity, ActivityLine(text));
    }
  }

  // A dropped carrier or a hard hang-up does not count as a finished call of the day.
  void Ending(const std::string& name, int minute, int minutes) {
    // ending splits 100 values: 0..6 nothing, 7..16 carrier loss, 17..99 a logoff.
    const int ending = Pick(100);
    if (ending < 7) return;  // hung up hard: the host wrote nothing
    int& calls = callsToday_[name];
    if (ending < 17) {
      // The dropped line shows the day's finished calls without this one, so it may read 0 calls.
      sink_(SampleLineKind::Dropped, DroppedLine(TimeText(minute), minutes, calls));
      return;
    }
    // The logoff count includes this call: a caller's first finished call of the day reads "1
    // call".
    ++calls;
    // SignedOff fills four of the seven entries, so it is drawn 4 times in 7 and each other kind 1
    // in 7.
    static constexpr LogoffKind kKinds[] = {LogoffKind::SignedOff,    LogoffKind::SignedOff,
                                            LogoffKind::SignedOff,    LogoffKind::SignedOff,
                                            LogoffKind::TimeExceeded, LogoffKind::ForcedOff,
                                            LogoffKind::NoActivity};
    sink_(SampleLineKind::Logoff, LogoffLine(TimeText(minute), PickFrom(kKinds), minutes, calls));
  }

  const SampleLogOptions& options_;
  const SampleLineSink& sink_;
  std::mt19937 engine_;
  // callsToday_ is keyed by caller name and cleared at each date.
  std::map<std::string, int> callsToday_;
  std::set<std::string> addedUsers_;
};

// Gathers lines into blocks of about kWriteBlockBytes before handing them to the stream.
class BlockWriter {
 public:
  BlockWriter(std::FILE* out, const std::string& fileName) : out_(out), fileName_(fileName) {
    // The extra 256 bytes leave room for the line that crosses the threshold, so most additions do
    // not reallocate.
    block_.reserve(kWriteBlockBytes + 256);
  }
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  void Add(const std::string& line) {
    block_ += line;
    block_ += "\r\n";
    if (block_.size() >= kWriteBlockBytes) Flush();
  }

  // Writes what is left and pushes it out of the stream's own buffer.
  void Finish() {
    Flush();
    // Without this flush, bytes still in the stream's buffer would fail only at fclose.
    if (std::fflush(out_) != 0) Fail();
  }

 private:
  void Flush() {
    if (std::fwrite(block_.data(), 1, block_.size(), out_) != block_.size()) Fail();
    block_.clear();
  }
  // A failed stream call need not set errno; EIO is passed then, so StopOnErrno always gets a
  // nonzero code.
  [[noreturn]] void Fail() { StopOnErrno(errno != 0 ? errno : EIO, "write " + fileName_); }

  std::FILE* out_;
  // The name is held by reference and must outlive the writer, as it does in WriteSampleLog.
  const std::string& fileName_;
  std::string block_;
};

}  // namespace

std::string LogonLine(const LogonFields& fields) {
  std::string line =
      fields.time + " " + fields.name + " [" + std::to_string(fields.node) + "] - " + fields.city;
  if (!fields.speed.empty()) line += " at " + fields.speed + (fields.baudWord ? " baud" : "");
  return line + " " + fields.date;
}

std::string LocalLogonLine(const LogonFields& fields, LocalKind kind) {
  const char* phrase = kind == LocalKind::OnLocally ? " on locally " : " Local TomCat! logon ";
  return fields.time + " " + fields.name + " [" + std::to_string(fields.node) + "] - " +
         fields.city + phrase + fields.date;
}

std::string ActivityLine(std::string_view text) { return "      " + std::string(text); }

std::string LogoffLine(std::string_view time, LogoffKind kind, int minutes, int calls) {
  const char* reason = "Signed off.";
  switch (kind) {
    case LogoffKind::SignedOff:
      break;
    case LogoffKind::TimeExceeded:
      reason = "Time EXCEEDED.";
      break;
    case LogoffKind::ForcedOff:
      reason = "FORCED OFF by sysop.";
      break;
    case LogoffKind::NoActivity:
      reason = "NO ACTIVITY timeout.";
      break;
  }
  return std::string(time) + " " + reason + " " + LoggedText(minutes, calls);
}

std::string DroppedLine(std::string_view time, int minutes, int calls) {
  return std::string(time) + " Off by carrier loss. " + LoggedText(minutes, calls);
}

std::string SeparatorLine() { return std::string(60, '-'); }

std::string DateLine(std::string_view date) {
  return std::string(date) + " *** Activity of the day ***";
}

std::string HostEventLine(std::string_view time, std::string_view text) {
  return std::string(time) + " " + std::string(text);
}

void GenerateSampleLog(const SampleLogOptions& options, const SampleLineSink& sink) {
  SampleLogGenerator(options, sink).Run();
}

std::string MakeSampleLog(const SampleLogOptions& options) {
  std::string log;
  GenerateSampleLog(options, [&log](SampleLineKind, const std::string& line) {
    log += line;
    log += "\r\n";
  });
  return log;
}

void WriteSampleLog(const SampleLogOptions& options, std::FILE* out, const std::string& fileName) {
  BlockWriter writer(out, fileName);
  GenerateSampleLog(options,
                    [&writer](SampleLineKind, const std::string& line) { writer.Add(line); });
  // Finish writes the last partial block; without it the tail of the log would be lost.
  writer.Finish();
}

std::vector<std::string> DatesEndingOn(CalendarDate lastDay, int dayCount) {
  std::vector<std::string> dates;
  // back counts down, so the oldest date comes first; a dayCount of 0 or less gives no dates.
  for (int back = dayCount - 1; back >= 0; --back) {
    const CalendarDate date = AddDays(lastDay, -back);
    char text[16];
    // The year keeps two digits: 2026 gives 26, and 2005 gives 05.
    std::snprintf(text, sizeof text, "%02d-%02d-%02d", date.month, date.day, date.year % 100);
    dates.push_back(text);
  }
  return dates;
}

}  // namespace vesperton
