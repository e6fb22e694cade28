#include "bulletin/row_text.h"

#include "bulletin/frame_text.h"
#include "text/number_text.h"
#include "text/text_ops.h"

namespace vesperton {
namespace {

constexpr std::size_t kNameWidth = 22;
constexpr std::size_t kCityWidth = 22;
constexpr std::size_t kSpeedWidth = 5;
constexpr std::size_t kCountWidth = 3;

void AppendPadded(std::string* out, std::string_view text, std::size_t width) {
  *out += text;
  if (text.size() < width) out->append(width - text.size(), ' ');
}

// A caller's own text as the bulletin may carry it: every control byte (below 32, and 127) and
// every "@" becomes a blank, so that no escape sequence, line end or host code ("@0C@",
// "@PAUSE@") that a caller registered reaches those who read the bulletin. Bytes 128 to 255 stay.
void AppendPaddedBlankingControlBytes(std::string* out, std::string_view text, std::size_t width) {
  const std::size_t start = out->size();
  AppendPadded(out, text, width);
  for (std::size_t i = start; i < start + text.size(); ++i) {
    const auto byte = static_cast<unsigned char>((*out)[i]);
    if (byte < 32 || byte == 127 || byte == '@') (*out)[i] = ' ';
  }
}

std::string CountText(std::int64_t count) {
  std::string digits = Trimmed(count);
  if (digits.size() < kCountWidth) digits.insert(0, kCountWidth - digits.size(), ' ');
  return digits;
}

// Frame side, cleaned name, city and speed. The screen shows the city and the speed as taken.
void AppendCaller(const CallRecord& call, const RowStyle& style, RowTexts* row) {
  std::string name = CleanCallerName(call.callerName, style.keepsLeadingBlanksOfName);
  const std::string_view speed = SpeedText(call);

  AppendPadded(&row->rowScreenText, name, kNameWidth);
  AppendPadded(&row->rowScreenText, call.callerCity, kCityWidth);
  AppendPadded(&row->rowScreenText, speed, style.echoPadsSpeed ? kSpeedWidth : 0);

  row->rowText += kFrameColour;
  row->rowText += kSide;
  row->rowText += ' ';
  row->rowText += kGreen;
  AppendPadded(&row->rowText, name, kNameWidth);
  row->rowText += kCyan;
  AppendPaddedBlankingControlBytes(&row->rowText, call.callerCity, kCityWidth);
  row->rowText += kWhite;
  AppendPaddedBlankingControlBytes(&row->rowText, speed, kSpeedWidth);
}

// The three counts and the logon time.
void AppendActivity(const CallRecord& call, RowTexts* row) {
  std::string messages = CountText(call.activity.messages);
  std::string uploads = CountText(call.activity.uploads);
  std::string downloads = CountText(call.activity.downloads);

  row->rowScreenText += messages;
  row->rowScreenText += uploads;
  row->rowScreenText += downloads;
  row->rowScreenText += ' ';
  row->rowScreenText += call.logonTime;
  row->rowScreenText += ' ';

  row->rowText += kCyan;
  row->rowText += messages;
  row->rowText += kGreen;
  row->rowText += uploads;
  row->rowText += kYellow;
  row->rowText += downloads;
  row->rowText += kWhite;
  row->rowText += ' ';
  row->rowText += call.logonTime;
  row->rowText += ' ';
}

// The logoff time (not for Unclosed), the "(d/c)" mark where due, and the right side.
void AppendEnding(const CallRecord& call, const RowStyle& style, RowTexts* row) {
  std::string& text = row->rowText;
  std::string& echo = row->rowScreenText;
  switch (call.ending) {
    case CallEnding::LoggedOff:
      text += call.logoffTime;
      text += kFrameColour;
      text += "      ";
      text += kSide;
      echo += call.logoffTime;
      if (style.echoClosesFrame) {
        echo += "      ";
        echo += kSide;
      }
      break;
    case CallEnding::Dropped:
      text += call.logoffTime;
      text += kRed;
      text += "(d/c) ";
      AppendRightSide(&text);
      echo += call.logoffTime;
      echo += style.echoClosesFrame ? "(d/c) " : "(d/c)";
      if (style.echoClosesFrame) echo += kSide;
      break;
    case CallEnding::Unclosed:
      text += kRed;
      text += "(d/c)      ";
      AppendRightSide(&text);
      echo += style.echoClosesFrame ? "(d/c)      " : "(d/c)";
      if (style.echoClosesFrame) echo += kSide;
      break;
  }
}

}  // namespace

std::string CleanCallerName(std::string_view raw, bool keepLeadingBlanks) {
  std::string name(raw);
  for (char& c : name) {
    if (c < 'A' || c > 'Z') c = ' ';
  }
  return keepLeadingBlanks ? name : std::string(TrimLeadingBlanks(name));
}

std::string_view SpeedText(const CallRecord& call) {
  return call.connectSpeed.empty() ? std::string_view("????") : std::string_view(call.connectSpeed);
}

void MakeRowTexts(const CallRecord& call, const RowStyle& style, RowTexts* row) {
  row->rowText.clear();
  row->rowScreenText.clear();
  AppendCaller(call, style, row);
  AppendActivity(call, row);
  AppendEnding(call, style, row);
}

}  // namespace vesperton
