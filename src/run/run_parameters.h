// The five parameters of a run and how they are cut from the parameter text,
// asked for at the keyboard and checked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dialsift {

class Console;
class Environment;
class Keyboard;

struct RunParameters {
  std::string areacode;
  std::string locallist;    // exchange list file name
  std::string sourcefiles;  // source file pattern
  std::string outputfile;   // listing file name, upper-cased
  std::string smartmode;    // mode text, trimmed and upper-cased
  int16_t smartFlag = 0;
  int16_t telixFlag = 0;
};

inline constexpr std::string_view kInputMarker = "[INPUT]";

// The command tail from its first non-space byte up to the first CR or NUL,
// upper-cased and trimmed; empty when it holds only spaces.
std::string ReadCommandLineText(const Environment& environment);

// Cuts one space-separated parameter from the front of text (text shortened).
std::string CutOneParameter(std::string& text);

// The four positional parameters, the mode text and both flags.
RunParameters CutParameters(std::string text);

enum class PromptOutcome { kAnswered, kBreak };

// Asks for each parameter given as "[INPUT]", in order; then upper-cases
// outputfile. kBreak when Ctrl-C ended an answer.
PromptOutcome PromptForMarkedParameters(RunParameters& parameters, Console& console,
                                        Keyboard& keyboard);

// True when the area code reads as a non-zero number and the three file names
// are not empty. Stops the run with "Overflow" for a too large area code.
bool ValidateParameters(const RunParameters& parameters);

}  // namespace dialsift
