// The listing file never replaces a file that is not a listing: what a shell
// makes of an unquoted source pattern ("*.LST" becoming "A.LST B.LST ...")
// would otherwise turn a BBS list into the listing.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/error_stop.h"

namespace dialsift {

class FileSystem;

// The bytes that decide whether a file is a listing.
inline constexpr size_t kListingStartSize = 80;

// True when start (the first kListingStartSize bytes of a file, or all of a
// shorter one) begins as a listing of this program does: 80 '=' (a normal
// run's first section header) or a CR and "Dialsift Version" (a smart run's
// header). A shorter file must be the start of one of these; an empty one is.
bool BeginsAsListing(std::string_view start);

// Stops the run with "File already exists" when the destination exists, is
// not empty and does not begin as a listing; nothing is changed. Bad names,
// a directory and unreadable files stop as opening them does.
void GuardDestination(FileSystem& files, std::string_view name, CodeAddress at);

}  // namespace dialsift
