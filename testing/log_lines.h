#ifndef VESPERTON_TESTING_LOG_LINES_H_
#define VESPERTON_TESTING_LOG_LINES_H_

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "base/file_system.h"
#include "log/line_reader.h"

namespace vesperton {

// A reader of the log at path asking for blockSize bytes a read.
inline LineReader OpenLogWithBlockSize(FileSystem& files, const std::string& path,
                                       std::size_t blockSize) {
  std::error_code error;
  std::unique_ptr<InputFile> file = files.OpenInput(path, &error);
  EXPECT_FALSE(error) << error.message();
  return LineReader(std::move(file), "ACTIVITY.LOG", blockSize);
}

// Every line left in reader.
inline std::vector<std::string> ReadAllLines(LineReader* reader) {
  std::vector<std::string> lines;
  std::string line;
  while (!reader->AtEnd()) {
    reader->ReadLine(&line);
    lines.push_back(line);
  }
  return lines;
}

}  // namespace vesperton

#endif  // VESPERTON_TESTING_LOG_LINES_H_
