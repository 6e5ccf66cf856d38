#include "run/run_parameters.h"

#include <algorithm>
#include <array>

#include "platform/environment.h"
#include "platform/text_rules.h"
#include "run/numeric_value.h"
#include "screen/console.h"
#include "screen/keyboard.h"

namespace dialsift {

std::string ReadCommandLineText(const Environment& environment) {
  std::string tail = environment.CommandTail();
  size_t start = tail.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  size_t end = tail.find_first_of(std::string_view("\r\0", 2), start);
  std::string text = tail.substr(start, end == std::string::npos ? std::string::npos : end - start);
  UpperCase(text);
  return std::string(TrimSpaces(text));
}

std::string CutOneParameter(std::string& text) {
  size_t space = text.find(' ');
  std::string parameter = space == std::string::npos
                              ? std::string()
                              : std::string(TrimSpaces(text.substr(0, space + 1)));
  text.erase(0, parameter.size());
  text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
  return parameter;
}

RunParameters CutParameters(std::string text) {
  RunParameters parameters;
  parameters.telixFlag = text.find("TELIX") != std::string::npos ? 1 : 0;
  parameters.areacode = CutOneParameter(text);
  parameters.locallist = CutOneParameter(text);
  parameters.sourcefiles = CutOneParameter(text);
  parameters.outputfile = CutOneParameter(text);
  parameters.smartmode = UpperCased(TrimSpaces(text));
  char first = parameters.smartmode.empty() ? '\0' : parameters.smartmode[0];
  parameters.smartFlag = first == 'Y' || first == 'S' ? 1 : 0;
  return parameters;
}

PromptOutcome PromptForMarkedParameters(RunParameters& parameters, Console& console,
                                        Keyboard& keyboard) {
  const std::array<std::pair<std::string*, std::string_view>, 4> prompts{{
      {&parameters.areacode, "Enter the Area Code : "},
      {&parameters.locallist, "Enter the local prefix filename : "},
      {&parameters.sourcefiles, "Enter the Source filename : "},
      {&parameters.outputfile, "Enter the Destination filename : "},
  }};
  for (const auto& [field, prompt] : prompts) {
    if (*field != kInputMarker) continue;
    console.WriteText(prompt);
    KeyboardLine answer = keyboard.ReadLine();
    if (answer.broken) return PromptOutcome::kBreak;
    *field = std::move(answer.text);
  }
  UpperCase(parameters.outputfile);
  return PromptOutcome::kAnswered;
}

bool ValidateParameters(const RunParameters& parameters) {
  return NumericValue(parameters.areacode) != 0 && !parameters.locallist.empty() &&
         !parameters.sourcefiles.empty() && !parameters.outputfile.empty();
}

}  // namespace dialsift
