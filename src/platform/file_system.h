// Files as the program sees them: PC-form names ("C:\LISTS\*.LST", "out.txt",
// "lists/a.lst") mapped onto the host, resolved case-insensitively one component
// at a time, with the PC's name checks and the system's messages. Every failure
// stops the run with an ErrorStop carrying the caller's code address.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error_stop.h"
#include "platform/host.h"
#include "platform/host_error.h"
#include "platform/host_path.h"
#include "platform/pc_name.h"

namespace dialsift {

class Host;
class HostFile;
class FileSystem;
class StopSignals;
struct HostStat;

// A file open for reading. Read failures stop the run at the reading place's
// code address.
class InputFile {
 public:
  // size: what the open file reported (0 for a file that does not say).
  InputFile(std::unique_ptr<HostFile> file, std::string_view name, CodeAddress read_at,
            const StopSignals* signals, uint64_t size = 0);
  ~InputFile();  // closes, ignoring errors
  // Reads up to size bytes; 0 at end of file. A stop signal recorded by then
  // ends the run (ErrorStop::Interrupted): this is the scan's signal poll.
  // A file that reported a size is read up to that size and no further (what
  // is added while it is read is not), and once it has given all of them it
  // is at its end without asking the host again: a small file costs one
  // read. A file that reports none (a /proc file) is read until a read gives
  // 0.
  size_t Read(char* buffer, size_t size);
  // The name it was opened by.
  const std::string& name() const { return name_; }
  // The size the open file reported.
  uint64_t size() const { return size_; }
  // Where in the file the next Read begins.
  uint64_t Position() const { return piece_of_ != nullptr ? offset_ : read_; }
  // Closes the file; a failure stops the run. Closing twice does nothing.
  void Close();

  // Reads up to size bytes from offset on (0 at or past the end), without
  // moving what Read reads next; failures and signals as for Read. Several
  // threads may read at once.
  size_t ReadAt(uint64_t offset, char* buffer, size_t size) const;
  // The bytes [begin, end) of this file as a file of their own, read with
  // ReadAt: pieces of one file may be read by several threads at once. The
  // piece leaves the file open; this file must outlive it.
  // more: when given, a piece read up to its end asks it how far it goes on
  // (more(end, last) gives the new end, last set when that is the piece's
  // last), so that where a piece ends may be found as it is read.
  using PieceMore = std::function<uint64_t(uint64_t end, bool& last)>;
  std::unique_ptr<InputFile> Piece(uint64_t begin, uint64_t end, PieceMore more = nullptr) const;

 private:
  InputFile(const InputFile& whole, uint64_t begin, uint64_t end, PieceMore more);

  std::unique_ptr<HostFile> file_;
  HostFile* piece_of_ = nullptr;  // a piece: the whole file's host file
  uint64_t offset_ = 0;           // a piece: where it reads next, and its end
  uint64_t end_ = 0;
  PieceMore more_;  // a piece: how far it goes on past end_
  std::string name_;
  CodeAddress at_;
  const StopSignals* signals_;
  uint64_t size_;
  uint64_t read_ = 0;   // bytes read so far
  bool ended_ = false;  // a short read reached the reported size
};

// Whether an existing file may be replaced, by its first bytes as read (at
// most start_size of them; fewer when the file is shorter).
struct ReplaceRule {
  size_t start_size = 0;
  bool (*may_replace)(std::string_view start) = nullptr;
};

// A file open for writing, buffered. Held as "open for writing" by its
// FileSystem until closed, so a second open of the same file (by identity, not
// spelling) stops the run with "File already open". A regular file is locked
// against other processes for as long as it is open.
// Each Write is one record (a text line with its line end, a directory entry,
// a header). The buffer goes out in whole records, and when the host takes only
// part of a write (a full disk), the file is cut back to the last whole record
// that reached it: a stopped run never leaves a torn record behind. The first
// record goes out at once, so a file that takes no byte at all (a full
// device) stops the run at its first write.
class OutputFile {
 public:
  // stream: a character device, FIFO or socket (never emptied or cut back).
  OutputFile(FileSystem& owner, std::unique_ptr<HostFile> file, std::string_view name,
             uint64_t device, uint64_t inode, bool stream, CodeAddress at);
  // A claim of a file that does not exist yet: host_path is created by Create.
  OutputFile(FileSystem& owner, std::string_view host_path, std::string_view name, CodeAddress at,
             ReplaceRule rule);
  ~OutputFile();  // closes, ignoring errors
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates (and locks) a claimed file that did not exist; nothing for one
  // that did. A failure stops the run.
  void Create();
  // Empties a file opened by FileSystem::ClaimForWriting (creating it first
  // when it did not exist), which writing needs first; a stream is written
  // as it is. A failure stops the run.
  void Empty();
  // One record, the bytes unchanged. Host failures ("Disk full", ...) stop
  // the run.
  void Write(std::string_view bytes);
  // One record of two parts (a line and its line end), not joined first.
  void Write(std::string_view bytes, std::string_view more);
  // Sets the write position to a byte offset from the start of the file.
  void Seek(uint64_t offset);
  // Writes bytes over the file at offset at once. When that write fails,
  // previous (what the bytes replace) is put back as far as the host allows
  // before the run stops.
  void Overwrite(uint64_t offset, std::string_view bytes, std::string_view previous);
  // Flushes and closes; a failure stops the run. Closing twice does nothing.
  void Close();
  // Flushes what it can and closes, ignoring failures (for the error stop).
  void CloseQuietly();

  uint64_t device() const { return device_; }
  uint64_t inode() const { return inode_; }
  // Claimed, not yet created: the host path it will have.
  bool pending() const { return !create_path_.empty(); }
  const std::string& create_path() const { return create_path_; }

 private:
  // Writes the buffer out; success or the host's error.
  HostError Flush();

  FileSystem* owner_;
  std::unique_ptr<HostFile> file_;
  std::string name_;
  std::string create_path_;  // a claim of a missing file, until Create
  ReplaceRule rule_;
  uint64_t device_;
  uint64_t inode_;
  bool stream_;
  bool emptied_ = false;
  bool first_out_ = false;  // the first record has gone out
  CodeAddress at_;
  std::string buffer_;
  std::vector<size_t> record_ends_;  // offsets in buffer_
  uint64_t position_ = 0;            // where buffer_ goes in the file
  uint64_t length_ = 0;              // the file's length on the host
};

class FileSystem {
 public:
  // signals: polled by every read of an InputFile; none in most tests.
  explicit FileSystem(Host& host, const StopSignals* signals = nullptr);
  ~FileSystem();

  // Opens an existing file for reading. Stops with "Bad file name",
  // "Device unavailable", "Path not found", "File not found",
  // "Path/File access error", "File already open", ... Read failures stop at
  // read_at (the opening place's address when not given).
  std::unique_ptr<InputFile> OpenForReading(std::string_view name, CodeAddress at);
  std::unique_ptr<InputFile> OpenForReading(std::string_view name, CodeAddress at,
                                            CodeAddress read_at);
  // Opens the file for writing without changing it, and holds it: a regular
  // file is locked without waiting ("Permission denied" when another process
  // holds it) and, with a rule, judged by its first bytes ("File already
  // exists" when it may not be replaced). A missing file is only claimed:
  // OutputFile::Create (or Empty) creates it under the name as given, in its
  // resolved directory, so that a run refused by a later claim creates
  // nothing. A block device is never written ("File already exists"); a
  // character device, FIFO or socket is written as a stream, never locked,
  // judged or emptied. A file already held open (or claimed) for writing
  // stops the run with "File already open". Writing begins with
  // OutputFile::Empty, so that several files can be held before any of them
  // is changed. Where the host cannot lock the file, it is written unlocked
  // and named in Unlocked().
  std::unique_ptr<OutputFile> ClaimForWriting(std::string_view name, CodeAddress at,
                                              ReplaceRule rule = {});
  // ClaimForWriting, then Empty.
  std::unique_ptr<OutputFile> OpenForWriting(std::string_view name, CodeAddress at);
  // The length of an existing file; nullopt when there is none of that name.
  // A directory stops the run with "Path/File access error"; bad names and
  // missing directories stop it as for opening.
  std::optional<uint64_t> FileLength(std::string_view name, CodeAddress at);
  // An existing entry that is not a directory: its host path (the host's
  // spelling), kind and length, as FileLength finds it.
  struct Examined {
    std::string path;
    HostKind kind;
    uint64_t size;
    uint64_t device;  // with inode, the file's identity
    uint64_t inode;
  };
  std::optional<Examined> Examine(std::string_view name, CodeAddress at);
  // What an existing entry of that name is, a directory included: the name
  // as opening would resolve it, or else the host path exactly as given (a
  // name a shell made, which the PC's checks may refuse). Nothing when there
  // is none or it cannot be looked at; never stops the run.
  std::optional<HostKind> EntryKind(std::string_view name);
  // The name with a leading "~", alone or before a separator, made the home
  // folder where the host has that rule and home is not empty; otherwise the
  // name unchanged.
  std::string WithHomeFolder(std::string_view name, std::string_view home) const;

  // Wildcard lookup. FindFirst takes a pattern (wildcards allowed in its last
  // component; a pattern ending in a separator lists the whole directory) and
  // gives the first matching ordinary, non-hidden file as its upper-cased host
  // name, in byte order of the upper-cased names; FindNext gives the next.
  // Every matching file is listed, also where two host names upper-case alike
  // or a name could not be given as a PC name, so a listed file is opened by
  // OpenFound, never by its name. Both give the empty text when nothing (more)
  // matches or the directory does not exist or cannot be searched; bad names
  // stop the run as for opening.
  std::string FindFirst(std::string_view pattern, CodeAddress at);
  std::string FindNext();
  // The files the last FindFirst listed, and which of them FindFirst or
  // FindNext gave last.
  size_t FoundCount() const { return found_.size(); }
  size_t FoundIndex() const { return next_found_ - 1; }
  // The name of the index-th file listed, as FindFirst or FindNext gave it.
  std::string FoundName(size_t index) const { return UpperCaseName(found_.entry(index)); }
  // The size of the index-th file listed, when the listing gave it.
  std::optional<uint64_t> FoundSize(size_t index) const { return found_.file_size(index); }
  // The same, asking the host when the listing did not say; nothing when the
  // host cannot tell (opening the file then says why).
  std::optional<uint64_t> ListedSize(size_t index) const;
  // The host path of the file that FindFirst or FindNext gave last, in the
  // host's spelling (what messages show); empty when there is none.
  std::string FoundPath() const;
  // Opens the file that FindFirst or FindNext gave last, by the host entry the
  // listing found (the directory is not resolved again). Stops as
  // OpenForReading would for that file ("File not found" when it is gone,
  // "File already open", ...).
  // Read failures stop at read_at (at when not given).
  std::unique_ptr<InputFile> OpenFound(CodeAddress at);
  std::unique_ptr<InputFile> OpenFound(CodeAddress at, CodeAddress read_at);
  // The same for the index-th file listed. Several threads may open listed
  // files at once, while no other call is made on this FileSystem. The open
  // never waits: a name that no longer leads to a regular file (a FIFO or a
  // link to a device put in its place) stops the run with "Path/File access
  // error" before anything of it is read.
  std::unique_ptr<InputFile> OpenListed(size_t index, CodeAddress at, CodeAddress read_at) const;

  // Closes every file still open for writing, keeping what was written and
  // ignoring failures. Used by the error stop.
  void CloseAll();

  // The host these files are on.
  const Host& host() const { return host_; }

  // The files opened for writing that the host could not lock (a file system
  // without locks), by their host paths, each once.
  const std::vector<std::string>& Unlocked() const { return unlocked_; }

 private:
  friend class OutputFile;
  void Release(OutputFile* file);
  // What a file opened for writing goes through before it is held: the kind
  // of the file actually opened (a regular file, or a stream when stream),
  // not open for writing already, locked and, with a rule, judged. Gives its
  // identity; stops the run otherwise.
  HostStat TakeForWriting(HostFile& file, bool stream, std::string_view shown, CodeAddress at,
                          ReplaceRule rule);
  // Stops the run for a host error: the stop path when a stop signal ended
  // the call, otherwise the error's message.
  [[noreturn]] void Stop(HostError error, HostErrorPlace place, CodeAddress at,
                         std::string_view name) const;
  // Stops with "File already open" when the file is held open for writing.
  void CheckNotOpenForWriting(const HostStat& stat, std::string_view name, CodeAddress at) const;
  // Opens an existing host file, not a directory. A file open for writing
  // stops the run, judged by looked_at (what Stat gave for it, when it was
  // looked at) and by the identity of the file actually opened. name: the
  // file as given or listed.
  std::unique_ptr<InputFile> OpenHostFile(const std::string& path, const HostStat* looked_at,
                                          std::string_view name, CodeAddress at,
                                          CodeAddress read_at) const;

  Host& host_;
  const StopSignals* signals_;
  std::vector<OutputFile*> open_for_writing_;
  std::vector<std::string> unlocked_;
  // The last wildcard lookup: its directory's host path and its files.
  std::string found_directory_;
  ListedFiles found_;
  size_t next_found_ = 0;
  bool found_current_ = false;  // whether FindFirst/FindNext gave a file last (next_found_ - 1)
};

}  // namespace dialsift
