/*
 * Writes to standard output until the first failure, after which further output is dropped, and
 * reports a size only when that output is a terminal.
 */
#include "platform/posix_console_device.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/posix_terminal_restore.h"

namespace dialsift {

PosixConsoleDevice::PosixConsoleDevice() : redirected_(isatty(STDOUT_FILENO) == 0) {}

void PosixConsoleDevice::Write(std::string_view bytes) {
  while (!bytes.empty() && !failed_) {
    ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
    // The interrupted call took no bytes, so the same ones are tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      break;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

bool PosixConsoleDevice::Size(int& columns, int& rows) const {
  winsize size = {};
  if (redirected_ || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return false;
  columns = size.ws_col;
  rows = size.ws_row;
  // A terminal may report 0 by 0; both arguments are then already overwritten although the result
  // is false.
  return columns > 0 && rows > 0;
}

std::string PosixConsoleDevice::TermName() const {
  const char* term = std::getenv("TERM");
  return term ? term : "";
}

void PosixConsoleDevice::SetResetSequence(std::string_view bytes) {
  terminal_restore::SetScreenReset(bytes);
}

}  // namespace dialsift
