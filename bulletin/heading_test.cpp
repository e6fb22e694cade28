/*
 * Checks the heading byte for byte, and its length, for two 21-character titles.
 */
#include "bulletin/heading.h"

#include <gtest/gtest.h>

#include "testing/readable_bytes.h"

namespace vesperton {
namespace {

const std::string kRule = "@0D@\xC7" + std::string(77, '\xC4') + "\xB6\r\n";

TEST(BulletinHeading, IsTheSevenFramedLinesByteForByte) {
  std::string expected;
  expected += "@0D@\xC9" + std::string(77, '\xCD') + "\xBB\r\n";
  expected += "@0D@\xBA@0F@" + std::string(28, ' ') + "WHO CALLED VESPERTON?" +
              std::string(28, ' ') + "@0D@\xBA\r\n";
  expected += kRule;
  expected += "@0D@\xBA@0C@          (d/c)@0A@ = dropped carrier without logging off properly" +
              std::string(15, ' ') + "@0D@\xBA\r\n";
  expected += kRule;
  expected += "@0D@\xBA@0A@ Name" + std::string(18, ' ') + "From" + std::string(18, ' ') +
              "Baud Msg UL DL    On   Off      @0D@\xBA\r\n";
  expected += kRule;

  std::string heading = BulletinHeading("WHO CALLED VESPERTON?");
  EXPECT_EQ(ReadableBytes(heading), ReadableBytes(expected));
  // 623 = top edge 85 + title 93 + three rules of 85 + legend 97 + column heads 93, counting the
  // colour codes and CR LF.
  EXPECT_EQ(heading.size(), 623u);
}

TEST(BulletinHeading, SameDayTitleKeepsTheLayout) {
  std::string heading = BulletinHeading("WHO HAS CALLED TODAY?");
  std::string titleLine = "@0D@\xBA@0F@" + std::string(28, ' ') + "WHO HAS CALLED TODAY?" +
                          std::string(28, ' ') + "@0D@\xBA\r\n";
  EXPECT_EQ(heading.size(), 623u);
  // The title line starts after the 85-byte top edge and is 93 bytes long, so a title of the same
  // length leaves every other offset unchanged.
  EXPECT_EQ(ReadableBytes(heading.substr(85, 93)), ReadableBytes(titleLine));
}

}  // namespace
}  // namespace vesperton
