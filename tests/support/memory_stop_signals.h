// Stop signals for the tests: set by the test, or arriving after a number of polls.
#pragma once

#include <atomic>

#include "platform/stop_signals.h"

namespace dialsift {

// Records holding; a test sets the signal, or lets it arrive at the poll
// after a given number of polls.
class MemoryStopSignals : public StopSignals {
 public:
  void Hold() override { holding = true; }
  void Release() override { holding = false; }
  int Pending() const override {
    if (holding && signal_number == 0 && ++polls > arrive_after_polls) {
      signal_number = arrive_signal;
    }
    return signal_number;
  }

  bool holding = false;
  // Atomic: parallel scan workers poll from their own threads.
  mutable std::atomic<int> signal_number = 0;
  int arrive_signal = 0;               // the signal that arrives while holding
  int arrive_after_polls = 0;          // after this many polls
  mutable std::atomic<int> polls = 0;  // polls while holding, up to the signal
};

}  // namespace dialsift
