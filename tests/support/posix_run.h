// For the tests that run the built program on a POSIX host: shell quoting,
// a command's output, and a FIFO standing in for the listing, which holds the
// program in mid-scan for as long as the test does not read.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace dialsift {

// The text as one word of a POSIX shell.
inline std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// What the shell command writes on its standard output.
inline std::string CommandOutput(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// A FIFO at path (replacing what is there), opened for reading and, so that
// a read waits until the program writes, for writing too.
class ListingFifo {
 public:
  explicit ListingFifo(const std::filesystem::path& path) {
    std::filesystem::remove(path);
    if (mkfifo(path.c_str(), 0644) != 0) return;
    reader_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer_ = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (reader_ >= 0) fcntl(reader_, F_SETFL, fcntl(reader_, F_GETFL) & ~O_NONBLOCK);
  }
  ~ListingFifo() {
    if (writer_ >= 0) close(writer_);
    if (reader_ >= 0) close(reader_);
  }
  ListingFifo(const ListingFifo&) = delete;
  ListingFifo& operator=(const ListingFifo&) = delete;

  bool ok() const { return reader_ >= 0 && writer_ >= 0; }
  // Reads until at least size bytes have come; false when the program closed
  // the listing first, or wrote nothing for a minute (a program stopped or
  // hung: the test fails instead of waiting for ever).
  bool ReadAtLeast(size_t size) {
    while (bytes_.size() < size) {
      if (!ReadSome()) return false;
    }
    return true;
  }
  // Lets go of the test's own writing end and reads what the program still
  // writes, up to its end (or a minute without a byte).
  void ReadRest() {
    if (writer_ >= 0) close(writer_);
    writer_ = -1;
    while (ReadSome()) {
    }
  }
  const std::string& bytes() const { return bytes_; }

 private:
  bool ReadSome() {
    pollfd ready{reader_, POLLIN, 0};
    if (poll(&ready, 1, 60 * 1000) <= 0) return false;
    char buffer[65536];
    ssize_t n = read(reader_, buffer, sizeof buffer);
    if (n <= 0) return false;
    bytes_.append(buffer, static_cast<size_t>(n));
    return true;
  }

  int reader_ = -1;
  int writer_ = -1;
  std::string bytes_;
};

}  // namespace dialsift
