// The signals that ask the program to end (SIGHUP, SIGINT,
// SIGQUIT, SIGTERM). While the listing is being written they are only
// recorded, so that the run can write out what it found before it ends.
#pragma once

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

}  // namespace dialsift
