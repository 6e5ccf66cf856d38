#include "run/run_state.h"

#include "directory/dial_directory.h"
#include "platform/file_system.h"

namespace dialsift {

RunState::RunState(FileSystem& files, Environment& environment, Console& console,
                   Keyboard& keyboard, bool interactive)
    : files(files),
      environment(environment),
      console(console),
      keyboard(keyboard),
      interactive(interactive) {}
RunState::~RunState() = default;

}  // namespace dialsift
