/*
 * Checks MakeRowTexts byte for byte and at fixed offsets for every ending and echo style, and
 * checks CleanCallerName, the missing-speed text, the count widths and the blanking of control
 * bytes and at-signs.
 */
#include "bulletin/row_text.h"

#include <gtest/gtest.h>

#include "testing/readable_bytes.h"

namespace vesperton {
namespace {

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

CallRecord SmithCall() {
  CallRecord call;
  call.logonTime = "14:05";
  call.callerName = "JOHN SMITH";
  call.callerCity = "SPRINGFIELD, IL";
  call.connectSpeed = "2400";
  call.activity.messages = 1;
  call.activity.uploads = 1;
  call.activity.downloads = 0;
  return call;
}

// Sets the ending and logoff time on a copy of the call and builds a fresh row for it.
RowTexts BuildRow(CallRecord call, const RowStyle& style, CallEnding ending,
                  std::string_view logoffTime) {
  call.ending = ending;
  call.logoffTime = logoffTime;
  RowTexts row;
  MakeRowTexts(call, style, &row);
  return row;
}

// The row up to the blank after the logon time: 99 bytes, the same for every ending.
const std::string kSmithStart = "@0D@\xBA @0A@JOHN SMITH" + Blanks(12) + "@0B@SPRINGFIELD, IL" +
                                Blanks(7) + "@0F@2400 @0B@  1@0A@  1@0E@  0@0F@ 14:05 ";
// The echo with the speed padded to 5: 22 + 22 + 5 + 9 + 7 = 65 bytes.
const std::string kSmithEchoStart =
    "JOHN SMITH" + Blanks(12) + "SPRINGFIELD, IL" + Blanks(7) + "2400   1  1  0 14:05 ";

TEST(RowText, EachEndingInTheBulletin) {
  struct Case {
    CallEnding ending;
    std::string expected;
  } cases[] = {
      {CallEnding::LoggedOff, kSmithStart + "14:37@0D@      \xBA"},
      {CallEnding::Dropped, kSmithStart + "14:37@0C@(d/c) @0D@\xBA"},
      {CallEnding::Unclosed, kSmithStart + "@0C@(d/c)      @0D@\xBA"},
  };
  // 99 = frame side 6 + green 4 + name 22 + cyan 4 + city 22 + white 4 + speed 5 + three coloured
  // counts of 7 + white 4 + logon time with its blanks 7.
  ASSERT_EQ(kSmithStart.size(), 99u);
  RowTexts row;  // one for all rows, as a run keeps it: each row starts afresh
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ending));
    CallRecord call = SmithCall();
    call.ending = c.ending;
    call.logoffTime = "14:37";
    MakeRowTexts(call, RowStyle{}, &row);
    EXPECT_EQ(ReadableBytes(row.rowText), ReadableBytes(c.expected));
    // LoggedOff adds time 5 + colour 4 + 6 blanks + side = 16 bytes, and the other two endings add
    // 20, giving 115 and 119.
    EXPECT_EQ(row.rowText.size(), c.ending == CallEnding::LoggedOff ? 115u : 119u);
    EXPECT_EQ(row.rowText.substr(93, 5), "14:05");  // bytes 94 to 98
  }
}

TEST(RowText, ScreenEchoOfEachStyle) {
  const RowStyle framed{false, true, true};
  const RowStyle shortEcho{false, false, false};
  const RowStyle paddedShortEcho{true, true, false};
  // Without speed padding the speed is just "2400", so the counts start one byte earlier.
  const std::string shortStart =
      "JOHN SMITH" + Blanks(12) + "SPRINGFIELD, IL" + Blanks(7) + "2400  1  1  0 14:05 ";
  struct Case {
    RowStyle style;
    CallEnding ending;
    std::string expected;
  } cases[] = {
      {framed, CallEnding::LoggedOff, kSmithEchoStart + "14:37      \xBA"},
      {framed, CallEnding::Dropped, kSmithEchoStart + "14:37(d/c) \xBA"},
      {framed, CallEnding::Unclosed, kSmithEchoStart + "(d/c)      \xBA"},
      {shortEcho, CallEnding::LoggedOff, shortStart + "14:37"},
      {shortEcho, CallEnding::Dropped, shortStart + "14:37(d/c)"},
      {shortEcho, CallEnding::Unclosed, shortStart + "(d/c)"},
      {paddedShortEcho, CallEnding::LoggedOff, kSmithEchoStart + "14:37"},
      {paddedShortEcho, CallEnding::Dropped, kSmithEchoStart + "14:37(d/c)"},
      {paddedShortEcho, CallEnding::Unclosed, kSmithEchoStart + "(d/c)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    RowTexts row = BuildRow(SmithCall(), c.style, c.ending, "14:37");
    EXPECT_EQ(ReadableBytes(row.rowScreenText), ReadableBytes(c.expected));
  }
  // Echo lengths: 65 + time 5 + "(d/c) " 6 + side = 77; unpadded start 64 + 5 + 5 = 74; padded
  // start 65 + "(d/c)" = 70, since Unclosed leaves out the empty logoff time.
  EXPECT_EQ(BuildRow(SmithCall(), framed, CallEnding::Dropped, "14:37").rowScreenText.size(), 77u);
  EXPECT_EQ(BuildRow(SmithCall(), shortEcho, CallEnding::Dropped, "14:37").rowScreenText.size(),
            74u);
  EXPECT_EQ(BuildRow(SmithCall(), paddedShortEcho, CallEnding::Unclosed, "").rowScreenText.size(),
            70u);
}

TEST(RowText, CleanedNames) {
  struct Case {
    std::string raw;
    bool keepLeadingBlanks;
    std::string expected;
  } cases[] = {
      {"JOE O'NEIL 3RD", false, "JOE O NEIL  RD"},
      {"1ST MATE", false, "ST MATE"},
      {"1ST MATE", true, " ST MATE"},
      {"  Bob SMITH  ", false, "B   SMITH  "},
      {"123-456", false, ""},
      {"123-456", true, "       "},
      {"\xC4Z@[", false, "Z  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    // '@' and '[' sit just outside A to Z, and 0xC4 falls outside it whether char is signed or
    // not, so all three become blanks; trailing blanks are never trimmed.
    EXPECT_EQ(CleanCallerName(c.raw, c.keepLeadingBlanks), c.expected);
  }
}

TEST(RowText, MissingSpeedShowsQuestionMarksAndKeepsTheColumns) {
  CallRecord call = SmithCall();
  call.connectSpeed.clear();
  RowTexts row = BuildRow(call, RowStyle{}, CallEnding::LoggedOff, "14:37");
  EXPECT_EQ(row.rowText.substr(62, 5), "???? ");
  EXPECT_EQ(row.rowText.substr(93, 5), "14:05");
  EXPECT_EQ(row.rowText.size(), 115u);
}

TEST(RowText, CountsFillTheirColumnAndWiderOnesAreWrittenWhole) {
  CallRecord call = SmithCall();
  call.activity.messages = 999;
  call.activity.uploads = 1234;
  call.activity.downloads = 7;
  RowTexts row = BuildRow(call, RowStyle{}, CallEnding::LoggedOff, "14:37");
  // 999 fills its three columns exactly, while 1234 is written whole, so the row grows by one byte
  // to 116.
  EXPECT_EQ(row.rowText.substr(67, 22), "@0B@999@0A@1234@0E@  7");
  EXPECT_EQ(row.rowText.size(), 116u);
}

TEST(RowText, ControlBytesAndAtSignsOfCityAndSpeedAreBlanksInTheBulletinOnly) {
  struct Case {
    std::string city;
    std::string speed;
    std::string bulletinCity;   // 22 bytes
    std::string bulletinSpeed;  // 5 bytes
  } cases[] = {
      {"\x1B[2J TOWN", "2400", " [2J TOWN" + Blanks(13), "2400 "},
      {"A\nB\rC\tD\x7F", "\x1B[0m", "A B C D " + Blanks(14), " [0m "},
      {"@0C@RED@PAUSE@", "@", " 0C RED PAUSE " + Blanks(8), "     "},
      {std::string("X\0Y", 3), "\x01\x1F", "X Y" + Blanks(19), "     "},
      {"\x80\xFF\x20~", "96\xC4", "\x80\xFF ~" + Blanks(18), "96\xC4  "},
  };
  // Bytes 128 to 255, the blank and '~' pass through unchanged; the case with the embedded NUL
  // needs an explicit length to keep it in the string.
  for (const Case& c : cases) {
    SCOPED_TRACE(ReadableBytes(c.city) + " / " + ReadableBytes(c.speed));
    CallRecord call = SmithCall();
    call.callerCity = c.city;
    call.connectSpeed = c.speed;
    RowTexts row = BuildRow(call, RowStyle{}, CallEnding::LoggedOff, "14:37");
    // The city starts at byte 36 and the speed at 62; each replacement is one byte for one, so the
    // row stays 115 bytes.
    EXPECT_EQ(ReadableBytes(row.rowText.substr(36, 22)), ReadableBytes(c.bulletinCity));
    EXPECT_EQ(ReadableBytes(row.rowText.substr(62, 5)), ReadableBytes(c.bulletinSpeed));
    EXPECT_EQ(row.rowText.size(), 115u);
    // The status screen shows what the log holds, as glyphs.
    EXPECT_EQ(ReadableBytes(row.rowScreenText.substr(22, c.city.size())), ReadableBytes(c.city));
    EXPECT_EQ(ReadableBytes(row.rowScreenText.substr(44, c.speed.size())), ReadableBytes(c.speed));
  }
}

}  // namespace
}  // namespace vesperton
