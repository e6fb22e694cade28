// vesperton_bench LOG [--repeat N]
// Times, on one log and in one process, a plain read of the file (1 MiB read(2) blocks, line ends
// found with memchr) and the whole in-process run of each program with its report day at the
// log's end and in its middle, as a batch job runs it (a transcript, no screen). Each is run N
// times (default 3) and the best time counts, so the file comes from the page cache. LOG should
// come from make_big_log (its days are those of bench/big_log.h).

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "base/speaker.h"
#include "base/stop_error.h"
#include "bench/big_log.h"
#include "console/display.h"
#include "console/transcript_display.h"
#include "platform/posix_file_system.h"
#include "platform/stop_signal.h"
#include "programs/main_flow.h"
#include "programs/variant.h"
#include "testing/fake_clock.h"
#include "testing/scratch_directory.h"

namespace {

// Every allocation of the process, so that a run can show it allocates per call, not per line.
std::size_t allocationCount = 0;

}  // namespace

// All the plain forms are replaced together, so that no block is taken by one allocator and
// given back to another.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++allocationCount;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept {
  return operator new(size, nothrow);
}
void* operator new(std::size_t size) {
  if (void* memory = operator new(size, std::nothrow)) return memory;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

namespace {

using vesperton::CalendarDate;
using vesperton::Variant;

constexpr std::size_t kBlockSize = std::size_t{1} << 20;

struct Measure {
  double wall = 0;  // seconds
  double cpu = 0;   // seconds the process ran, user and system, whatever else the machine did
  std::size_t allocations = 0;
};

double ProcessCpuSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The best of `repeat` calls of work: the least wall time and, apart, the least processor time
// (user and system). Allocations are those of the last call.
Measure Best(int repeat, const std::function<void()>& work) {
  Measure best{1e300, 1e300, 0};
  for (int i = 0; i < repeat; ++i) {
    const std::size_t allocationsBefore = allocationCount;
    const double cpuBefore = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    best.wall = std::min(best.wall, wall.count());
    best.cpu = std::min(best.cpu, ProcessCpuSeconds() - cpuBefore);
    best.allocations = allocationCount - allocationsBefore;
  }
  return best;
}

// The reference: every byte read once in large blocks and every line end found.
std::size_t CountLines(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) vesperton::StopOnErrno(errno, "open " + path);
  std::vector<char> block(kBlockSize);
  std::size_t lines = 0;
  for (;;) {
    const ssize_t count = ::read(fd, block.data(), block.size());
    if (count < 0) vesperton::StopOnErrno(errno, "read " + path);
    if (count == 0) break;
    const char* at = block.data();
    const char* end = at + count;
    while ((at = static_cast<const char*>(std::memchr(at, '\r', end - at))) != nullptr) {
      ++lines;
      ++at;
    }
  }
  ::close(fd);
  return lines;
}

// A board directory whose ACTIVITY.LOG is the benchmark's log; removed with its bulletins.
class Board {
 public:
  explicit Board(const std::string& log) : scratch_("bench-") {
    std::filesystem::create_symlink(std::filesystem::absolute(log), path() / "ACTIVITY.LOG");
  }

  const std::filesystem::path& path() const { return scratch_.path(); }

 private:
  vesperton::ScratchDirectory scratch_;
};

// One whole run as a batch job makes it, its transcript going nowhere, but with no time spent
// waiting.
void RunProgram(const Variant& variant, const Board& board, CalendarDate today) {
  vesperton::FakeClock clock(12 * 3600.0, today);
  vesperton::SilentSpeaker speaker;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> devNull(std::fopen("/dev/null", "w"),
                                                                &std::fclose);
  if (devNull == nullptr) vesperton::StopOnErrno(errno, "open /dev/null");
  vesperton::TranscriptDisplay nowhere(devNull.get());
  const std::string tail =
      variant.commandLine == vesperton::CommandLineRule::WholeName ? "TODAY" : "BULL5";
  vesperton::PosixFileSystem files;
  vesperton::RunEnvironment environment{clock,
                                        speaker,
                                        nowhere,
                                        files,
                                        board.path().string(),
                                        tail,
                                        std::nullopt,
                                        &vesperton::ThreadsWithoutStopSignals()};
  vesperton::RunMainFlow(variant, environment);
}

std::uintmax_t BulletinBytes(const Board& board) {
  std::uintmax_t bytes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(board.path())) {
    if (entry.path().extension() == ".BBS") bytes += entry.file_size();
  }
  return bytes;
}

void Report(const char* what, double megabytes, const Measure& measure, const Measure& reference,
            std::size_t lines) {
  std::printf(
      "%-34s wall %6.3f s %7.1f MB/s x%5.2f | cpu %6.3f s %7.1f MB/s x%5.2f | %6zu allocations "
      "(%.4f a line)\n",
      what, measure.wall, megabytes / measure.wall, measure.wall / reference.wall, measure.cpu,
      megabytes / measure.cpu, measure.cpu / reference.cpu, measure.allocations,
      static_cast<double>(measure.allocations) / static_cast<double>(lines));
}

struct ProgramCase {
  const char* name;
  const Variant* variant;
};

int Bench(const std::string& log, int repeat) {
  const double megabytes = static_cast<double>(std::filesystem::file_size(log)) / 1e6;
  std::size_t lines = 0;
  const Measure reference = Best(repeat, [&] { lines = CountLines(log); });
  std::printf("%s: %.1f MB, %zu lines; best of %d runs each; x: time over the plain read's\n",
              log.c_str(), megabytes, lines, repeat);
  Report("plain read (1 MiB blocks, memchr)", megabytes, reference, reference, lines);

  const ProgramCase programs[] = {{"vsprtnsm", &vesperton::kSortedPreviousDay},
                                  {"vesprton", &vesperton::kUnsortedPreviousDay},
                                  {"suncours", &vesperton::kSameDay}};
  const std::pair<const char*, CalendarDate> days[] = {{"end", vesperton::kBigLogLastDay},
                                                       {"middle", vesperton::kBigLogMiddleDay}};
  for (const ProgramCase& program : programs) {
    for (const auto& [where, day] : days) {
      Board board(log);
      const CalendarDate today = vesperton::SystemDateReporting(day, program.variant->reportDay);
      const Measure run = Best(repeat, [&] { RunProgram(*program.variant, board, today); });
      const std::string what = std::string(program.name) + ", report day at the " + where;
      Report(what.c_str(), megabytes, run, reference, lines);
      std::printf("%-34s bulletin of %ju bytes\n", "", BulletinBytes(board));
    }
  }
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident set of this process: %.1f MB\n",
              static_cast<double>(usage.ru_maxrss) / 1024);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int repeat = 3;
  if (argc == 4 && std::strcmp(argv[2], "--repeat") == 0) repeat = std::atoi(argv[3]);
  if ((argc != 2 && argc != 4) || repeat < 1) {
    std::fputs("usage: vesperton_bench LOG [--repeat N]\n", stderr);
    return 2;
  }
  try {
    return Bench(argv[1], repeat);
  } catch (const vesperton::StopError& error) {
    std::fprintf(stderr, "vesperton_bench: %s (%s)\n", error.message().c_str(),
                 error.place().c_str());
    return 1;
  }
}
