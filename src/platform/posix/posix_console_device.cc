/*
 * Sends bytes to one descriptor and answers questions about the terminal behind it. The
 * constructor settles once whether there is a terminal, and that answer gates the size, screen and
 * resize queries. The resize notice and the reset bytes are kept in terminal_restore, shared by
 * the whole process.
 */
#include "platform/posix/posix_console_device.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/posix/posix_host_error.h"
#include "platform/posix/posix_terminal_restore.h"

namespace dialsift {

PosixConsoleDevice::PosixConsoleDevice(int fd) : fd_(fd), redirected_(isatty(fd) == 0) {
  if (!redirected_) terminal_restore::WatchResize();
}

void PosixConsoleDevice::Write(std::string_view bytes) {
  while (!bytes.empty() && !failed_) {
    ssize_t n = write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Later calls skip the loop, so write_error_ keeps the first failure. A result of 0 sets no
      // errno, hence EIO.
      failed_ = true;
      write_error_ = PosixHostError(n < 0 ? errno : EIO);
      break;
    }
    // After a short write of 3 bytes out of 10, the loop sends the other 7.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

bool PosixConsoleDevice::Size(int& columns, int& rows) const {
  winsize size = {};
  if (redirected_ || ioctl(fd_, TIOCGWINSZ, &size) != 0) return false;
  columns = size.ws_col;
  rows = size.ws_row;
  return columns > 0 && rows > 0;
}

bool PosixConsoleDevice::CanShowScreen() const {
  const char* term = std::getenv("TERM");
  return !redirected_ && term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

bool PosixConsoleDevice::TakeResize() { return !redirected_ && terminal_restore::TakeResize(); }

bool PosixConsoleDevice::NoColour() const {
  const char* no_colour = std::getenv("NO_COLOR");
  return no_colour != nullptr && *no_colour != '\0';
}

void PosixConsoleDevice::SetResetSequence(std::string_view bytes) {
  terminal_restore::SetScreenReset(bytes);
}

}  // namespace dialsift
