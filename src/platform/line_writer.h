// The one way a text line is written: the bytes unchanged, then CR LF, the
// line end of the PC whatever the host.
#pragma once

#include <string_view>

#include "platform/file_system.h"

namespace dialsift {

// Writes one text line; a failed write stops the run as OutputFile::Write does.
inline void WriteTextLine(OutputFile& file, std::string_view line) { file.Write(line, "\r\n"); }

}  // namespace dialsift
