/*
 * Collects bulletin bytes in a 64 KiB buffer and sends them to a ReplacementFile from the
 * FileSystem, so the old bulletin is replaced only by Commit. The constructor checks the path (NUL
 * bytes, trusted links, not the log), removes leftover temporary files, then opens the
 * replacement. Write fills the buffer and flushes it when it would overflow. Commit flushes, syncs
 * and commits, then closes and syncs the directory. Failures before the rename go through Fail,
 * which drops the temporary file first. Once file_ is null, every later Write or Commit stops with
 * kIllegalFunctionCall.
 */
#include "bulletin/bulletin_writer.h"

#include <utility>

#include "base/stop_error.h"

namespace vesperton {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr const char* kClose = "close ";

}  // namespace

BulletinWriter::BulletinWriter(FileSystem& files, const std::string& path,
                               const std::string& shownName, const std::string& log)
    : files_(files), shownName_(shownName) {
  const std::string place = "open " + shownName_;
  // A NUL byte is rejected before any file-system call is made.
  if (path.find('\0') != std::string::npos) throw StopError("Bad file name", place);
  const std::string target = TrustedTarget(path, log, place);
  RemoveLeftovers(target);
  std::error_code error;
  file_ = files_.BeginReplacement(target, &error);
  // A missing directory and a plain file used as a directory both stop as "Path not found".
  if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
    throw StopError("Path not found", place);
  }
  // Any other open error stops with its own message.
  if (error) StopOn(error, place);
  buffer_.reserve(kBufferSize);
}

BulletinWriter::~BulletinWriter() { Abandon(); }

std::string BulletinWriter::TrustedTarget(const std::string& path, const std::string& log,
                                          const std::string& place) {
  std::string refusedLink;
  std::error_code error;
  std::string target = files_.FollowTrustedLinks(path, &refusedLink, &error);
  if (!refusedLink.empty()) throw StopError(kUntrustedLink, "follow " + refusedLink);
  if (error) StopOn(error, place);
  // The target is compared with the log only when a log is given.
  if (!log.empty() && files_.SameFile(target, log)) throw StopError(kBulletinIsTheLog, place);
  return target;
}

void BulletinWriter::RemoveLeftovers(const std::string& path) {
  // Housekeeping: what cannot be removed now, because the directory cannot be read or another
  // run holds the file, the next run removes.
  std::error_code ignored;
  for (const std::string& leftover : files_.LeftoverReplacements(path, &ignored)) {
    (void)files_.RemoveLeftover(leftover);
  }
}

void BulletinWriter::Write(std::string_view piece) {
  RequireOpen("write ");
  // Example: a buffer holding 60000 bytes plus a 10000-byte piece is flushed first, then the piece
  // is buffered. A piece of 65536 bytes or more is written directly after the flush, so order is
  // kept.
  if (buffer_.size() + piece.size() > kBufferSize) {
    Flush("write ");
    if (piece.size() >= kBufferSize) {
      WriteOut(piece, "write ");
      return;
    }
  }
  buffer_.append(piece);
}

void BulletinWriter::EndLine() { Write("\r\n"); }

void BulletinWriter::WriteLine(std::string_view line) {
  Write(line);
  EndLine();
}

void BulletinWriter::Commit() {
  RequireOpen(kClose);
  Flush(kClose);
  // Syncing comes before the commit, so the file that takes the old bulletin's place already has
  // its bytes on disk.
  if (std::error_code error = file_->Sync()) Fail(error, kClose);
  if (std::error_code error = file_->Commit()) Fail(error, kClose);
  // The new bulletin is in place and complete: what fails from here on is reported, but there
  // is nothing left to drop.
  const std::unique_ptr<ReplacementFile> committed = std::move(file_);
  buffer_.clear();
  // StopOn is used here rather than Fail: after the rename there is no temporary file to drop.
  if (std::error_code error = committed->Close()) StopOn(error, kClose + shownName_);
  if (std::error_code error = committed->SyncDirectory()) StopOn(error, kClose + shownName_);
}

void BulletinWriter::Abandon() noexcept {
  // The result of Remove is ignored so that Abandon stays noexcept. A file that cannot be removed
  // is cleared by the next writer's RemoveLeftovers.
  if (file_ != nullptr) (void)file_->Remove();
  file_.reset();
  buffer_.clear();
}

void BulletinWriter::RequireOpen(const char* operation) const {
  if (file_ == nullptr) throw StopError(kIllegalFunctionCall, operation + shownName_);
}

void BulletinWriter::Flush(const char* operation) {
  WriteOut(buffer_, operation);
  buffer_.clear();
}

void BulletinWriter::WriteOut(std::string_view bytes, const char* operation) {
  // Empty bytes make no write call, as with Commit on an empty buffer.
  if (bytes.empty()) return;
  if (std::error_code error = file_->Write(bytes)) Fail(error, operation);
}

void BulletinWriter::Fail(std::error_code error, const char* operation) {
  // Abandon runs first, so the temporary file is gone and file_ is null before the stop
  // propagates.
  Abandon();
  StopOn(error, operation + shownName_);
}

void ReplaceWholeFile(FileSystem& files, const std::string& path, std::string_view contents,
                      const std::string& log) {
  // The path serves as the shown name too, so stop places name the path as given.
  BulletinWriter output(files, path, path, log);
  output.Write(contents);
  output.Commit();
}

}  // namespace vesperton
