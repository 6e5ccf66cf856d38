// The text of a normal-mode listing as a test expects it, written out here
// once rather than taken from the code that writes it.
#pragma once

#include <string>
#include <string_view>

namespace dialsift {

// What a normal listing writes before the lines of a source file: a rule of
// 80 '=', "SOURCE FILE - " and the name, a rule of 80 '-', each with CR LF.
inline std::string SourceFileHeader(std::string_view name) {
  return std::string(80, '=') + "\r\nSOURCE FILE - " + std::string(name) + "\r\n" +
         std::string(80, '-') + "\r\n";
}

}  // namespace dialsift
