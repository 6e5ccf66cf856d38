// A source list for the tests that watch the screen in a terminal.
#pragma once

#include <string>

namespace dialsift {

// 25 local boards (area code 303, exchange 555) under a header line: one
// more than the echo window holds, the last with escape sequences and
// control bytes that must show as glyphs, never reach the terminal.
inline std::string EchoTestList() {
  std::string list = "NAME                SYSOP        NUMBER\r\n";
  for (int n = 1; n <= 24; ++n) {
    std::string nn = (n < 10 ? "0" : "") + std::to_string(n);
    list += "Board " + nn + "            Sysop " + nn + "     303-555-01" + nn + " 2400\r\n";
  }
  return list + "Evil \x1b[2J\x1b[31mred\x07\x01 bbs   303-555-0125 2400\r\n";
}

}  // namespace dialsift
