// A complete in-memory host for tests: a tree of directories, files and
// symbolic links under "/", a current directory ("/work" to start with), a
// record of the files created and emptied, failures injected per path or at
// the n-th operation of a kind, and a count of the operations of each kind.
#pragma once

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host.h"

namespace dialsift {

class MemoryHost : public Host {
 public:
  // The host operations a failure can be injected into.
  // kFileStat: the Stat of an open file.
  enum class Operation {
    kList,
    kStat,
    kOpenRead,
    kOpenWrite,
    kRead,
    kWrite,
    kSeek,
    kClose,
    kFileStat,
    kLock,
    kTruncate,
  };

  MemoryHost();
  ~MemoryHost() override;

  // World building. Paths are absolute or relative to the current directory;
  // missing parent directories are created. AddFile replaces an existing file.
  void AddFile(std::string_view path, std::string_view bytes = {});
  void AddDirectory(std::string_view path);
  // A symbolic link at path to target (a file or a directory, may dangle).
  void AddLink(std::string_view path, std::string_view target);
  // A device (HostKind::kBlockDevice or kStream) holding bytes. A stream is
  // written to at its end and never emptied: what it was sent is its bytes.
  // size: what Stat reports.
  void AddDevice(std::string_view path, HostKind kind, std::string_view bytes, uint64_t size = 0);
  // A regular file that reports size 0 whatever it holds, as /proc files do.
  void AddSizelessFile(std::string_view path, std::string_view bytes);
  // The file at path (added before) grows by more at the first read of it,
  // as a list another program appends to during the run.
  void GrowAtFirstRead(std::string_view path, std::string_view more);
  // Another program holds the lock of the file at path (links followed).
  void HoldLock(std::string_view path);
  // Makes path (created when missing) the current directory.
  void SetCurrentDirectory(std::string_view path);

  // Makes operation on path (as the caller spells it, "." and ".." folded)
  // fail with an error of that kind. Read and write fail once `after` bytes
  // have gone through that handle, so what came before is kept.
  void Fail(std::string_view path, Operation operation, HostErrorKind error, uint64_t after = 0);
  // Makes the nth call (1-based, counted from the host's start) of operation
  // fail with error, whatever its path. A failing Write first stores the
  // first half of its bytes, as a full disk takes part of a write.
  void FailAt(Operation operation, uint64_t nth, HostErrorKind error);
  // Makes every call of operation fail with error, once a call of another
  // kind has failed by FailAt (the cut-back after a torn write, say).
  void FailAfterFailure(Operation operation, HostErrorKind error);
  // The calls of operation so far, failed ones included.
  uint64_t Count(Operation operation) const { return counts_[Index(operation)].load(); }
  // At most bytes per Read call, as from a pipe (0: no limit).
  void SetReadChunk(size_t bytes) { read_chunk_ = bytes; }

  // The bytes of the file or device at path (links followed); nullopt when
  // there is none.
  std::optional<std::string> Contents(std::string_view path) const;
  // True when an entry exists at path (a dangling link counts).
  bool Exists(std::string_view path) const;
  // Every file of the tree by its absolute path (links not followed).
  std::map<std::string, std::string> AllFiles() const;
  // What the program did, in order: "create /work/OUT.TXT", "empty /work/a".
  const std::vector<std::string>& effects() const { return effects_; }

  // Names that begin with a dot are hidden, as on POSIX.
  HostError List(const std::string& directory, std::vector<HostEntry>& entries) override;
  HostError Stat(const std::string& path, HostStat& out) override;
  HostError OpenRead(const std::string& path, std::unique_ptr<HostFile>& out) override;
  // As OpenRead (an open never waits here), counted as kOpenRead.
  HostError OpenListed(const std::string& path, std::unique_ptr<HostFile>& out) override;
  HostError OpenWrite(const std::string& path, bool stream,
                      std::unique_ptr<HostFile>& out) override;
  std::string Root() const override { return "/"; }
  size_t MaxPath() const override { return max_path_; }
  bool TildeIsHome() const override { return tilde_is_home; }

  // Whether "~" is the home folder, as on a POSIX host (not by default, as
  // on the PC).
  bool tilde_is_home = false;

 private:
  enum class NodeKind { kFile, kDirectory, kLink, kBlockDevice, kStream };
  struct Node;
  struct Failure {
    HostError error;
    uint64_t after;     // bytes through the handle before a read or write fails
    bool half = false;  // a write stores half of its own bytes first
  };
  class File;

  std::string Normalize(std::string_view path) const;
  HostError Walk(std::string_view path, bool follow_last, Node*& out) const;
  Node* MakeDirectories(std::string_view path);
  Node* AddNode(std::string_view path, NodeKind kind);
  // Counts a call of operation on key; the failure it meets, if any.
  const Failure* Begin(const std::string& key, Operation operation);
  static size_t Index(Operation operation) { return static_cast<size_t>(operation); }
  static constexpr size_t kOperations = static_cast<size_t>(Operation::kTruncate) + 1;

  std::unique_ptr<Node> root_;
  std::string current_ = "/";
  std::map<std::pair<std::string, Operation>, Failure> failures_;
  struct NthFailure {
    uint64_t nth = 0;  // 0: none
    Failure failure{{}, 0, true};
  };
  std::array<NthFailure, kOperations> nth_failures_{};
  std::array<HostErrorKind, kOperations> after_failure_{};  // kNone: none
  std::atomic<bool> failed_ = false;                        // a FailAt failure has happened
  // Atomic: parallel scan workers read and close files on their own threads.
  std::array<std::atomic<uint64_t>, kOperations> counts_{};
  std::vector<std::string> effects_;
  size_t read_chunk_ = 0;
  size_t max_path_ = 4096;
  uint64_t next_inode_ = 1;
};

}  // namespace dialsift
