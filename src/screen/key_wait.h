// The error stop's wait for a key, shared by the keyboards of a terminal.
#pragma once

namespace dialsift {

class Console;
class KeyboardDevice;

// How long the message stands before keys count.
inline constexpr int kKeyWaitPauseMs = 500;

// A line end, "Hit any key to return to system", a short pause, typed-ahead
// keys discarded, one key awaited without echo (the end of the input ends the
// wait too), a line end.
void WaitForKeyPress(Console& console, KeyboardDevice& device);

}  // namespace dialsift
