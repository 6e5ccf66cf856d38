// The signals that ask the program to end (SIGHUP, SIGINT,
// SIGQUIT, SIGTERM). While the listing is being written they are only
// recorded, so that the run can write out what it found before it ends.
#pragma once

#include <atomic>

namespace dialsift {

class StopSignals {
 public:
  virtual ~StopSignals() = default;
  // From now on a stop signal is recorded instead of ending the program.
  virtual void Hold() = 0;
  // A stop signal ends the program at once again; one recorded meanwhile
  // stays pending.
  virtual void Release() = 0;
  // The recorded signal's number, 0 when none. Cheap: the scan calls it for
  // every buffer it reads.
  virtual int Pending() const = 0;
};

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
