#include "export/ansi_export.h"

#include <cstdio>

#include "export/bulletin_cells.h"

namespace vesperton {
namespace {

constexpr std::size_t kSauceSize = 128;
constexpr char kEndOfFile = '\x1A';
constexpr std::string_view kReset = "\x1b[0m";

// PC colour number to ANSI colour number: the two palettes order blue and red the other way.
constexpr int kAnsiColourOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A byte another board's bulletin may hold that would drive the terminal showing the file:
// a control code (below 0x20) or DEL. The ANSI file carries "?" in its place.
char Shown(std::uint8_t byte) {
  return byte < 0x20 || byte == 0x7F ? '?' : static_cast<char>(byte);
}

// A character field: the text cut to `width`, control bytes shown as "?", blanks after it.
void AppendField(std::string_view text, std::size_t width, std::string* out) {
  const std::string_view kept = text.substr(0, width);
  for (char c : kept) out->push_back(Shown(static_cast<std::uint8_t>(c)));
  out->append(width - kept.size(), ' ');
}

void AppendLittleEndian(std::uint32_t value, int bytes, std::string* out) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::string SauceRecord(const SauceFields& fields, std::uint32_t fileSize, std::uint16_t width,
                        std::uint16_t lines) {
  std::string record = "SAUCE00";
  AppendField(fields.title, 35, &record);
  AppendField(fields.author, 20, &record);
  AppendField(fields.group, 20, &record);
  char date[16];
  std::snprintf(date, sizeof date, "%04d%02d%02d", fields.date.year % 10000, fields.date.month,
                fields.date.day);
  AppendField(date, 8, &record);
  AppendLittleEndian(fileSize, 4, &record);
  record.push_back(1);  // data type: character
  record.push_back(1);  // file type: ANSi
  AppendLittleEndian(width, 2, &record);
  AppendLittleEndian(lines, 2, &record);
  AppendLittleEndian(0, 2, &record);
  AppendLittleEndian(0, 2, &record);
  record.push_back(0);  // comment lines
  record.push_back(0);  // flags: iCE colours off, legacy letter spacing and aspect
  const std::string_view font = "IBM VGA";
  record.append(font);
  record.append(22 - font.size(), '\0');
  return record;
}

std::string AnsiSgr(std::uint8_t attribute) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  std::string sgr = "\x1b[0";
  if (foreground >= 8) sgr += ";1";
  if ((attribute & 0x80) != 0) sgr += ";5";
  sgr += ";3" + std::to_string(kAnsiColourOfPc[foreground & 0x07]);
  sgr += ";4" + std::to_string(kAnsiColourOfPc[background]) + "m";
  return sgr;
}

std::string ExportAnsi(std::string_view bulletin, const SauceFields& sauce) {
  std::string out;
  out.reserve(bulletin.size() + bulletin.size() / 4 + kSauceSize);
  std::size_t at = 0;
  while (at < bulletin.size()) {
    const std::string_view rest = bulletin.substr(at);
    const auto byte = static_cast<std::uint8_t>(rest[0]);
    if (const int code = HostColourCodeAt(rest); code >= 0) {
      out += AnsiSgr(static_cast<std::uint8_t>(code));
      at += 4;
    } else if (rest.starts_with(kPauseCode)) {
      at += kPauseCode.size();
    } else if (rest.starts_with("\r\n") || byte == '\n') {
      out += "\r\n";
      at += byte == '\n' ? 1 : 2;
    } else {
      out.push_back(Shown(byte));
      at += 1;
    }
  }
  out += kReset;
  const std::size_t lines = ReadBulletinCells(bulletin).size();
  const std::uint32_t bodySize = static_cast<std::uint32_t>(out.size());
  out.push_back(kEndOfFile);
  out +=
      SauceRecord(sauce, bodySize, 80, static_cast<std::uint16_t>(lines > 65535 ? 65535 : lines));
  return out;
}

}  // namespace vesperton
