#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/change_watch.h"

namespace vesperton {
namespace {

// Looks again every second.
class PollingChangeWatch : public ChangeWatch {
 public:
  void Wait(std::chrono::milliseconds timeout) override {
    const auto wait =
        std::clamp(timeout, std::chrono::milliseconds(0), std::chrono::milliseconds(1000));

    std::this_thread::sleep_for(wait);
  }
};

}  // namespace

std::unique_ptr<ChangeWatch> NewChangeWatch(const std::string&) {
  return std::make_unique<PollingChangeWatch>();
}

}  // namespace vesperton
