/*
 * Draws the program's screens through the Console interface. Colour, cursor and window are state
 * the console keeps between calls, so the order of calls matters: DrawBanner opens the whole
 * screen and leaves its colour set, and DrawStatusLine writes in the colour it finds, then
 * confines later text to rows 4 to 22. That window keeps the banner and the status line from
 * scrolling away.
 */
#include "screen/screens.h"

#include <string>

#include "screen/console.h"

namespace dialsift {
namespace {

constexpr std::string_view kTitle = "BBS local board finder.  Version ";
constexpr std::string_view kNotice = "Finds the boards in your BBS lists that are a local call.";
constexpr std::string_view kUsageLine =
    "DIALSIFT {areacode} {locallist} {sourcefiles} {outputfile} {smartmode}";
constexpr size_t kBandWidth = 80;

}  // namespace

void ClearStartScreen(Console& console) { console.ClearWindow(); }

void DrawBanner(Console& console, std::string_view version) {
  console.SetWholeScreenWindow();
  // Clearing comes before the banner's colour is set, so the screen below takes the background in
  // force on entry; ShowBoardCount sets it to 0 first.
  console.ClearWindow();
  // ScreenConsole keeps the low three bits of a background, so 9 is shown as 1.
  console.SetColour(15, 9);
  console.SetCursor(1, 1);
  for (int row = 1; row <= 2; ++row) {
    console.WriteText(std::string(kBandWidth, ' '));
    // The 80 blanks leave the cursor past column 80 of the same row, so this line end moves down
    // one row, not two.
    console.LineEnd();
  }
  console.SetCursor(1, 1);
  console.WriteText(kTitle);
  console.WriteText(version);
  console.LineEnd();
  console.WriteText(kNotice);
  console.LineEnd();
}

void DrawStatusLine(Console& console, bool smart) {
  console.SetCursor(24, 1);
  // No line end follows, so nothing scrolls; the next SetCursor returns to column 1 to write over
  // the band.
  console.WriteText(std::string(kBandWidth, ' '));
  console.SetCursor(24, 1);
  console.WriteText("MODE : ");
  console.WriteText(smart ? "Smart mode" : "Normal mode");
  console.SetColour(7, 0);
  console.SetWindow(4, 22);
}

void EchoLine(Console& console, std::string_view line) {
  console.WriteText(line);
  console.LineEnd();
}

void ShowBoardCount(Console& console, std::string_view version, int16_t count) {
  console.SetColour(9, 0);
  DrawBanner(console, version);
  // The banner leaves the cursor on row 3; this keeps that row empty.
  console.LineEnd();
  console.SetColour(10, 0);
  console.WriteText("Number of boards found :");
  console.SetColour(15, 0);
  console.WriteText(" " + std::to_string(count) + " ");
  console.LineEnd();
}

void ShowLeftOut(Console& console, uint64_t left_out) {
  console.SetColour(15, 0);
  console.WriteText(std::to_string(left_out) +
                    (left_out == 1 ? " further local board was left out"
                                   : " further local boards were left out") +
                    ": the table holds 1000.");
  console.LineEnd();
}

void ShowEndOfRun(Console& console) {
  console.LineEnd();
  console.SetColour(14, 0);
  console.WriteText("[END OF RUN]");
  console.LineEnd();
  console.LineEnd();
}

void ShowUsage(Console& console) {
  console.ClearWindow();
  console.LineEnd();
  console.WriteText(kUsageLine);
  console.LineEnd();
  console.LineEnd();
}

}  // namespace dialsift
