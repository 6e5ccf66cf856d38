#include "platform/windows/windows_process.h"

#include <windows.h>

#include <atomic>
#include <csignal>
#include <string>

#include "platform/windows/windows_console_device.h"

namespace dialsift {
namespace {

// Shared with the console's handler thread, which Windows starts for each
// Ctrl-C.
std::atomic<bool> held{false};
std::atomic<int> pending{0};

BOOL WINAPI OnControl(DWORD type) {
  if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) return FALSE;
  if (!held.load()) {
    // The system's handler ends the program: the console first put back in
    // order, should a screen be half drawn.
    ResetWindowsConsoleScreen();
    return FALSE;
  }
  int none = 0;
  pending.compare_exchange_strong(none, SIGINT);
  return TRUE;
}

}  // namespace

void StartWindowsProcess() {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  SetConsoleCtrlHandler(OnControl, TRUE);
}

void EndWindowsProcessByBreak() { ExitProcess(STATUS_CONTROL_C_EXIT); }

size_t WindowsUsableCpus() {
  DWORD_PTR process = 0, system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0) return 1;
  size_t count = 0;
  for (; process != 0; process &= process - 1) ++count;
  return count;
}

void WindowsStopSignals::Hold() { held.store(true); }

void WindowsStopSignals::Release() { held.store(false); }

int WindowsStopSignals::Pending() const { return pending.load(std::memory_order_relaxed); }

void WindowsDiagnosticDevice::WriteLine(std::string_view line) {
  std::string bytes(line);
  bytes += "\r\n";
  HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  std::string_view rest = bytes;
  while (!rest.empty()) {
    DWORD n = 0;
    if (!WriteFile(handle, rest.data(), static_cast<DWORD>(rest.size()), &n, nullptr) || n == 0) {
      return;
    }
    rest.remove_prefix(n);
  }
}

}  // namespace dialsift
