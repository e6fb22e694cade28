#include "platform/stop_signal.h"

#include <csignal>
#include <initializer_list>

#include "base/stop_request.h"

namespace vesperton {
namespace {

extern "C" void RecordStopSignal(int signalNumber) { RequestStop(signalNumber); }

}  // namespace

void InstallStopSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = RecordStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a sleep or a read returns early so the request is seen
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) sigaction(signalNumber, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace vesperton
