/*
 * Hands out standard input byte by byte from a buffer, and switches terminal modes through
 * terminal_restore. Unread bytes lie from begin_ up to end_; the read methods call Fill only when
 * the two meet.
 */
#include "platform/posix/posix_keyboard_device.h"

#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/posix_terminal_restore.h"

namespace dialsift {

PosixKeyboardDevice::PosixKeyboardDevice() : redirected_(isatty(STDIN_FILENO) == 0) {}

PosixKeyboardDevice::~PosixKeyboardDevice() {
  if (mode_ != KeyboardMode::kNormal) SetMode(KeyboardMode::kNormal);
}

int PosixKeyboardDevice::ReadByte() {
  if (begin_ == end_) {
    int status = Fill(-1);
    if (status != 0) return status;
  }
  // Without the cast, byte 0xE9 would come back negative instead of 233 where char is signed.
  return static_cast<unsigned char>(buffer_[begin_++]);
}

int PosixKeyboardDevice::ReadByteWithin(int milliseconds) {
  if (begin_ == end_) {
    int status = Fill(milliseconds);
    if (status != 0) return status;
  }
  return static_cast<unsigned char>(buffer_[begin_++]);
}

int PosixKeyboardDevice::Fill(int milliseconds) {
  // Emptied before reading, so after an end or a timeout the next call tries the input again.
  begin_ = end_ = 0;
  for (;;) {
    if (milliseconds >= 0) {
      pollfd wanted = {STDIN_FILENO, POLLIN, 0};
      int ready = poll(&wanted, 1, milliseconds);
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) return kTimedOut;
    }
    ssize_t n = read(STDIN_FILENO, buffer_, sizeof buffer_);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return kEnd;
    end_ = static_cast<size_t>(n);
    return 0;
  }
}

void PosixKeyboardDevice::DiscardTypeahead() {
  // Typed keys may wait in two places: this buffer and the terminal's own input queue.
  begin_ = end_ = 0;
  if (!redirected_) tcflush(STDIN_FILENO, TCIFLUSH);
}

void PosixKeyboardDevice::SetMode(KeyboardMode mode) {
  // Recorded even for redirected input, so Mode() reports what was asked for.
  mode_ = mode;
  if (redirected_ || !terminal_restore::Save(STDIN_FILENO)) return;
  terminal_restore::Apply(mode);
}

void PosixKeyboardDevice::Suspend() {
  if (!redirected_) terminal_restore::StopLikeCtrlZ();
}

void PosixKeyboardDevice::Pause(int milliseconds) {
  // 1500 ms becomes 1 s and 500000000 ns. An interrupted nanosleep stores the remainder in left,
  // so the loop sleeps only what remains.
  timespec left = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace dialsift
