// The order of a run, from the parameters to the summary.
#pragma once

namespace dialsift {

class ErrorStop;
struct RunState;

// Runs once and gives the exit status: 0 after a complete run, the usage
// screen or Ctrl-C at a prompt. Errors that end the run are thrown as
// ErrorStop; memory that cannot be had is the stop "Out of memory".
int Run(RunState& state);

// The error stop: a line end, "<message> in module DIALSIFT at address
// SSSS:OOOO", a line end, every open file closed with what was written kept,
// the key wait when nothing is redirected, then the cause on standard error.
// Gives the exit status 255. A run interrupted by a signal only closes its
// files (the dialing directory without its header) and gives 128 + the
// signal's number. Either way, files written unlocked are noted last.
int EndWithErrorStop(RunState& state, const ErrorStop& stop);

}  // namespace dialsift
