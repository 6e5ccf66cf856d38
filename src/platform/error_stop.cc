/*
 * Formats a stop's report line, turning its address into hexadecimal text.
 */
#include "platform/error_stop.h"

namespace dialsift {

std::string CodeAddress::Text() const {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Starts as nine colons; the digits overwrite all but index 4, which stays the separator.
  std::string text(9, ':');
  for (int i = 0; i < 4; ++i) {
    text[i] = kHex[(segment >> (12 - 4 * i)) & 0xF];
    text[5 + i] = kHex[(offset >> (12 - 4 * i)) & 0xF];
  }
  return text;
}

std::string ErrorStop::ReportLine() const {
  return message_ + " in module DIALSIFT at address " + address_.Text();
}

}  // namespace dialsift
