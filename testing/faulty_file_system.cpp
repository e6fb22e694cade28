/*
 * Wraps another FileSystem so that each operation that can fail is first counted and put to a
 * hook, which can fail it before the wrapped system sees the call. The files it hands out are
 * wrappers too, and they report to the same object through Begin, so one numbering covers a whole
 * run. Calls with no error to give, such as Seek or WaitUntilReadable, pass straight through
 * uncounted. The wrapper must outlive those files, since they keep a reference to it.
 */
#include "testing/faulty_file_system.h"

#include <utility>

namespace vesperton {
namespace {

class FaultyInputFile : public InputFile {
 public:
  FaultyInputFile(std::unique_ptr<InputFile> real, FaultyFileSystem& files)
      : real_(std::move(real)), files_(files) {}

  // Size, identity, seeks and waits are neither counted nor failable.
  std::optional<std::uint64_t> SizeAtOpen() const override { return real_->SizeAtOpen(); }
  std::optional<FileIdentity> Identity() const override { return real_->Identity(); }
  std::error_code Seek(std::uint64_t offset) override { return real_->Seek(offset); }
  // A failed read reads nothing: the next one gets the bytes this one would have got.
  std::size_t Read(char* into, std::size_t size, std::error_code* error) override {
    // The assignment clears *error when the hook lets the read through; the real Read then sets
    // it.
    if ((*error = files_.Begin(FileOperation::Read))) return 0;
    return real_->Read(into, size, error);
  }
  bool WaitUntilReadable(std::chrono::milliseconds timeout) override {
    return real_->WaitUntilReadable(timeout);
  }
  std::error_code Close() override {
    // A failed close never reaches the real file.
    if (std::error_code error = files_.Begin(FileOperation::CloseInput)) return error;
    return real_->Close();
  }

 private:
  std::unique_ptr<InputFile> real_;
  FaultyFileSystem& files_;
};

class FaultyReplacementFile : public ReplacementFile {
 public:
  FaultyReplacementFile(std::unique_ptr<ReplacementFile> real, FaultyFileSystem& files)
      : real_(std::move(real)), files_(files) {}

  std::error_code Write(std::string_view bytes) override {
    return Pass(FileOperation::Write, [&] { return real_->Write(bytes); });
  }
  std::error_code Sync() override {
    return Pass(FileOperation::Sync, [&] { return real_->Sync(); });
  }
  std::error_code Commit() override {
    return Pass(FileOperation::Commit, [&] { return real_->Commit(); });
  }
  std::error_code Close() override {
    return Pass(FileOperation::CloseReplacement, [&] { return real_->Close(); });
  }
  std::error_code SyncDirectory() override {
    return Pass(FileOperation::SyncDirectory, [&] { return real_->SyncDirectory(); });
  }
  // A failed removal leaves the temporary file behind, as a real one would.
  std::error_code Remove() override {
    // Closing without removing leaves the temporary on disk, where LeftoverReplacements can find
    // it.
    if (std::error_code error = files_.Begin(FileOperation::RemoveTemporary)) {
      real_->Close();
      return error;
    }
    return real_->Remove();
  }

 private:
  template <typename Call>
  std::error_code Pass(FileOperation operation, Call call) {
    if (std::error_code error = files_.Begin(operation)) return error;
    return call();
  }

  std::unique_ptr<ReplacementFile> real_;
  FaultyFileSystem& files_;
};

}  // namespace

const char* NameOf(FileOperation operation) {
  switch (operation) {
    case FileOperation::OpenInput:
      return "open input";
    case FileOperation::Read:
      return "read";
    case FileOperation::CloseInput:
      return "close input";
    case FileOperation::ListLeftovers:
      return "list leftovers";
    case FileOperation::RemoveLeftover:
      return "remove leftover";
    case FileOperation::CreateTemporary:
      return "create temporary";
    case FileOperation::Write:
      return "write";
    case FileOperation::Sync:
      return "sync";
    case FileOperation::Commit:
      return "commit";
    case FileOperation::CloseReplacement:
      return "close replacement";
    case FileOperation::SyncDirectory:
      return "sync directory";
    case FileOperation::RemoveTemporary:
      return "remove temporary";
  }
  // Reached only for a value outside the enum.
  return "?";
}

FaultyFileSystem::FaultyFileSystem(FileSystem& real, Hook hook)
    : real_(real), hook_(std::move(hook)) {}

FaultyFileSystem::Hook FaultyFileSystem::FailAt(int number, std::errc error) {
  // Numbers start at 1, so FailAt(1, ...) fails the first operation; every other number passes.
  return [number, error](int at, FileOperation) {
    return at == number ? std::make_error_code(error) : std::error_code();
  };
}

std::vector<FileOperation> FaultyFileSystem::operations() const {
  // Returns a copy taken under the lock, so it stays valid while other threads add operations.
  MutexLock lock(&mutex_);
  return operations_;
}

std::error_code FaultyFileSystem::Begin(FileOperation operation) {
  MutexLock lock(&mutex_);
  // Recorded before the hook is asked, so the number passed counts this operation, and a failed
  // one still appears in operations().
  operations_.push_back(operation);
  // With no hook every operation succeeds.
  return hook_ ? hook_(static_cast<int>(operations_.size()), operation) : std::error_code();
}

std::unique_ptr<InputFile> FaultyFileSystem::OpenInput(const std::string& path,
                                                       std::error_code* error) {
  if ((*error = Begin(FileOperation::OpenInput))) return nullptr;
  std::unique_ptr<InputFile> real = real_.OpenInput(path, error);
  // When the real open fails, its error is returned and nothing is wrapped.
  if (*error) return nullptr;
  // Every later read and close of this file is numbered through this object's Begin.
  return std::make_unique<FaultyInputFile>(std::move(real), *this);
}

std::unique_ptr<ReplacementFile> FaultyFileSystem::BeginReplacement(const std::string& target,
                                                                    std::error_code* error) {
  if ((*error = Begin(FileOperation::CreateTemporary))) return nullptr;
  std::unique_ptr<ReplacementFile> real = real_.BeginReplacement(target, error);
  if (*error) return nullptr;
  return std::make_unique<FaultyReplacementFile>(std::move(real), *this);
}

std::vector<std::string> FaultyFileSystem::LeftoverReplacements(const std::string& target,
                                                                std::error_code* error) {
  // A failure here gives an empty list.
  if ((*error = Begin(FileOperation::ListLeftovers))) return {};
  return real_.LeftoverReplacements(target, error);
}

std::error_code FaultyFileSystem::RemoveLeftover(const std::string& path) {
  if (std::error_code error = Begin(FileOperation::RemoveLeftover)) return error;
  return real_.RemoveLeftover(path);
}

}  // namespace vesperton
