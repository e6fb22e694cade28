/*
 * Helpers for tests that work on real files: writing and reading whole files in binary mode, and
 * listing a directory's entry names in sorted order.
 */
#ifndef VESPERTON_TESTING_FILE_BYTES_H_
#define VESPERTON_TESTING_FILE_BYTES_H_

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vesperton {

// Files of a test's scratch directory, byte for byte.
inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
  // Any existing file is truncated; the stream is a temporary, so it is flushed and closed at the
  // end of this statement.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The names in directory, sorted.
inline std::vector<std::string> SortedEntries(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace vesperton

#endif  // VESPERTON_TESTING_FILE_BYTES_H_
