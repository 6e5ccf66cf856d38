/*
 * Binds one run's shared services by reference, so each of them must outlive the state.
 */
#include "run/run_state.h"

#include "directory/dial_directory.h"
#include "platform/file_system.h"
#include "scan/listing.h"

namespace dialsift {

RunState::RunState(FileSystem& files_in, Environment& environment_in, Console& console_in,
                   Keyboard& keyboard_in, bool interactive_in, StopSignals& signals_in,
                   DiagnosticDevice& diagnostics_in)
    : files(files_in),
      environment(environment_in),
      console(console_in),
      keyboard(keyboard_in),
      interactive(interactive_in),
      signals(signals_in),
      diagnostics(diagnostics_in) {}
// Defined here because destroying the unique_ptr needs the complete Listing, which the header only
// forward-declares.
RunState::~RunState() = default;

}  // namespace dialsift
