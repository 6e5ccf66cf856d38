/*
 * Each run gets a fresh RunState over the world's own members, so files added or left by one run
 * are there for the next.
 */
#include "support/run_world.h"

#include "platform/error_stop.h"
#include "run/run_driver.h"
#include "run/run_state.h"

namespace dialsift {

RunWorld::RunWorld() = default;
RunWorld::~RunWorld() = default;

int RunWorld::Run(const std::string& tail) {
  environment.tail = tail;
  // Declared outside the try because the handler needs it too.
  RunState state(files, environment, console, keyboard, interactive, signals, diagnostics);
  state.scan_workers = scan_workers;
  int status;
  try {
    if (on_run_start) on_run_start();
    status = dialsift::Run(state);
    if (on_run_end) on_run_end();
  } catch (const ErrorStop& stop) {
    // A throw skips the call above, so the hook runs here, ahead of the error stop's own work.
    if (on_run_end) on_run_end();
    status = EndWithErrorStop(state, stop);
  }
  console.LeaveScreen();
  return status;
}

// "A.TXT" gives "/work/A.TXT"; "/tmp/A.TXT" stays as it is.
static std::string HostPath(const std::string& name) {
  return name.starts_with("/") ? name : "/work/" + name;
}

std::optional<std::string> RunWorld::File(const std::string& name) const {
  return host.Contents(HostPath(name));
}

void RunWorld::Add(const std::string& name, const std::string& bytes) {
  host.AddFile(HostPath(name), bytes);
}

}  // namespace dialsift
