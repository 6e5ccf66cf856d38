// dialsift: finds the boards in BBS lists that are a local call.
#include <algorithm>
#include <cstddef>
#include <string>

#ifndef DIALSIFT_SCAN_WORKERS
#define DIALSIFT_SCAN_WORKERS 0
#endif

#include "platform/console_device.h"
#include "platform/diagnostic_device.h"
#include "platform/environment.h"
#include "platform/error_stop.h"
#include "platform/file_system.h"
#include "platform/host_error.h"
#include "platform/keyboard_device.h"
#include "platform/stop_signals.h"
#include "run/information.h"
#include "run/run_driver.h"
#include "run/run_state.h"
#include "screen/console.h"
#include "screen/console_choice.h"
#include "screen/keyboard.h"
#ifdef _WIN32
#include "platform/windows/windows_console_device.h"
#include "platform/windows/windows_environment.h"
#include "platform/windows/windows_host.h"
#include "platform/windows/windows_keyboard_device.h"
#include "platform/windows/windows_process.h"
#include "platform/windows/windows_text.h"
#elif defined(__EMSCRIPTEN__)
#include "platform/web/web_console_device.h"
#include "platform/web/web_environment.h"
#include "platform/web/web_host.h"
#include "platform/web/web_keyboard_device.h"
#include "platform/web/web_process.h"
#else
#include <cerrno>

#include "platform/posix/posix_console_device.h"
#include "platform/posix/posix_environment.h"
#include "platform/posix/posix_host.h"
#include "platform/posix/posix_host_error.h"
#include "platform/posix/posix_keyboard_device.h"
#include "platform/posix/posix_process.h"
#endif

namespace {

// The run itself, the same on every host: the screen chosen from the
// console's facts, the run and its error stop. cpus: the CPUs the process may
// use.
int RunWith(dialsift::FileSystem& files, dialsift::Environment& environment,
            dialsift::ConsoleDevice& output, dialsift::KeyboardDevice& input,
            dialsift::ConsoleDevice& errors, dialsift::DiagnosticDevice& diagnostics,
            dialsift::StopSignals& signals, size_t cpus) {
  dialsift::ConsoleSet screen = dialsift::ChooseConsole(output, input, &errors);
  dialsift::RunState state(files, environment, *screen.console, *screen.keyboard,
                           !input.Redirected() && !output.Redirected(), signals, diagnostics);
  // Source files are read and searched by one worker per CPU the process
  // may use, at most twelve: more only contend for the memory bus (and add
  // to the memory). On one CPU the files are read in turn on this thread. A
  // build may fix the number instead.
  state.scan_workers =
      DIALSIFT_SCAN_WORKERS > 0 ? DIALSIFT_SCAN_WORKERS : std::min<size_t>(cpus, 12);
  int status;
  try {
    status = dialsift::Run(state);
  } catch (const dialsift::ErrorStop& stop) {
    status = dialsift::EndWithErrorStop(state, stop);
  }
  screen.console->LeaveScreen();
  return status;
}

#ifndef __EMSCRIPTEN__
// The exit status of --help or --version: 0 once the text is written, 1 with
// the reason on standard error when it could not be (a full disk, a closed
// output), as other tools do.
int InformationStatus(dialsift::HostError error, dialsift::DiagnosticDevice& diagnostics) {
  if (!error) return 0;
  diagnostics.WriteLine("dialsift: write error: " + dialsift::HostErrorReason(error));
  return 1;
}

#endif

}  // namespace

#ifdef _WIN32

int main() {
  dialsift::StartWindowsProcess();
  dialsift::WindowsStopSignals signals;
  int status;
  {
    // The program's bytes: the console's code page, which every text that
    // crosses to the system is converted from and to.
    const unsigned code_page = dialsift::WindowsCodePage();
    dialsift::WindowsHost host(code_page);
    dialsift::FileSystem files(host, &signals);
    dialsift::WindowsEnvironment environment(code_page);  // the command line as Windows splits it
    dialsift::WindowsConsoleDevice output(code_page);
    dialsift::WindowsKeyboardDevice input(code_page);
    dialsift::WindowsDiagnosticDevice diagnostics;
    // --help and --version are answered in plain text, before any screen.
    if (auto text =
            dialsift::InformationFor(environment.CommandTail(), dialsift::HelpWords::kWindows)) {
      output.Write(*text);
      return InformationStatus(output.WriteError(), diagnostics);
    }
    dialsift::WindowsConsoleDevice errors(code_page,
                                          2);  // shows the prompts when the output is a file
    status = RunWith(files, environment, output, input, errors, diagnostics, signals,
                     dialsift::WindowsUsableCpus());
  }
  // A Ctrl-C held during the run ends it now, its files written out.
  if (signals.Pending() != 0) dialsift::EndWindowsProcessByBreak();
  return status;
}

#elif defined(__EMSCRIPTEN__)

// The page runs the program once for each command, the text typed after its
// name as the one argument.
int main(int argc, char** argv) {
  dialsift::WebStopSignals signals;
  int status;
  {
    dialsift::WebHost host;
    dialsift::FileSystem files(host, &signals);
    dialsift::WebEnvironment environment(argc > 1 ? argv[1] : "");
    dialsift::WebConsoleDevice output;
    dialsift::WebKeyboardDevice input;
    dialsift::WebDiagnosticDevice diagnostics;
    if (auto text =
            dialsift::InformationFor(environment.CommandTail(), dialsift::HelpWords::kWeb)) {
      output.Write(*text);
      dialsift::EndWebProcess(0);
    }
    // The page has one terminal: prompts are never shown elsewhere.
    dialsift::WebConsoleDevice errors;
    // One worker: the files are read in turn on the run's thread.
    status = RunWith(files, environment, output, input, errors, diagnostics, signals, 1);
  }
  if (int signal_number = signals.Pending()) status = 128 + signal_number;
  dialsift::EndWebProcess(status);
}

#else

int main(int argc, char** argv, char** envp) {
  const unsigned closed_streams = dialsift::StartPosixProcess();
  dialsift::PosixStopSignals signals;
  int status;
  {
    dialsift::PosixHost host;
    dialsift::FileSystem files(host, &signals);
    dialsift::PosixEnvironment environment(argc, argv, envp);
    dialsift::PosixConsoleDevice output;
    dialsift::PosixKeyboardDevice input;
    dialsift::PosixDiagnosticDevice diagnostics;
    // --help and --version are answered in plain text, before any screen; a
    // standard output that was closed is as good as one that fails.
    if (auto text = dialsift::InformationFor(environment.CommandTail())) {
      output.Write(*text);
      return InformationStatus(
          (closed_streams & 2u) != 0 ? dialsift::PosixHostError(EBADF) : output.WriteError(),
          diagnostics);
    }
    dialsift::PosixConsoleDevice errors(2);  // shows the prompts when the output is a file
    // The CPUs of the process's affinity and CPU quota.
    status = RunWith(files, environment, output, input, errors, diagnostics, signals,
                     dialsift::PosixUsableCpus());
  }
  // A signal held during the run ends it now, its files written out.
  if (int signal_number = signals.Pending()) dialsift::EndPosixProcessBySignal(signal_number);
  return status;
}

#endif
