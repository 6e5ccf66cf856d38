// The screens of a run, drawn through the console operations only.
#pragma once

#include <cstdint>
#include <string_view>

namespace dialsift {

class Console;

// Clears rows 1 to 24 in 7 on 0; the prompts follow from (1, 1).
void ClearStartScreen(Console& console);
// The white-on-blue banner on rows 1 and 2 of a cleared screen: the title with
// the version text, then the notice line. Cursor at (3, 1), colour 15 on 9.
void DrawBanner(Console& console, std::string_view version);
// "MODE : Smart mode" or "MODE : Normal mode" on row 24, then rows 4 to 22
// become the echo window in 7 on 0.
void DrawStatusLine(Console& console, bool smart);
// One listing line in the echo window.
void EchoLine(Console& console, std::string_view line);
// The summary: banner on a cleared screen, then "Number of boards found :".
void ShowBoardCount(Console& console, std::string_view version, int16_t count);
// The line after the count when local boards were left out because the table
// of numbers holds 1000.
void ShowLeftOut(Console& console, uint64_t left_out);
// An empty line, "[END OF RUN]", an empty line; cursor at (8, 1).
void ShowEndOfRun(Console& console);
// Clears the current window and shows the usage line.
void ShowUsage(Console& console);

}  // namespace dialsift
