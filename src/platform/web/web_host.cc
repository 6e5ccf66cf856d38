#include "platform/web/web_host.h"

#include <unistd.h>

namespace dialsift {

WebHost::WebHost() : PosixHost(kDriveRoot) {
  if (chdir(kDriveRoot) != 0) {
    // Without its drive the program finds no file: every name is "not found".
  }
}

}  // namespace dialsift
