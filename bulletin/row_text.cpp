#include "bulletin/row_text.h"

#include "bulletin/frame_text.h"
#include "textio/number_text.h"
#include "textio/text_ops.h"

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

std::string CountText(std::int64_t count) {
  std::string digits = Trimmed(count);
  if (digits.size() < kCountWidth) digits.insert(0, kCountWidth - digits.size(), ' ');
  return digits;
}

}  // namespace

std::string CleanCallerName(std::string_view raw, bool keepLeadingBlanks) {
  std::string name(raw);
  for (char& c : name) {
    if (c < 'A' || c > 'Z') c = ' ';
  }
  return keepLeadingBlanks ? name : std::string(TrimLeadingBlanks(name));
}

void BeginRowTexts(const CallRecord& call, const RowStyle& style, RowTexts* row) {
  std::string name = CleanCallerName(call.callerName, style.keepsLeadingBlanksOfName);
  std::string_view speed =
      call.connectSpeed.empty() ? std::string_view("????") : std::string_view(call.connectSpeed);

  row->rowScreenText.clear();
  AppendPadded(&row->rowScreenText, name, kNameWidth);
  AppendPadded(&row->rowScreenText, call.callerCity, kCityWidth);
  AppendPadded(&row->rowScreenText, speed, style.echoPadsSpeed ? kSpeedWidth : 0);

  row->rowText.clear();
  row->rowText += kFrameColour;
  row->rowText += kSide;
  row->rowText += ' ';
  row->rowText += kGreen;
  AppendPadded(&row->rowText, name, kNameWidth);
  row->rowText += kCyan;
  AppendPadded(&row->rowText, call.callerCity, kCityWidth);
  row->rowText += kWhite;
  AppendPadded(&row->rowText, speed, kSpeedWidth);
}

void AppendActivityTexts(const CallRecord& call, RowTexts* row) {
  std::string messages = CountText(call.messages);
  std::string uploads = CountText(call.uploads);
  std::string downloads = CountText(call.downloads);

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

void AppendRowEnding(RowEnding ending, std::string_view logoffTime, const RowStyle& style,
                     RowTexts* row) {
  std::string& text = row->rowText;
  std::string& echo = row->rowScreenText;
  switch (ending) {
    case RowEnding::LoggedOff:
      text += logoffTime;
      text += kFrameColour;
      text += "      ";
      text += kSide;
      echo += logoffTime;
      if (style.echoClosesFrame) {
        echo += "      ";
        echo += kSide;
      }
      break;
    case RowEnding::Dropped:
      text += logoffTime;
      text += kRed;
      text += "(d/c) ";
      AppendRightSide(&text);
      echo += logoffTime;
      echo += style.echoClosesFrame ? "(d/c) " : "(d/c)";
      if (style.echoClosesFrame) echo += kSide;
      break;
    case RowEnding::Unclosed:
      text += kRed;
      text += "(d/c)      ";
      AppendRightSide(&text);
      echo += style.echoClosesFrame ? "(d/c)      " : "(d/c)";
      if (style.echoClosesFrame) echo += kSide;
      break;
  }
}

}  // namespace vesperton
