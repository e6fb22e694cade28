// The bulletin's owner and group across a replacement, with real users: the nightly job's user
// replaces a bulletin that the board's group reads, and root replaces a user's bulletin. Needs
// root, to make the users and to run the program as one of them (setpriv).
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "testing/built_programs.h"
#include "testing/run_fixture.h"

namespace vesperton {
namespace {

constexpr const char* kJobUser = "vesperton-test-job";
constexpr const char* kBoardGroup = "vesperton-test-board";

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Ownership : public BuiltProgramTest {
 protected:
  void SetUp() override {
    BuiltProgramTest::SetUp();
    if (IsSkipped()) return;
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to make two users and run as one of them";
    if (Shell("command -v setpriv useradd groupadd > /dev/null") != 0) {
      GTEST_SKIP() << "needs setpriv, useradd and groupadd (Debian packages util-linux, passwd)";
    }
    // The user's own group is its primary one; the board's group is a supplementary one.
    if (::getgrnam(kBoardGroup) == nullptr) {
      ASSERT_EQ(Shell(std::string("groupadd --system ") + kBoardGroup), 0);
    }
    if (::getpwnam(kJobUser) == nullptr) {
      ASSERT_EQ(Shell(std::string("useradd --system --no-create-home --user-group --shell "
                                  "/usr/sbin/nologin -G ") +
                      kBoardGroup + " " + kJobUser),
                0);
    }
    made_ = true;
    const passwd* job = ::getpwnam(kJobUser);
    const group* board = ::getgrnam(kBoardGroup);
    ASSERT_NE(job, nullptr);
    ASSERT_NE(board, nullptr);
    job_ = job->pw_uid;
    jobGroup_ = job->pw_gid;
    boardGroup_ = board->gr_gid;
    // The job's user owns the board's directory, as a board set up for it would be.
    ASSERT_EQ(::chown(board_.path().c_str(), job_, jobGroup_), 0);
    ASSERT_EQ(::chmod(board_.path().c_str(), 0755), 0);
  }

  void TearDown() override {
    if (!made_) return;
    Shell(std::string("userdel ") + kJobUser + " 2> /dev/null");
    Shell(std::string("groupdel ") + kBoardGroup + " 2> /dev/null");
  }

  bool made_ = false;
  uid_t job_ = 0;
  gid_t jobGroup_ = 0;
  gid_t boardGroup_ = 0;
  BoardDirectory board_;
};

TEST_F(Ownership, ReplacementKeepsTheGroupAndAsRootTheOwner) {
  board_.WriteFile("ACTIVITY.LOG", LogOf(kDayLog));
  const std::filesystem::path bulletin = board_.path() / "BULL5.BBS";
  struct Case {
    const char* what;
    bool asJob;  // run as the job's user, else as root
    uid_t owner;
    gid_t group;
    uid_t expectedOwner;
    gid_t expectedGroup;
  } cases[] = {
      {"the job's user keeps the board's group", true, job_, boardGroup_, job_, boardGroup_},
      {"root keeps the owner and the group", false, job_, boardGroup_, job_, boardGroup_},
      // A group the user is not in cannot be given: the file gets the user's own.
      {"the job's user outside the group", true, job_, 0, job_, jobGroup_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    board_.WriteFile("BULL5.BBS", kOldBulletin);
    ASSERT_EQ(::chown(bulletin.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(::chmod(bulletin.c_str(), 0640), 0);
    const std::string runAs = c.asJob ? std::string("setpriv --reuid=") + kJobUser +
                                            " --regid=" + kJobUser + " --init-groups "
                                      : "";
    const std::string command = "cd '" + board_.path().string() + "' && " + runAs + "'" + bin_ +
                                "/vsprtnsm' --quiet --date=1991-12-31 BULL5 < /dev/null";
    ASSERT_EQ(Shell(command), 0);
    struct stat status {};
    ASSERT_EQ(::stat(bulletin.c_str(), &status), 0);
    EXPECT_NE(board_.ReadFile("BULL5.BBS"), kOldBulletin) << "the bulletin was replaced";
    EXPECT_EQ(status.st_uid, c.expectedOwner);
    EXPECT_EQ(status.st_gid, c.expectedGroup);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
  }
}

}  // namespace
}  // namespace vesperton
