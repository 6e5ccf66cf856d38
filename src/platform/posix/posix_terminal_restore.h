// Puts a terminal back the way the program found it on every way out: a
// normal return, exit(), and the signals that end or stop the program
// (SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGABRT: restore, then die of the same
// signal; SIGTSTP: restore and stop, SIGCONT: take the program's mode again
// and have the screen drawn afresh).
// While stop signals are held, SIGHUP, SIGINT, SIGQUIT and
// SIGTERM are only recorded; the program ends of the first of them later,
// whatever number of them follow.
#pragma once

#include <string_view>

#include "platform/keyboard_device.h"

namespace dialsift::terminal_restore {

// Remembers the modes of the terminal on fd (the first call only) and installs
// the handlers. False when fd is not a terminal.
bool Save(int fd);
// Gives the saved terminal one of the modes.
void Apply(KeyboardMode mode);
// Installs the signal handlers (once), whether or not a terminal was saved.
void InstallHandlers();
// Starts or ends the holding of the stop signals.
void HoldStopSignals(bool hold);
// The first stop signal recorded while holding; 0 when none.
int PendingStopSignal();
// Around a host call that may wait (an open, a read): a stop signal recorded
// meanwhile, on whatever thread it arrives, ends the call with EINTR, so the
// run can take the stop path. BeginWait gives false when a stop is pending
// already (the call is not to be made); EndWait follows every BeginWait.
bool BeginWait();
void EndWait();
// Restores the terminal and writes the screen reset, then ends the program
// of the signal with its default action.
[[noreturn]] void EndBySignal(int signal_number);
// Catches SIGWINCH (once): a resize is noticed by TakeResize.
void WatchResize();
// True once after the terminal was resized or the program was continued after
// a stop: read the size again and draw the screen in full.
bool TakeResize();
// Stops the program's job as Ctrl-Z at the terminal does (the terminal is
// restored meanwhile); returns once the job is continued.
void StopLikeCtrlZ();
// Bytes written to the standard output when a signal ends the program (at
// most 63 bytes are kept); installs the handlers.
void SetScreenReset(std::string_view bytes);

}  // namespace dialsift::terminal_restore
