// The listing file never replaces a file that is not a listing: what a shell
// makes of an unquoted source pattern ("*.LST" becoming "A.LST B.LST ...")
// would otherwise turn a BBS list into the listing.
#pragma once

#include <string_view>

#include "platform/error_stop.h"

namespace dialsift {

class FileSystem;

// Stops the run with "File already exists" when the destination exists, is
// not empty and does not begin as a listing (BeginsAsListing); nothing is
// changed. Bad names,
// a directory and unreadable files stop as opening them does.
void GuardDestination(FileSystem& files, std::string_view name, CodeAddress at);

}  // namespace dialsift
