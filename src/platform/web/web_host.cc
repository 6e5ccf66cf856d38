#include "platform/web/web_host.h"

#include <sys/stat.h>
#include <unistd.h>

namespace dialsift {

WebHost::WebHost() : PosixHost(kDriveRoot) {
  mkdir(kDriveRoot, 0777);
  if (chdir(kDriveRoot) != 0) {
    // Without its drive the program finds no file: every name is "not found".
  }
}

}  // namespace dialsift
