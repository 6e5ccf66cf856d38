// The parameter text as the command tail gives it: the cutting into the five
// parameters and the flags against a word-by-word reading and against the
// command line's words, and NumericValue, which gives a finite number or stops
// the run with "Overflow", nothing else.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/environment.h"
#include "platform/error_stop.h"
#include "platform/text_rules.h"
#include "run/numeric_value.h"
#include "run/run_parameters.h"
#include "support/memory_environment.h"

namespace dialsift {
namespace {

bool HasLowerCase(std::string_view text) {
  for (char c : text) {
    if (c >= 'a' && c <= 'z') return true;
  }
  return false;
}

// NumericValue may only give a finite number or stop with "Overflow".
void CheckNumericValue(std::string_view text) {
  try {
    FUZZ_CHECK(std::isfinite(NumericValue(text)));
  } catch (const ErrorStop& stop) {
    FUZZ_CHECK(stop.message() == msg::kOverflow);
  } catch (...) {
    FUZZ_CHECK(false);  // something else than the error stop was thrown
  }
}

// The cut of a trimmed text: each of the four positional parameters is the
// next word when a space follows it, else empty; the mode is what is left.
void CheckCut(const std::string& text) {
  RunParameters cut = CutParameters(text);
  std::string expected[4];
  size_t at = 0;
  for (std::string& word : expected) {
    size_t space = text.find(' ', at);
    if (space == std::string::npos) break;
    word = text.substr(at, space - at);
    at = text.find_first_not_of(' ', space);
  }
  FUZZ_CHECK(cut.areacode == expected[0]);
  FUZZ_CHECK(cut.locallist == expected[1]);
  FUZZ_CHECK(cut.sourcefiles == expected[2]);
  FUZZ_CHECK(cut.outputfile == expected[3]);
  FUZZ_CHECK(cut.smartmode == text.substr(at));
  FUZZ_CHECK(cut.telixFlag == (text.find("TELIX") != std::string::npos ? 1 : 0));
  const char first = cut.smartmode.empty() ? '\0' : cut.smartmode[0];
  FUZZ_CHECK(cut.smartFlag == (first == 'S' || first == 'Y' ? 1 : 0));
  CheckNumericValue(cut.areacode);
  try {
    ValidateParameters(cut);
  } catch (const ErrorStop& stop) {
    FUZZ_CHECK(stop.message() == msg::kOverflow);
  }
}

}  // namespace
}  // namespace dialsift

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace dialsift;
  const std::string raw(reinterpret_cast<const char*>(data), size);
  CheckNumericValue(raw);

  MemoryEnvironment environment;
  environment.tail = raw;
  const std::string text = ReadCommandLineText(environment);
  // Upper case, trimmed, cut at the first CR or NUL.
  FUZZ_CHECK(!HasLowerCase(text));
  FUZZ_CHECK(text.empty() || (text.front() != ' ' && text.back() != ' '));
  FUZZ_CHECK(text.find_first_of(std::string_view("\r\0", 2)) == std::string::npos);
  FUZZ_CHECK(text.size() <= raw.size());
  CheckCut(text);
  // The text as typed cuts into the same parameters, and the listing's name
  // as typed is that name in its typed case.
  const std::string typed = CommandLineTextAsTyped(environment);
  FUZZ_CHECK(UpperCased(typed) == text);
  const RunParameters cut = CutParameters(text);
  const RunParameters typed_cut = CutTypedParameters(typed);
  FUZZ_CHECK(typed_cut.areacode == cut.areacode && typed_cut.locallist == cut.locallist &&
             typed_cut.sourcefiles == cut.sourcefiles && typed_cut.outputfile == cut.outputfile &&
             typed_cut.smartmode == cut.smartmode && typed_cut.smartFlag == cut.smartFlag &&
             typed_cut.telixFlag == cut.telixFlag);
  FUZZ_CHECK(UpperCased(typed_cut.typed_outputfile) == cut.outputfile);
  // The same tail as words, each one parameter, gives the same parameters: a
  // command line whose words hold no space runs as the PC's text did. The
  // words are joined with single spaces, as the host's tail joins them.
  const RunParameters words = CutCommandLineWords(CommandLineWords(environment));
  std::string single_spaced;
  for (char c : cut.smartmode) {
    if (c != ' ' || single_spaced.empty() || single_spaced.back() != ' ') single_spaced += c;
  }
  FUZZ_CHECK(words.areacode == cut.areacode && words.locallist == cut.locallist &&
             words.sourcefiles == cut.sourcefiles && words.outputfile == cut.outputfile &&
             words.smartmode == single_spaced && words.smartFlag == cut.smartFlag &&
             words.telixFlag == cut.telixFlag);
  FUZZ_CHECK(words.typed_outputfile == typed_cut.typed_outputfile &&
             words.typed_sourcefiles == typed_cut.typed_sourcefiles &&
             words.typed_locallist == typed_cut.typed_locallist);
  // Unusable parameters always have a reason.
  try {
    FUZZ_CHECK(UsageReason(cut).empty() == ValidateParameters(cut));
  } catch (const ErrorStop& stop) {
    FUZZ_CHECK(stop.message() == msg::kOverflow);
  }
  return 0;
}
