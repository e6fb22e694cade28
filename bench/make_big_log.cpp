// make_big_log OUT [--megabytes N]
// Writes a ten-year activity log of a multi-node board, about N million bytes (default 200), for
// the benchmark. Its days are those of bench/big_log.h.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/stop_error.h"
#include "bench/big_log.h"
#include "samples/sample_log.h"

namespace {

using vesperton::SampleLogOptions;

constexpr const char* kUsage =
    "usage: make_big_log OUT [--megabytes N]\n"
    "Writes a ten-year sample activity log of about N million bytes (default 200).\n";

// Number of calls in the one made-up day that BytesPerCall measures; the average per call is taken
// over all of them.
constexpr int kCallsToMeasure = 2000;

// Bytes one call takes on average with these options, from one long made-up day.
double BytesPerCall(SampleLogOptions options) {
  // Keeps only the first date, so the measurement covers a single day with every other option
  // unchanged.
  options.dates.resize(1);
  options.callsPerDay = kCallsToMeasure;
  double bytes = 0;
  vesperton::GenerateSampleLog(options,
                               [&bytes](vesperton::SampleLineKind, const std::string& line) {
                                 // Adds two bytes per line beyond its text, for the line ending.
                                 bytes += static_cast<double>(line.size() + 2);
                               });
  return bytes / kCallsToMeasure;
}

SampleLogOptions BigLogOptions(long megabytes) {
  SampleLogOptions options;
  options.dates = vesperton::DatesEndingOn(vesperton::kBigLogLastDay, vesperton::kBigLogDays);
  options.nodeCount = vesperton::kBigLogNodes;
  options.seed = 2024;
  // Example: if kBigLogDays were 3650, the default 200 megabytes would give about 54795 bytes a
  // day; at 300 bytes a call, that makes 182 calls a day.
  const double bytesPerDay = static_cast<double>(megabytes) * 1e6 / vesperton::kBigLogDays;
  // BytesPerCall runs only after the dates, node count and seed are set, so the day it measures
  // matches the real log. std::max keeps at least one call a day when the size is tiny.
  options.callsPerDay = std::max(1, static_cast<int>(bytesPerDay / BytesPerCall(options)));
  return options;
}

void Write(const std::string& path, long megabytes) {
  // Binary mode writes the line endings unchanged.
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) vesperton::StopOnErrno(errno, "open " + path);
  try {
    vesperton::WriteSampleLog(BigLogOptions(megabytes), out, path);
  } catch (...) {
    std::fclose(out);
    throw;
  }
  // Buffered bytes reach the disk at close, so a full disk may show up only here.
  if (std::fclose(out) != 0) vesperton::StopOnErrno(errno, "close " + path);
}

// Reads "OUT [--megabytes N]"; false on anything else.
bool ParseArguments(int argc, char** argv, std::string* path, long* megabytes) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    // "--megabytes" as the last word has no value, so it falls through to the final branch, where
    // its "--" prefix makes it rejected.
    if (word == "--megabytes" && i + 1 < argc) {
      char* end = nullptr;
      *megabytes = std::strtol(argv[++i], &end, 10);
      // The whole word must be digits in 1..100000. "12x", an empty word and "0" all fail here.
      if (*end != '\0' || *megabytes < 1 || *megabytes > 100000) return false;
    } else if (path->empty() && !word.starts_with("--")) {
      *path = word;
    } else {
      // A second path or an unknown option rejects the whole command line.
      return false;
    }
  }
  // A path is required, so "--megabytes 5" alone is a usage error.
  return !path->empty();
}

}  // namespace

int main(int argc, char** argv) {
  std::string path;
  long megabytes = 200;
  if (!ParseArguments(argc, argv, &path, &megabytes)) {
    std::fputs(kUsage, stderr);
    // Exit status 2 means a usage error and 1 means a stop while writing.
    return 2;
  }
  try {
    Write(path, megabytes);
  } catch (const vesperton::StopError& error) {
    std::fprintf(stderr, "make_big_log: %s (%s)\n", error.message().c_str(), error.place().c_str());
    return 1;
  }
  return 0;
}
