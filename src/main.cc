// dialsift: finds the boards in BBS lists that are a local call.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#ifndef DIALSIFT_SCAN_WORKERS
#define DIALSIFT_SCAN_WORKERS 0
#endif

#include "platform/environment.h"
#include "platform/error_stop.h"
#include "platform/file_system.h"
#include "platform/posix/posix_console_device.h"
#include "platform/posix/posix_environment.h"
#include "platform/posix/posix_host.h"
#include "platform/posix/posix_keyboard_device.h"
#include "platform/posix/posix_process.h"
#include "run/information.h"
#include "run/run_driver.h"
#include "run/run_state.h"
#include "screen/console.h"
#include "screen/console_choice.h"
#include "screen/keyboard.h"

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
    // --help and --version are answered in plain text, before any screen.
    // Output that cannot be written (a full disk, a closed stream) is a
    // failure, said on standard error.
    if (auto text = dialsift::InformationFor(environment.CommandTail())) {
      output.Write(*text);
      const int error = (closed_streams & 2u) != 0 ? EBADF : output.WriteError();
      if (error != 0) {
        dialsift::PosixDiagnosticDevice().WriteLine(std::string("dialsift: write error: ") +
                                                    std::strerror(error));
        return 1;
      }
      return 0;
    }
    dialsift::PosixDiagnosticDevice diagnostics;
    dialsift::PosixConsoleDevice errors(2);  // shows the prompts when the output is a file
    dialsift::ConsoleSet screen = dialsift::ChooseConsole(output, input, &errors);
    dialsift::RunState state(files, environment, *screen.console, *screen.keyboard,
                             !input.Redirected() && !output.Redirected(), signals, diagnostics);
    // Source files are read and searched by one worker per core, at most
    // twelve: more only contend for the memory bus (and add to the memory).
    // A build may fix the number instead.
    state.scan_workers = DIALSIFT_SCAN_WORKERS > 0
                             ? DIALSIFT_SCAN_WORKERS
                             : std::clamp(std::thread::hardware_concurrency(), 1u, 12u);
    try {
      status = dialsift::Run(state);
    } catch (const dialsift::ErrorStop& stop) {
      status = dialsift::EndWithErrorStop(state, stop);
    }
    screen.console->Flush();
  }
  // A signal held during the run ends it now, its files written out.
  if (int signal_number = signals.Pending()) dialsift::EndPosixProcessBySignal(signal_number);
  return status;
}
