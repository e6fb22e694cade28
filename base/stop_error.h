#ifndef VESPERTON_BASE_STOP_ERROR_H_
#define VESPERTON_BASE_STOP_ERROR_H_

#include <stdexcept>
#include <string>
#include <system_error>

namespace vesperton {

// A failure that stops the program with one of its fixed messages ("Path not found",
// "Illegal function call", ...). Raised anywhere, caught once in the program's entry point,
// which prints "<message> in module <NAME> at address <place>".
class StopError : public std::runtime_error {
 public:
  StopError(std::string message, std::string place)
      : std::runtime_error(message + " at " + place),
        message_(std::move(message)),
        place_(std::move(place)) {}

  const std::string& message() const { return message_; }
  const std::string& place() const { return place_; }

 private:
  std::string message_;
  std::string place_;
};

inline constexpr const char* kIllegalFunctionCall = "Illegal function call";
// A symbolic link on the way to the bulletin that someone other than the user running the
// program or the owner of its directory made: it could lead the bulletin over any file.
inline constexpr const char* kUntrustedLink = "Link of another user not followed";
// The bulletin's name leads to the file the run reads.
inline constexpr const char* kBulletinIsTheLog = "Bulletin would replace ACTIVITY.LOG";

// The stop message for an errno value from a file operation. The one table of the system.
const char* StopMessageForErrno(int errorNumber);

// The same for an error of the file system interface (base/file_system.h): errno numbers of the
// generic category, and whatever the system's own category maps to them; anything else is a
// device error.
const char* StopMessageFor(std::error_code error);

// Raises the StopError for errorNumber or error; place names the operation and the file,
// for example "open BULL5.BBS".
[[noreturn]] void StopOnErrno(int errorNumber, const std::string& place);
[[noreturn]] void StopOn(std::error_code error, const std::string& place);

}  // namespace vesperton

#endif  // VESPERTON_BASE_STOP_ERROR_H_
