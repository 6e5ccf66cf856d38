// The report line of an error stop as the screen shows it:
// "<message> in module DIALSIFT at address SSSS:OOOO".
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

#include "platform/error_stop.h"

namespace dialsift {

// Success when one of the lines of text (LF-separated, as on the screen or
// its captured output) is the report line of a stop with this message: the
// message (any message when empty), " in module DIALSIFT at address ", four
// upper-case hex digits, a colon and four more, then the line's end (a CR,
// an LF, an escape sequence or the end of text).
inline ::testing::AssertionResult HasStopLine(std::string_view text, std::string_view message = {},
                                              const CodeAddress* at = nullptr);

// The same, with the address at.
inline ::testing::AssertionResult HasStopLine(std::string_view text, std::string_view message,
                                              CodeAddress at) {
  return HasStopLine(text, message, &at);
}

inline ::testing::AssertionResult HasStopLine(std::string_view text, std::string_view message,
                                              const CodeAddress* at) {
  const std::string_view middle = " in module DIALSIFT at address ";
  auto hex = [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F');
  };
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    std::string_view line =
        text.substr(start, end == std::string_view::npos ? text.npos : end - start);
    size_t m = line.find(middle);
    if (m != line.npos && (message.empty() || line.substr(0, m) == message)) {
      std::string_view address = line.substr(m + middle.size());
      bool well_formed = address.size() >= 9 && address[4] == ':';
      for (size_t i = 0; well_formed && i < 9; ++i) well_formed = i == 4 || hex(address[i]);
      if (well_formed && address.size() > 9) {
        well_formed = address[9] == '\r' || address[9] == '\x1b';
      }
      if (well_formed && (at == nullptr || address.substr(0, 9) == at->Text())) {
        return ::testing::AssertionSuccess();
      }
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  std::string_view tail = text.substr(text.size() > 400 ? text.size() - 400 : 0);
  return ::testing::AssertionFailure()
         << "no stop line \"" << (message.empty() ? "<any message>" : std::string(message))
         << middle << (at ? at->Text() : std::string("SSSS:OOOO")) << "\" in:\n"
         << tail;
}

}  // namespace dialsift
