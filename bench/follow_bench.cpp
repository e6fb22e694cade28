// follow_bench BIN_DIR LOG [APPENDS]: what following the log costs, on a copy of LOG in a board
// directory of its own, for the log's last day.
// - A single run of suncours over the whole log, for reference.
// - suncours --follow: from a call appended to the log (one write of its lines, as the host
//   makes it) to the bulletin replaced: the wall time, and the follower's own CPU time for it
//   (from /proc/PID/schedstat, in nanoseconds): medians and the worst of APPENDS appends.
// - The follower's CPU time while the log stays idle for 10 s.
// Linux only: inotify tells when the bulletin is replaced, /proc the CPU time.

#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/big_log.h"
#include "samples/sample_log.h"
#include "testing/following_process.h"
#include "testing/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The process's CPU time so far, in nanoseconds.
long long CpuNanoseconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
  long long onCpu = 0;
  stat >> onCpu;
  return onCpu;
}

// Waits until the board's bulletin is replaced (renamed into place); false after 10 s.
bool WaitForBulletin(int inotify) {
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  alignas(inotify_event) char events[4096];
  while (Clock::now() < deadline) {
    const ssize_t count = ::read(inotify, events, sizeof events);
    for (ssize_t at = 0; at < count;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      if (event->len > 0 && std::string(event->name) == "TODAY.BBS") return true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return false;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// One call of the report day, its lines written at once.
std::string CallLines(int number) {
  const std::string date = "03-14-24";
  const int minute = number % 60;
  char time[8];
  std::snprintf(time, sizeof time, "23:%02d", minute);
  vesperton::LogonFields logon{time, "BENCH CALLER", 1, "ANYTOWN, ST", "9600", false, date};
  return vesperton::LogonLine(logon) + "\r\n" + vesperton::ActivityLine("UPLOADED BENCH.ZIP") +
         "\r\n" + vesperton::LogoffLine(time, vesperton::LogoffKind::SignedOff, 1, 1) + "\r\n" +
         vesperton::SeparatorLine() + "\r\n";
}

void Append(const fs::path& log, const std::string& bytes) {
  std::ofstream(log, std::ios::binary | std::ios::app) << bytes << std::flush;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: follow_bench BIN_DIR LOG [APPENDS]\n");
    return 2;
  }
  const std::string suncours = std::string(argv[1]) + "/suncours";
  const int appends = argc > 3 ? std::max(1, std::atoi(argv[3])) : 30;
  vesperton::ScratchDirectory board("follow-bench-");
  vesperton::ScratchDirectory outputs("follow-bench-outputs-");
  const fs::path log = board.path() / "ACTIVITY.LOG";
  fs::copy_file(argv[2], log);
  const vesperton::CalendarDate last = vesperton::kBigLogLastDay;
  char day[32];
  std::snprintf(day, sizeof day, "--date=%04d-%02d-%02d", last.year, last.month, last.day);

  const auto singleStart = Clock::now();
  {
    vesperton::FollowingProcess single(suncours, {day, "TODAY"}, board.path(), outputs.path());
    single.WaitForEnd();
  }
  const double singleRun = MillisecondsSince(singleStart);
  std::printf("log of %.0f MB; a single run of suncours: %.1f ms\n",
              static_cast<double>(fs::file_size(log)) / 1e6, singleRun);

  const int inotify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  ::inotify_add_watch(inotify, board.path().c_str(), IN_MOVED_TO);
  const auto startFollowing = Clock::now();
  vesperton::FollowingProcess follower(suncours, {day, "--follow", "TODAY"}, board.path(),
                                       outputs.path());
  if (!WaitForBulletin(inotify)) {
    std::fprintf(stderr, "follow_bench: no bulletin from suncours --follow\n");
    return 1;
  }
  std::printf("suncours --follow: first bulletin after %.1f ms\n",
              MillisecondsSince(startFollowing));
  // Settled: the first look's work is done before the appends are timed.
  ::usleep(200'000);

  std::vector<double> wall;
  std::vector<double> cpu;
  for (int i = 0; i < appends; ++i) {
    const long long followerBefore = CpuNanoseconds(follower.pid());
    const auto start = Clock::now();
    Append(log, CallLines(i));
    if (!WaitForBulletin(inotify)) {
      std::fprintf(stderr, "follow_bench: the bulletin was not replaced after append %d\n", i);
      return 1;
    }
    wall.push_back(MillisecondsSince(start));
    // The transcript line and the wait that follow the rename are part of the update's work.
    ::usleep(50'000);
    cpu.push_back(static_cast<double>(CpuNanoseconds(follower.pid()) - followerBefore) / 1e6);
  }
  std::printf(
      "appended call to rewritten bulletin, %d appends: wall median %.2f ms (worst %.2f ms), "
      "follower CPU median %.2f ms (worst %.2f ms); x%.3f of a single run\n",
      appends, Median(wall), *std::max_element(wall.begin(), wall.end()), Median(cpu),
      *std::max_element(cpu.begin(), cpu.end()), Median(cpu) / singleRun);

  const long long idleBefore = CpuNanoseconds(follower.pid());
  ::sleep(10);
  const long long idle = CpuNanoseconds(follower.pid()) - idleBefore;
  std::printf("follower CPU while the log is idle for 10 s: %.3f ms\n",
              static_cast<double>(idle) / 1e6);
  std::printf(
      "(aims: under 20 ms of work per update whatever the log's size; no CPU while idle)\n");
  follower.Stop(SIGTERM);
  return 0;
}
