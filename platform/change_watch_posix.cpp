#include <time.h>

#include <algorithm>
#include <chrono>

#include "platform/change_watch.h"

namespace vesperton {
namespace {

// Looks again every second.
class PollingChangeWatch : public ChangeWatch {
 public:
  void Wait(std::chrono::milliseconds timeout) override {
    const auto wait =
        std::clamp(timeout, std::chrono::milliseconds(0), std::chrono::milliseconds(1000));
    const timespec request{static_cast<std::time_t>(wait.count() / 1000),
                           static_cast<long>(wait.count() % 1000) * 1'000'000L};
    nanosleep(&request, nullptr);
  }
};

}  // namespace

std::unique_ptr<ChangeWatch> NewChangeWatch(const std::string&) {
  return std::make_unique<PollingChangeWatch>();
}

}  // namespace vesperton
