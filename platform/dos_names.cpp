/*
 * Matches DOS names on a case-sensitive disk. FindEntryIgnoringCase scans one directory listing
 * for a name that is equal apart from letter case, and ResolvePathIgnoringCase feeds it one path
 * component at a time. MatchesDosPattern compares a name against a pattern with "*" and "?".
 * Letter folding is ASCII only, so bytes above 127 must match exactly.
 */
#include "platform/dos_names.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace vesperton {

namespace {

// Only A-Z fold; every other byte, including those above 127, compares as it is.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(char a, char b) { return AsciiLower(a) == AsciiLower(b); }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes are compared first, so std::equal never reads past the end of b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameIgnoringCase);
}

// "", "." and ".." name no entry to look up: they are kept as written.
bool IsPlainComponent(std::string_view component) {
  return !component.empty() && component != "." && component != "..";
}

}  // namespace

std::optional<std::string> FindEntryIgnoringCase(const std::string& directory,
                                                 std::string_view name) {
  namespace fs = std::filesystem;
  std::error_code error;
  std::optional<std::string> found;
  // A listing error (a missing directory, a file in place of one) ends the loop with nothing
  // found, so the result is nullopt rather than an exception.
  for (fs::directory_iterator it(directory.empty() ? "." : directory, error);
       !error && it != fs::directory_iterator(); it.increment(error)) {
    const std::string entry_name = it->path().filename().string();
    if (entry_name == name) return entry_name;
    // Of several names differing only in case, take the least so the choice does not depend
    // on the order the disk lists them in.
    if (EqualsIgnoringCase(entry_name, name) && (!found || entry_name < *found)) {
      found = entry_name;
    }
  }
  return found;
}

// For "bbs/bull5.BBS", "bbs" is found as "BBS", then "bull5.BBS" is looked up inside "BBS". Once a
// component is missing, exists stays false and every later component is copied untouched. A
// leading "/" gives an empty first component, so resolved becomes "/" and the next lookup lists
// the root.
std::string ResolvePathIgnoringCase(const std::string& path) {
  std::string resolved;
  bool exists = true;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = path.find('/', start);
    const std::string_view component =
        std::string_view(path).substr(start, slash == std::string::npos ? slash : slash - start);
    std::optional<std::string> entry;
    if (exists && IsPlainComponent(component)) {
      entry = FindEntryIgnoringCase(resolved, component);
      exists = entry.has_value();
    }
    resolved += entry ? *entry : std::string(component);
    if (slash == std::string::npos) return resolved;
    resolved += '/';
    start = slash + 1;
  }
}

// For "B*.BBS" against "bull5.bbs": "B" matches "b", the star is recorded at name position 1, "."
// fails on "u", so the star takes one more character and the match retries, until the star covers
// "ull5". An empty name matches only a pattern of stars or nothing.
bool MatchesDosPattern(std::string_view pattern, std::string_view name) {
  // Greedy scan; on a mismatch the last "*" takes one more character.
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::string_view::npos;
  std::size_t star_n = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_n = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || SameIgnoringCase(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++star_n;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace vesperton
