#include "run/run_driver.h"

#include <optional>
#include <string>

#include "platform/diagnostic_device.h"
#include "platform/environment.h"
#include "platform/error_stop.h"
#include "platform/file_system.h"
#include "platform/stop_signals.h"
#include "run/config_search.h"
#include "run/diagnostic_line.h"
#include "run/run_state.h"
#include "run/version.h"
#include "scan/exchange_table.h"
#include "scan/listing.h"
#include "scan/number_matcher.h"
#include "scan/seen_number_table.h"
#include "scan/source_walk.h"
#include "screen/console.h"
#include "screen/keyboard.h"
#include "screen/screens.h"

namespace dialsift {
namespace {

constexpr CodeAddress kListingAt = CodeAddress::Named("run.listing-create");

int ShowUsageAndEnd(RunState& state) {
  ShowUsage(state.console);
  state.files.CloseAll();
  return 0;
}

int EndOfRun(RunState& state, const SeenNumberTable& seen) {
  ShowBoardCount(state.console, kVersionText, seen.BoardsFound());
  if (seen.LeftOut() > 0) ShowLeftOut(state.console, seen.LeftOut());
  state.listing->End();
  state.signals.Release();
  ShowEndOfRun(state.console);
  return 0;
}

// A line on standard error, once the screen is finished.
void WriteDiagnostic(RunState& state, std::string_view line) {
  state.console.Flush();
  state.diagnostics.WriteLine(line);
}

}  // namespace

int Run(RunState& state) {
  const std::string path_list = BuildPathList(state.environment);
  ClearStartScreen(state.console);

  std::string text = ReadCommandLineText(state.environment);
  if (text.empty()) {
    std::optional<std::string> config = FindConfigFile(state.files, path_list);
    if (config) text = ReadConfigFile(state.files, *config);
  }
  state.parameters = CutParameters(std::move(text));
  RunParameters& parameters = state.parameters;
  if (PromptForMarkedParameters(parameters, state.console, state.keyboard) ==
      PromptOutcome::kBreak) {
    state.files.CloseAll();
    if (state.interactive) state.keyboard.WaitForKey(state.console);
    return 0;
  }
  if (!ValidateParameters(parameters)) return ShowUsageAndEnd(state);

  DrawBanner(state.console, kVersionText);
  DrawStatusLine(state.console, parameters.smartFlag == 1);

  if (!CheckExchangeListFile(state.files, parameters.locallist)) return ShowUsageAndEnd(state);
  const ExchangeTable exchanges = LoadExchangeTable(state.files, parameters.locallist);

  // From the first file written on, a signal ends the run only once what was
  // found so far is written out.
  state.signals.Hold();
  state.listing =
      Listing::Create(state.files, parameters.outputfile, kListingAt, state.console,
                      parameters.telixFlag == 1, parameters.smartFlag == 1, kVersionText);

  SeenNumberTable seen;
  NumberMatcher matcher(parameters.areacode, exchanges, seen, *state.listing);
  const size_t files_read = WalkSourceFiles(state.files, parameters.sourcefiles,
                                            parameters.outputfile, matcher, state.scan_workers);
  const int status = EndOfRun(state, seen);
  if (files_read == 0) WriteDiagnostic(state, NoFileMatchesLine(parameters.sourcefiles));
  return status;
}

int EndWithErrorStop(RunState& state, const ErrorStop& stop) {
  if (stop.signal_number() != 0) {
    state.files.CloseAll();
    state.signals.Release();
    return 128 + stop.signal_number();
  }
  state.console.LineEnd();
  state.console.WriteText(stop.ReportLine());
  state.console.LineEnd();
  state.files.CloseAll();
  state.signals.Release();
  // A signal that came meanwhile ends the program without the key wait.
  if (state.interactive && state.signals.Pending() == 0) {
    state.keyboard.WaitForKey(state.console);
  }
  WriteDiagnostic(state, DiagnosticLine(stop));
  return 255;
}

}  // namespace dialsift
