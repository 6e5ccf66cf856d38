// The configuration file "dialsift.cfg", read when the command line is empty:
// looked for in the current directory, along the PATH, then in the root.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dialsift {

class Environment;
class FileSystem;

// ".;" followed by PATH as the platform presents it (';' between entries).
std::string BuildPathList(const Environment& environment);

// The next element of the path list, which is shortened: up to and including
// the first ';' (or all of it), then one trailing ';' or '\' removed.
std::string NextPathElement(std::string& path_list);

// The probe name ("<element>\dialsift.cfg") of the first ordinary file found,
// or nothing. An element that cannot be searched (a missing directory, a
// network name the host does not take, a drive missing or not ready) is a
// miss; any other probe name the file system rejects stops the run.
std::optional<std::string> FindConfigFile(FileSystem& files, std::string path_list);

// Every line upper-cased and followed by one space. Stops the run with
// "Configuration file too long" past 32767 characters.
std::string ReadConfigFile(FileSystem& files, std::string_view path);
// The same text with its letters as written in the file.
std::string ReadConfigFileAsTyped(FileSystem& files, std::string_view path);

}  // namespace dialsift
