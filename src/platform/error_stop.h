// The one exception that ends a run early: the system's message and the code
// address of the place that stopped. Thrown where the run must stop, caught once
// in main, which reports "<message> in module DIALSIFT at address SSSS:OOOO".
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "platform/host_error_kind.h"

namespace dialsift {

// A code location written as SSSS:OOOO. Each stopping place names itself with
// a short constant text; the address is derived from that text, so it is the
// same in every build and every run.
struct CodeAddress {
  uint16_t segment = 0;
  uint16_t offset = 0;

  static constexpr CodeAddress Named(std::string_view place) {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (char c : place) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 16777619u;
    }
    return CodeAddress{static_cast<uint16_t>(hash >> 16), static_cast<uint16_t>(hash)};
  }

  // Four upper-case hex digits, a colon and four more.
  std::string Text() const;
};

// The messages of the error stop, as the system writes them.
namespace msg {
inline constexpr std::string_view kIllegalFunctionCall = "Illegal function call";
inline constexpr std::string_view kOverflow = "Overflow";
inline constexpr std::string_view kBadFileName = "Bad file name";
inline constexpr std::string_view kFileNotFound = "File not found";
inline constexpr std::string_view kPathNotFound = "Path not found";
inline constexpr std::string_view kAccessError = "Path/File access error";
inline constexpr std::string_view kPermissionDenied = "Permission denied";
inline constexpr std::string_view kTooManyFiles = "Too many files";
inline constexpr std::string_view kFileAlreadyOpen = "File already open";
inline constexpr std::string_view kFileAlreadyExists = "File already exists";
inline constexpr std::string_view kDeviceUnavailable = "Device unavailable";
inline constexpr std::string_view kDiskFull = "Disk full";
inline constexpr std::string_view kInputPastEnd = "Input past end of file";
inline constexpr std::string_view kDiskNotReady = "Disk not ready";
inline constexpr std::string_view kDiskMediaError = "Disk-media error";
inline constexpr std::string_view kDeviceIoError = "Device I/O error";
inline constexpr std::string_view kUnprintable = "Unprintable error";
inline constexpr std::string_view kLineTooLong = "Line too long";
inline constexpr std::string_view kTooManyExchanges = "Too many exchanges";
inline constexpr std::string_view kConfigTooLong = "Configuration file too long";
inline constexpr std::string_view kOutOfMemory = "Out of memory";
}  // namespace msg

class ErrorStop : public std::exception {
 public:
  ErrorStop(std::string_view message, CodeAddress at) : message_(message), address_(at) {}
  // A stop that concerns a file: its name as given or as listed, and the
  // host error behind the message (none when the host gave none).
  ErrorStop(std::string_view message, CodeAddress at, std::string_view file,
            HostError host_error = {})
      : message_(message), address_(at), file_(file), host_error_(host_error) {}
  // The end of a run that a signal (SIGINT, SIGTERM, ...) asked for while the
  // listing was being written: no message and no report line.
  static ErrorStop Interrupted(int signal_number, CodeAddress at) {
    ErrorStop stop({}, at);
    stop.signal_number_ = signal_number;
    return stop;
  }

  // Says why on standard error in place of the host's reason (a file left as
  // it is, and what to do): the note as it stands.
  ErrorStop& WithNote(std::string_view note) {
    note_ = note;
    return *this;
  }

  const std::string& message() const { return message_; }
  CodeAddress address() const { return address_; }
  // Empty when the stop concerns no file.
  const std::string& file() const { return file_; }
  HostError host_error() const { return host_error_; }
  // Empty unless WithNote gave one.
  const std::string& note() const { return note_; }
  // 0 for every stop but an interrupted run.
  int signal_number() const { return signal_number_; }
  // The report line without its line ends:
  // "<message> in module DIALSIFT at address SSSS:OOOO".
  std::string ReportLine() const;
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
  CodeAddress address_;
  std::string file_;
  HostError host_error_;
  std::string note_;
  int signal_number_ = 0;
};

}  // namespace dialsift
