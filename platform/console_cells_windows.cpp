#include "platform/console_cells_windows.h"

#include <algorithm>

namespace vesperton {
namespace {

// ANSI colour number to PC colour number: the two palettes order blue and red the other way.
constexpr std::uint16_t kPcColourOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr std::uint16_t kForegroundBits = 0x0F;
constexpr std::uint16_t kBackgroundBits = 0x70;
constexpr int kMostParameters = 16;

// The length of the UTF-8 sequence a lead byte starts; 0 for a byte that starts none.
int Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

ConsoleCells::ConsoleCells(int rows, int columns, std::uint16_t plainAttribute)
    : rows_(0), columns_(0), plainAttribute_(plainAttribute), attribute_(plainAttribute) {
  Resize(rows, columns);
}

void ConsoleCells::Resize(int rows, int columns) {
  rows_ = std::max(rows, 1);
  columns_ = std::max(columns, 1);
  cells_.assign(static_cast<std::size_t>(rows_ * columns_), ConsoleCell{u' ', plainAttribute_});
  cursorRow_ = 1;
  cursorColumn_ = 1;
  changed_ = {1, rows_};
}

ConsoleCells::RowSpan ConsoleCells::TakeChangedRows() {
  const RowSpan changed = changed_;
  changed_ = RowSpan{};
  return changed;
}

void ConsoleCells::Apply(std::string_view frame) {
  const char* at = frame.data();
  const char* const end = at + frame.size();
  while (at < end) {
    const auto lead = static_cast<unsigned char>(*at);
    if (lead == 0x1B) {
      at = ApplyEscape(at + 1, end);
      continue;
    }
    if (lead < 0x20 || lead == 0x7F) {  // the display sends no control codes; nothing to show
      ++at;
      continue;
    }
    const int length = Utf8Length(lead);
    if (length == 0 || end - at < length) {
      Put(u'?');
      ++at;
      continue;
    }
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    bool valid = true;
    for (int i = 1; i < length; ++i) {
      const auto next = static_cast<unsigned char>(at[i]);
      valid = valid && (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    // Every glyph of code page 437 is one UTF-16 unit; anything beyond shows as '?'.
    Put(valid && code <= 0xFFFF && (code < 0xD800 || code > 0xDFFF) ? static_cast<char16_t>(code)
                                                                     : u'?');
    at += valid ? length : 1;
  }
}

const char* ConsoleCells::ApplyEscape(const char* at, const char* end) {
  if (at == end) return end;
  if (*at != '[') return at + 1;  // a two-byte escape: none means anything here
  ++at;
  const bool isPrivate = at < end && *at == '?';
  int parameters[kMostParameters] = {};
  int count = 1;
  for (; at < end; ++at) {
    const char c = *at;
    if (c >= '0' && c <= '9') {
      int& parameter = parameters[count - 1];
      parameter = std::min(parameter * 10 + (c - '0'), 9999);
    } else if (c == ';') {
      if (count < kMostParameters) parameters[count++] = 0;
    } else if (c >= 0x40 && c <= 0x7E) {
      break;  // the final byte
    } else if (c < 0x20 || c > 0x3F) {
      return at;  // not a sequence after all: show what follows
    }
    // '?' and the other parameter and intermediate bytes are taken and ignored.
  }
  if (at == end) return end;
  const char final = *at++;
  if (isPrivate) return at;
  switch (final) {
    case 'H':
    case 'f':
      cursorRow_ = std::clamp(parameters[0], 1, rows_);
      cursorColumn_ = std::clamp(count > 1 ? parameters[1] : 1, 1, columns_);
      break;
    case 'm':
      ApplySgr(parameters, count);
      break;
    case 'J':
      if (parameters[0] == 2) Clear();
      break;
    default:
      break;
  }
  return at;
}

void ConsoleCells::ApplySgr(const int* parameters, int count) {
  for (int i = 0; i < count; ++i) {
    const int p = parameters[i];
    if (p == 0) {
      attribute_ = plainAttribute_;
    } else if (p >= 30 && p <= 37) {
      attribute_ = static_cast<std::uint16_t>((attribute_ & ~kForegroundBits) | kPcColourOfAnsi[p - 30]);
    } else if (p >= 90 && p <= 97) {
      attribute_ = static_cast<std::uint16_t>((attribute_ & ~kForegroundBits) | 0x08 |
                                              kPcColourOfAnsi[p - 90]);
    } else if (p >= 40 && p <= 47) {
      attribute_ = static_cast<std::uint16_t>((attribute_ & ~kBackgroundBits) |
                                              (kPcColourOfAnsi[p - 40] << 4));
    } else if (p == 39) {
      attribute_ = static_cast<std::uint16_t>((attribute_ & ~kForegroundBits) |
                                              (plainAttribute_ & kForegroundBits));
    } else if (p == 49) {
      attribute_ = static_cast<std::uint16_t>((attribute_ & ~kBackgroundBits) |
                                              (plainAttribute_ & kBackgroundBits));
    }
    // 5 (blink) and the rest: the console has no attribute for them.
  }
}

void ConsoleCells::Put(char16_t character) {
  cells_[static_cast<std::size_t>((cursorRow_ - 1) * columns_ + (cursorColumn_ - 1))] =
      ConsoleCell{character, attribute_};
  MarkChanged(cursorRow_);
  if (cursorColumn_ < columns_) ++cursorColumn_;
}

void ConsoleCells::Clear() {
  std::fill(cells_.begin(), cells_.end(), ConsoleCell{u' ', attribute_});
  changed_ = {1, rows_};
}

void ConsoleCells::MarkChanged(int row) {
  if (changed_.first > changed_.last) {
    changed_ = {row, row};
    return;
  }
  changed_.first = std::min(changed_.first, row);
  changed_.last = std::max(changed_.last, row);
}

}  // namespace vesperton
