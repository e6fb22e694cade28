// Faults and bad input. File failures are set up for real in a board directory and the built
// programs run there (--date names the day they report); each must stop with
// its one message line and status 1, leaving every file as it was and nothing new behind. Bad
// log bytes and command lines run in-process and must end normally with a well-formed bulletin.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/stop_error.h"
#include "log/line_reader.h"
#include "programs/variant.h"
#include "samples/sample_log.h"
#include "testing/built_programs.h"
#include "testing/run_fixture.h"
#include "testing/scratch_directory.h"

namespace vesperton {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

constexpr uid_t kNobody = 65534;

// The sanitizers' checks need descriptors of their own (UBSan's vptr check opens a pipe to probe
// memory), so out of handles they fail before the program does.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// ---------------------------------------------------------------------------------------------
// File failures, with the built programs.

// How a program is started: what it runs under and which limits hold for it.
struct Launch {
  // A command the run goes through, e.g. strace; the word kLogPath stands for the log's path.
  std::vector<std::string> wrapper = {};
  rlim_t fileHandles = RLIM_INFINITY;  // descriptors other than 0-2 are closed first
  rlim_t fileSize = RLIM_INFINITY;
  bool asNobody = false;
};
constexpr const char* kLogPath = "LOG-PATH";

struct Outcome {
  int status;
  std::string err;
};

bool SetLimit(int resource, rlim_t value) {
  const rlimit limit{value, value};
  return value == RLIM_INFINITY || ::setrlimit(resource, &limit) == 0;
}

bool BecomeNobody() {
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

// The child side of RunProgram: never returns.
[[noreturn]] void StartProgram(const fs::path& board, int errFd, const Launch& launch,
                               std::vector<char*>& argv) {
  if (::chdir(board.c_str()) != 0) ::_exit(126);
  const int nullFd = ::open("/dev/null", O_RDWR);
  ::dup2(nullFd, 0);
  ::dup2(nullFd, 1);
  ::dup2(errFd, 2);
  ::close_range(3, ~0U, 0);
  // A file grown past the limit gets EFBIG only while SIGXFSZ is ignored; exec keeps that.
  ::signal(SIGXFSZ, SIG_IGN);
  if (!SetLimit(RLIMIT_NOFILE, launch.fileHandles) || !SetLimit(RLIMIT_FSIZE, launch.fileSize)) {
    ::_exit(126);
  }
  if (launch.asNobody && !BecomeNobody()) ::_exit(126);
  ::execvp(argv[0], argv.data());
  ::_exit(127);
}

// Runs bin/program in board to report 12-31-91 (kDayLog's day) with one argument; standard
// output is dropped.
Outcome RunProgram(const std::string& bin, const BuiltProgram& program, const std::string& argument,
                   const fs::path& board, const Launch& launch) {
  std::vector<std::string> args = launch.wrapper;
  for (std::string& arg : args) {
    if (arg == kLogPath) arg = (fs::canonical(board) / "ACTIVITY.LOG").string();
  }
  args.push_back(bin + "/" + program.binary);
  args.push_back("--date=1991-12-31");
  args.push_back(argument);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  std::FILE* err = std::tmpfile();
  const pid_t pid = ::fork();
  if (pid == 0) StartProgram(board, ::fileno(err), launch, argv);
  int status = 0;
  ::waitpid(pid, &status, 0);
  std::rewind(err);
  std::string text;
  for (int c; (c = std::fgetc(err)) != EOF;) text.push_back(static_cast<char>(c));
  std::fclose(err);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

// Whether nobody may run bin/program and work in board.
bool NobodyCanRunIn(const std::string& program, const fs::path& board) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const bool can = BecomeNobody() && ::access(program.c_str(), X_OK) == 0 &&
                     ::access(board.c_str(), W_OK | X_OK) == 0;
    ::_exit(can ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Every entry under root: a directory as "<dir>", a regular file as its bytes.
std::map<std::string, std::string> TreeOf(const fs::path& root) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string& content = tree[fs::relative(entry.path(), root).string()];
    if (entry.is_directory()) {
      content = "<dir>";
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      content = bytes.str();
    }
  }
  return tree;
}

bool CommandWorks(const std::string& command) {
  return std::system((command + " > /dev/null 2>&1").c_str()) == 0;
}

// A tmpfs mounted on board/FULL, left with no room by the old bulletin in it; unmounted
// before the board directory goes.
class FullDisk {
 public:
  explicit FullDisk(const fs::path& board) : mountPoint_(board / "FULL") {
    fs::create_directory(mountPoint_);
    mounted_ = ::mount("tmpfs", mountPoint_.c_str(), "tmpfs", 0, "size=4k") == 0;
    // One page: the whole disk.
    if (mounted_) std::ofstream(mountPoint_ / "BULL5.BBS", std::ios::binary) << kOldBulletin;
  }
  ~FullDisk() {
    if (mounted_) ::umount2(mountPoint_.c_str(), MNT_DETACH);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  bool mounted() const { return mounted_; }

 private:
  fs::path mountPoint_;
  bool mounted_;
};

struct FaultCase {
  const char* what = "";
  std::function<void(BoardDirectory&)> setUp = nullptr;  // after the log and BULL5.BBS exist
  bool fullDisk = false;                                 // a FullDisk on board/FULL
  std::string argument = "bull5";
  const char* message = "";
  std::string place = "";
  Launch launch = {};
  std::vector<BuiltProgram> programs = kBuiltPrograms;
  std::string log = LogOf(kDayLog);
};

class FileFaults : public BuiltProgramTest {
 protected:
  static bool CanMountTmpfs() {
    BoardDirectory board;
    return FullDisk(board.path()).mounted();
  }

  // Runs the case with each of its programs in a fresh board directory.
  void ExpectStops(const FaultCase& fault) {
    for (const BuiltProgram& program : fault.programs) {
      SCOPED_TRACE(std::string(fault.what) + " / " + std::string(program.variant->moduleName));
      BoardDirectory board;
      board.WriteFile("ACTIVITY.LOG", fault.log);
      board.WriteFile("BULL5.BBS", kOldBulletin);
      std::unique_ptr<FullDisk> disk;
      if (fault.fullDisk) disk = std::make_unique<FullDisk>(board.path());
      if (fault.setUp) fault.setUp(board);
      const std::map<std::string, std::string> before = TreeOf(board.path());

      Outcome outcome = RunProgram(bin_, program, fault.argument, board.path(), fault.launch);
      EXPECT_EQ(outcome.status, 1);
      EXPECT_EQ(outcome.err, std::string(fault.message) + " in module " +
                                 std::string(program.variant->moduleName) + " at address " +
                                 fault.place + "\n");
      EXPECT_EQ(TreeOf(board.path()), before);
    }
  }
};

TEST_F(FileFaults, EachFailureStopsWithItsMessageAndLeavesTheFilesAlone) {
  const std::string longName(300, 'A');
  const FaultCase cases[] = {
      {.what = "missing directory",
       .argument = "nope\\bull5",
       .message = "Path not found",
       .place = "open NOPE\\BULL5.BBS"},
      // Only SUNCOURS takes a "/" into the name; the others split the minutes off there.
      {.what = "missing directory after a slash",
       .argument = "nope/bull5",
       .message = "Path not found",
       .place = "open NOPE/BULL5.BBS",
       .programs = {kSuncours}},
      {.what = "a file where a directory should be",
       .argument = "activity.log\\bull5",
       .message = "Path not found",
       .place = "open ACTIVITY.LOG\\BULL5.BBS"},
      {.what = "bulletin is a directory",
       .setUp =
           [](BoardDirectory& board) {
             fs::remove(board.path() / "BULL5.BBS");
             fs::create_directory(board.path() / "BULL5.BBS");
           },
       .message = "Path/File access error",
       .place = "open BULL5.BBS"},
      // Root may write any file, but a bulletin without its owner write bit is read-only.
      {.what = "read-only bulletin",
       .setUp =
           [](BoardDirectory& board) {
             fs::permissions(board.path() / "BULL5.BBS", fs::perms::owner_read |
                                                             fs::perms::group_read |
                                                             fs::perms::others_read);
           },
       .message = "Path/File access error",
       .place = "open BULL5.BBS"},
      {.what = "log is a directory",
       .setUp =
           [](BoardDirectory& board) {
             fs::remove(board.path() / "ACTIVITY.LOG");
             fs::create_directory(board.path() / "ACTIVITY.LOG");
           },
       .message = "Path/File access error",
       .place = "open ACTIVITY.LOG"},
      {.what = "name too long for the system",
       .argument = longName,
       .message = "Bad file name",
       .place = "open " + longName + ".BBS"},
      // EFBIG: the log is read whole, but the bulletin (about 1400 bytes) cannot grow past 1000.
      {.what = "file size limit",
       .message = "Disk full",
       .place = "close BULL5.BBS",
       .launch = {.fileSize = 1000}},
  };
  for (const FaultCase& fault : cases) ExpectStops(fault);
}

TEST_F(FileFaults, FullDiskStopsAtTheWriteThatFails) {
  if (!CanMountTmpfs()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
  // Rows of more than the writer's 64 KiB buffer are written during the scan.
  SampleLogOptions options;
  options.dates = DatesEndingOn({1992, 1, 1}, 2);
  options.callsPerDay = 1000;
  const FaultCase cases[] = {
      // A small bulletin stays in the buffer until the commit writes it.
      {.what = "no room at the commit",
       .fullDisk = true,
       .argument = "full\\bull5",
       .message = "Disk full",
       .place = "close FULL\\BULL5.BBS"},
      {.what = "no room for the rows",
       .fullDisk = true,
       .argument = "full\\bull5",
       .message = "Disk full",
       .place = "write FULL\\BULL5.BBS",
       .log = MakeSampleLog(options)},
  };
  for (const FaultCase& fault : cases) ExpectStops(fault);
}

TEST_F(FileFaults, UnreadableLogIsPermissionDenied) {
  FaultCase fault{.what = "unreadable log",
                  .setUp =
                      [](BoardDirectory& board) {
                        fs::permissions(board.path(), fs::perms::all);
                        fs::permissions(board.path() / "ACTIVITY.LOG", fs::perms::none);
                      },
                  .message = "Permission denied",
                  .place = "open ACTIVITY.LOG"};
  // Root reads any file whatever its bits, so as root the program runs as nobody, in a board
  // directory open to everyone. The build may sit where nobody cannot go (a clone under /root),
  // so nobody runs copies of the programs from a directory of their own.
  std::unique_ptr<ScratchDirectory> nobodysBin;
  if (::geteuid() == 0) {
    nobodysBin = std::make_unique<ScratchDirectory>("bin-");
    fs::permissions(nobodysBin->path(), fs::perms::owner_all | fs::perms::group_read |
                                            fs::perms::group_exec | fs::perms::others_read |
                                            fs::perms::others_exec);
    for (const BuiltProgram& program : fault.programs) {
      fs::copy_file(fs::path(bin_) / program.binary, nobodysBin->path() / program.binary);
    }
    bin_ = nobodysBin->path().string();
    BoardDirectory probe;
    fs::permissions(probe.path(), fs::perms::all);
    if (!NobodyCanRunIn(bin_ + "/suncours", probe.path())) {
      GTEST_SKIP() << "nobody cannot run programs in " << bin_ << " (mounted noexec?)";
    }
    fault.launch.asNobody = true;
  }
  ExpectStops(fault);
}

// A device error cannot be had on demand; strace makes the system calls fail for real.
// strace with its options, failing the system calls it traces as given; LeakSanitizer (in a
// sanitizer build) cannot work under a tracer and is left out.
std::vector<std::string> Traced(std::initializer_list<std::string> options) {
  std::vector<std::string> wrapper = {
      "env",      "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0", "strace", "-f", "-o",
      "/dev/null"};
  wrapper.insert(wrapper.end(), options);
  return wrapper;
}

TEST_F(FileFaults, DeviceErrorsWhileReadingAndCommitting) {
  if (!CommandWorks("strace -o /dev/null true")) GTEST_SKIP() << "strace cannot trace here";
  const FaultCase cases[] = {
      // -P: only the reads of the log fail, found by the path behind the descriptor.
      {.what = "failed read",
       .message = "Device I/O error",
       .place = "read ACTIVITY.LOG",
       .launch = {.wrapper =
                      Traced({"-P", kLogPath, "-e", "trace=read", "-e", "inject=read:error=EIO"})}},
      // Only the bulletin writer syncs, when it commits.
      {.what = "failed sync",
       .message = "Device I/O error",
       .place = "close BULL5.BBS",
       .launch = {.wrapper = Traced({"-e", "trace=fsync", "-e", "inject=fsync:error=EIO"})}},
  };
  for (const FaultCase& fault : cases) ExpectStops(fault);
}

TEST_F(FileFaults, NoFreeHandleIsTooManyFiles) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers need free handles";
  // The program gets 0-2 and one more, which the log takes.
  ExpectStops({.what = "no handle for the temporary file",
               .message = "Too many files",
               .place = "open BULL5.BBS",
               .launch = {.fileHandles = 4},
               .programs = {kSuncours, kVsprtnsm}});
}

TEST_F(FileFaults, MissingLogTouchesNothingAndExitsZero) {
  for (const BuiltProgram& program : kBuiltPrograms) {
    SCOPED_TRACE(program.variant->moduleName);
    BoardDirectory board;
    board.WriteFile("BULL5.BBS", kOldBulletin);
    Outcome outcome = RunProgram(bin_, program, "bull5", board.path(), {});
    EXPECT_EQ(outcome.status, 0);
    // Said on standard error too, for cron's mail and the journal; still no failure.
    EXPECT_EQ(outcome.err, "warning: ACTIVITY.LOG not found! No bulletin was written.\n");
    EXPECT_EQ(TreeOf(board.path()),
              (std::map<std::string, std::string>{{"BULL5.BBS", kOldBulletin}}));
  }
}

// Lowers the soft limit of open files to the lowest free descriptor, so that no file can be
// opened until it goes.
class NoFreeHandle {
 public:
  NoFreeHandle() {
    ::getrlimit(RLIMIT_NOFILE, &saved_);
    const int lowestFree = ::open("/dev/null", O_RDONLY);
    ::close(lowestFree);
    rlimit none = saved_;
    none.rlim_cur = static_cast<rlim_t>(lowestFree);
    ::setrlimit(RLIMIT_NOFILE, &none);
  }
  ~NoFreeHandle() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
  NoFreeHandle(const NoFreeHandle&) = delete;
  NoFreeHandle& operator=(const NoFreeHandle&) = delete;

 private:
  rlimit saved_{};
};

// Not even the log can be opened, nor its directory listed, which must not pass for a missing log.
TEST(HandleShortage, NoHandleForTheLogIsTooManyFiles) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers need free handles";
  BoardDirectory board;
  board.WriteFile("ACTIVITY.LOG", LogOf(kDayLog));
  board.WriteFile("BULL5.BBS", kOldBulletin);
  const std::map<std::string, std::string> before = TreeOf(board.path());

  std::string stop = "no stop";
  try {
    NoFreeHandle shortage;
    board.Run(kSameDay, "BULL5", {1991, 12, 31});
  } catch (const StopError& error) {
    stop = error.message() + " at " + error.place();
  }
  EXPECT_EQ(stop, "Too many files at open ACTIVITY.LOG");
  EXPECT_EQ(TreeOf(board.path()), before);
}

// ---------------------------------------------------------------------------------------------
// Bad input, in-process.

std::vector<std::string> LinesOf(const std::string& bulletin) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < bulletin.size();) {
    std::size_t end = bulletin.find("\r\n", at);
    if (end == std::string::npos) end = bulletin.size();
    lines.push_back(bulletin.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

std::vector<std::string> RowsOf(const std::string& bulletin) {
  std::vector<std::string> rows;
  for (const std::string& line : LinesOf(bulletin)) {
    if (line.starts_with("@0D@\xBA @0A@")) rows.push_back(line);
  }
  return rows;
}

// What every bulletin has whatever the log held: the top of the frame first, the bottom of the
// frame and the closing "@0E@" and "@PAUSE@" lines last, and no end-of-file byte anywhere.
void ExpectWellFormed(const std::string& bulletin) {
  EXPECT_TRUE(bulletin.starts_with("@0D@\xC9" + std::string(77, '\xCD') + "\xBB\r\n"));
  EXPECT_TRUE(bulletin.ends_with("\xBC\r\n@0E@\r\n@PAUSE@\r\n"));
  EXPECT_EQ(bulletin.find('\x1a'), std::string::npos);
}

// Runs the program on log in a board directory of its own; the run must end normally.
std::string BulletinOf(const BuiltProgram& program, const std::string& log) {
  BoardDirectory board;
  board.WriteFile("ACTIVITY.LOG", log);
  board.Run(*program.variant, "BULL5", program.today);
  EXPECT_EQ(board.Entries(), (std::vector<std::string>{"ACTIVITY.LOG", "BULL5.BBS"}));
  return board.ReadFile("BULL5.BBS");
}

std::string AllBytesFrom(int first, int last) {
  std::string bytes;
  for (int value = first; value <= last; ++value) bytes.push_back(static_cast<char>(value));
  return bytes;
}

// The one remote call of kDayLog.
const std::string kJohnsRow =
    "@0D@\xBA @0A@JOHN SMITH            @0B@SPRINGFIELD, IL       @0F@2400 "
    "@0B@  1@0A@  0@0E@  0@0F@ 14:05 14:37@0D@      \xBA";
const std::string kBlankField(22, ' ');
const std::string kNoCounts = "@0B@  0@0A@  0@0E@  0@0F@ ";
const std::string kUnclosedEnd = "@0C@(d/c)      @0D@\xBA";

TEST(BadInput, AnyLogBytesGiveAWellFormedBulletin) {
  struct Case {
    const char* what;
    std::string log;
    std::vector<std::string> rows;
    const char* minutes;  // the day's minutes used as the figures line shows them
  };
  const std::string logon = "14:05 JOHN SMITH [12] - SPRINGFIELD, IL at 2400 baud 12-31-91";
  const std::string logoff = "14:37 Signed off. Logged: 32 with 1 call";
  const Case cases[] = {
      // NUL vanishes and a LF stays in its line; the CR in the run ends the line, so the bytes
      // after it make a line of their own, neither activity nor a logoff; 0x1A ends the file,
      // and the call after it is never read.
      {"every byte value",
       LogOf({"------------------------------",
              "14:05 JOHN SMITH [12] - \x80\xFE\xFF@0C@\x7F at 2400 baud 12-31-91",
              "      message left " + AllBytesFrom(0x00, 0x0C) + "\r" + AllBytesFrom(0x0E, 0x19) +
                  AllBytesFrom(0x1B, 0xFF),
              logoff}) +
           "\x1a" + LogOf({"------------------------------", logon, logoff}),
       // In the city, "@" and DEL are blanks; bytes from 0x80 up stay.
       {"@0D@\xBA @0A@JOHN SMITH            @0B@\x80\xFE\xFF 0C                @0F@2400 "
        "@0B@  1@0A@  0@0E@  0@0F@ 14:05 14:37@0D@      \xBA"},
       "  32"},
      // The end mark cuts the logoff line short: it still ends the call, with no minutes.
      {"NULs anywhere and the end mark inside a line",
       LogOf({"------------------------------",
              "14:05 JO\0HN SMITH [12] - SPRING\0FIELD, IL at 2400 baud 12-31-91"s,
              "\0      message\0 left"s}) +
           "14:37 Signed off. Log\x1aged: 32 with 1 call\r\n",
       {"@0D@\xBA @0A@JOHN SMITH            @0B@SPRINGFIELD, IL       @0F@2400 "
        "@0B@  1@0A@  0@0E@  0@0F@ 14:05 14:37@0D@      \xBA"},
       "   0"},
      {"end mark first", "\x1a" + LogOf(kDayLog), {}, "   0"},
      {"empty log", "", {}, "   0"},
      {"lines of 0 to 2 characters",
       LogOf({"------------------------------", logon, "", "1", "12", "      message left", "  ",
              logoff, "", "x"}),
       {kJohnsRow},
       "  32"},
      {"only short lines", LogOf({"", "1", "12", "", "  "}), {}, "   0"},
      // Lines of the report day taken for logons though their pieces are missing; each call
      // ends unclosed at the next separator, 10 minutes each. The last three are of no day.
      {"logons without their pieces",
       LogOf({"12:12-31-91", "------------------------------", "12:34 ] - X at 12-31-91",
              "------------------------------", "12:35 X at 2400 ] - Y 12-31-91",
              "------------------------------", "ab: at 12-31-91", "------------------------------",
              "12:", "12:x", "ab:", "------------------------------"}),
       {"@0D@\xBA @0A@" + kBlankField + "@0B@" + kBlankField + "@0F@???? " + kNoCounts + "12:12 " +
            kUnclosedEnd,
        "@0D@\xBA @0A@" + kBlankField + "@0B@X" + std::string(21, ' ') + "@0F@12-3 " + kNoCounts +
            "12:34 " + kUnclosedEnd,
        "@0D@\xBA @0A@" + kBlankField + "@0B@" + kBlankField + "@0F@2400 " + kNoCounts + "12:35 " +
            kUnclosedEnd,
        "@0D@\xBA @0A@" + kBlankField + "@0B@" + kBlankField + "@0F@12-3 " + kNoCounts + "ab: a " +
            kUnclosedEnd},
       "  40"},
  };
  for (const Case& c : cases) {
    for (const BuiltProgram& program : kBuiltPrograms) {
      SCOPED_TRACE(std::string(c.what) + " / " + std::string(program.variant->moduleName));
      const std::string bulletin = BulletinOf(program, c.log);
      ExpectWellFormed(bulletin);
      EXPECT_EQ(RowsOf(bulletin), c.rows);
      EXPECT_NE(bulletin.find(std::string(c.minutes) + " minutes used"), std::string::npos);
    }
  }
}

TEST(BadInput, CountsAndMinutesBeyondSixteenBits) {
  std::vector<std::string> lines = {
      "------------------------------",
      "14:05 JOHN SMITH [12] - SPRINGFIELD, IL at 2400 baud 12-31-91",
  };
  lines.insert(lines.end(), 70000, "      message left to ALL");
  lines.push_back("14:37 Signed off. Logged: 99999999999999999999 with 1 call");
  const std::string log = LogOf(lines);
  for (const BuiltProgram& program : {kVsprtnsm, kVesprton}) {
    SCOPED_TRACE(program.variant->moduleName);
    const std::string bulletin = BulletinOf(program, log);
    ExpectWellFormed(bulletin);
    // A wide count is written whole in a row; the figures mark an overflowing field with "%".
    // The minutes are held to 2147483647, which is 149130816% (as a float) of 1440.
    EXPECT_EQ(RowsOf(bulletin),
              (std::vector<std::string>{
                  "@0D@\xBA @0A@JOHN SMITH            @0B@SPRINGFIELD, IL       @0F@2400 "
                  "@0B@70000@0A@  0@0E@  0@0F@ 14:05 14:37@0D@      \xBA"}));
    EXPECT_NE(bulletin.find("@0D@\xBA @0E@  1 Calls,  0 local log-ins, %2.147484E+09 minutes "
                            "used, %1.491308E+08% utilization          @0D@\xBA\r\n"),
              std::string::npos);
    EXPECT_NE(bulletin.find("@0D@\xBA @0E@%70000 messages posted,"), std::string::npos);
  }
}

TEST(BadInput, CommandLinesOfAnyLengthAndBytes) {
  struct Case {
    const Variant* variant;
    std::string tail;
    std::string bulletin;  // the file written; empty when the name cannot be used
    const char* utilization;
  };
  const std::string highBytes = AllBytesFrom(0x80, 0xFF);
  const std::string longName(100000, 'x');
  const Case cases[] = {
      // Only a-z are upper-cased. 60 of 960 minutes: 6.25 rounds up.
      {&kSortedPreviousDay, "\xE9t\xE9/960", "\xE9T\xE9.BBS", "  6.3%"},
      // The minutes available are held to 2147483647.
      {&kUnsortedPreviousDay, "bull5/" + std::string(100000, '9'), "BULL5.BBS", "  0.0%"},
      {&kSortedPreviousDay, "bull5\r/5", "BULL5.BBS", "  4.2%"},
      {&kSortedPreviousDay, "", ".BBS", "  4.2%"},
      {&kSameDay, highBytes, highBytes + ".BBS", nullptr},
      {&kSameDay, "  a\0b/c"s, "A.BBS", nullptr},
      {&kSameDay, longName, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variant->moduleName) + " " + c.tail.substr(0, 20));
    BoardDirectory board;
    board.WriteFile("ACTIVITY.LOG", LogOf(kDayLog));
    const CalendarDate today =
        c.variant == &kSameDay ? CalendarDate{1991, 12, 31} : CalendarDate{1992, 1, 1};
    if (c.bulletin.empty()) {
      try {
        board.Run(*c.variant, c.tail, today);
        ADD_FAILURE() << "no stop";
      } catch (const StopError& stop) {
        EXPECT_EQ(stop.message(), "Bad file name");
        EXPECT_EQ(stop.place(), "open " + std::string(100000, 'X') + ".BBS");
      }
      EXPECT_EQ(board.Entries(), (std::vector<std::string>{"ACTIVITY.LOG"}));
      continue;
    }
    board.Run(*c.variant, c.tail, today);
    std::vector<std::string> entries = {"ACTIVITY.LOG", c.bulletin};
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(board.Entries(), entries);
    const std::string bulletin = board.ReadFile(c.bulletin);
    ExpectWellFormed(bulletin);
    EXPECT_EQ(RowsOf(bulletin), std::vector<std::string>{kJohnsRow});
    if (c.utilization != nullptr) {
      EXPECT_NE(bulletin.find(std::string(c.utilization) + " utilization"), std::string::npos);
    }
  }
}

// The peak resident size since the kernel's high-water mark was last reset, in KiB.
long PeakResidentKib() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(BadInput, ASingleLineOfTwentyMegabytes) {
  // LF alone does not end a line: the whole file is one activity line, before any logon.
  std::string log;
  while (log.size() < 20 * 1024 * 1024) log += "      message left to ALL\n";
  BoardDirectory board;
  board.WriteFile("ACTIVITY.LOG", log);
  log = std::string();
  // Forget the peak of whatever ran before in this process.
  std::ofstream("/proc/self/clear_refs") << "5";
  const long before = PeakResidentKib();

  board.Run(kSortedPreviousDay, "BULL5", {1992, 1, 1});
  const std::string bulletin = board.ReadFile("BULL5.BBS");
  ExpectWellFormed(bulletin);
  EXPECT_TRUE(RowsOf(bulletin).empty());
  EXPECT_NE(bulletin.find("@0E@  0 messages posted"), std::string::npos);
  // The line is held once or twice, not copied per step; the bound leaves room for sanitizers.
  EXPECT_LT(PeakResidentKib() - before, 200 * 1024);
}

// The host appends to the log while SUNCOURS reads it: when the scan begins and at the first row.
class AppendingHost : public Display {
 public:
  AppendingHost(fs::path log, std::string more) : log_(std::move(log)), more_(std::move(more)) {}

  void Note(NoteKind kind, std::string_view text) override {
    if ((kind == NoteKind::Status && text.starts_with("Parsing LOG")) ||
        (kind == NoteKind::Row && ++rows_ == 1)) {
      std::ofstream(log_, std::ios::binary | std::ios::app) << more_;
      ++appends;
    }
  }

  int appends = 0;

 private:
  fs::path log_;
  std::string more_;
  int rows_ = 0;
};

TEST(BadInput, LogAppendedDuringTheRunIsReadAsItWasAtOpen) {
  // Several read blocks long, the report day last, so the appends land before the reader is
  // done; what is appended would add a row if it were read.
  SampleLogOptions options;
  options.dates = DatesEndingOn({1991, 12, 31}, 30);
  options.callsPerDay = 400;
  const std::string log = MakeSampleLog(options);
  ASSERT_GT(log.size(), 2 * LineReader::kDefaultBlockSize);
  const BuiltProgram& suncours = kSuncours;
  const std::string expected = BulletinOf(suncours, log);

  BoardDirectory board;
  board.WriteFile("ACTIVITY.LOG", log);
  AppendingHost host(board.path() / "ACTIVITY.LOG",
                     LogOf({"------------------------------",
                            "23:50 LATE CALLER [2] - SALEM, OR at 9600 baud 12-31-91",
                            "23:55 Signed off. Logged: 5 with 1 call"}));
  board.clock.SetToday(suncours.today);
  board.clock.SetTimeOfDay(12 * 3600.0);
  RunEnvironment environment{board.clock, board.speaker,         host,
                             board.files, board.path().string(), "BULL5"};
  RunMainFlow(*suncours.variant, environment);
  EXPECT_EQ(host.appends, 2);
  EXPECT_EQ(board.ReadFile("BULL5.BBS"), expected);
}

}  // namespace
}  // namespace vesperton
