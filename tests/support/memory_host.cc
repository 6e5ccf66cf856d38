/*
 * Answers the host calls from a tree of nodes in memory, owned from root_ downwards. A host call
 * on a path folds it with Normalize, lets Begin count it and hand back an injected failure, and
 * only then finds the node with Walk, so a path that does not exist can be made to fail too.
 * Opening wraps the node in a File, which borrows host and node and must not be used after the
 * host is gone. Bytes, lock and growth sit in the node, shared by its handles; each handle has its
 * own position and count of bytes moved.
 */
#include "support/memory_host.h"

#include <algorithm>
#include <cstring>

namespace dialsift {

// The parent owns its entries through unique_ptr, so a Node pointer held by a File or by Walk
// stays good when the entries vector grows.
struct MemoryHost::Node {
  NodeKind kind = NodeKind::kDirectory;
  std::string name;
  uint64_t inode = 0;
  std::string bytes;                           // kFile
  std::string target;                          // kLink: an absolute path
  std::vector<std::unique_ptr<Node>> entries;  // kDirectory, in creation order
  bool sizeless = false;                       // kFile: reports size 0
  uint64_t device_size = 0;                    // a device: the size it reports
  std::string growth;                          // kFile: added at the first read
  const HostFile* lock_owner = nullptr;        // the handle holding the lock
  bool held_elsewhere = false;                 // another program holds the lock

  Node* Find(std::string_view entry) const {
    for (const auto& node : entries) {
      if (node->name == entry) return node.get();
    }
    return nullptr;
  }
};

namespace {

// Links followed in one walk: the 17th gives kLinkLoop, which is what ends a link that leads back
// to itself.
constexpr int kMaxLinkHops = 16;

// Empty parts are dropped: "/a//b/" gives "a" and "b", and "/" gives nothing. The loop runs one
// step past the end so that a last part without a slash after it is taken as well.
std::vector<std::string> Split(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (i > start) parts.emplace_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

}  // namespace

// An open file: a position in a node, with the failures of its path.
class MemoryHost::File : public HostFile {
 public:
  File(MemoryHost& host, Node* node, std::string key, bool readable, bool writable, bool created)
      : host_(host),
        node_(node),
        key_(std::move(key)),
        readable_(readable),
        writable_(writable),
        created_(created) {}
  ~File() override { Unlock(); }

  // The end of the file is got == 0 without an error. An injected failure first lets its `after`
  // bytes through: with after 10 and reads of 6, the calls give 6 bytes, then 4, then the error.
  HostError Read(char* buffer, size_t size, size_t& got) override {
    got = 0;
    if (!readable_) return {HostErrorKind::kOther};
    const Failure* failure = host_.Begin(key_, Operation::kRead);
    if (host_.read_chunk_ > 0) size = std::min(size, host_.read_chunk_);
    Grow();
    if (failure != nullptr) {
      if (done_ >= failure->after) return failure->error;
      size = std::min<uint64_t>(size, failure->after - done_);
    }
    const std::string& bytes = node_->bytes;
    // After a Seek past the end the unsigned subtraction below would wrap round, so such a read
    // gives nothing.
    if (position_ < bytes.size()) {
      got = std::min<uint64_t>(size, bytes.size() - position_);
      std::memcpy(buffer, bytes.data() + position_, got);
    }
    position_ += got;
    done_ += got;
    return {};
  }

  // The growth at the first read: before any other thread reads the file
  // (the parallel scan reads a file's first bytes before it splits it).
  void Grow() {
    if (node_->growth.empty()) return;
    node_->bytes += node_->growth;
    // Clearing it makes the growth happen once, whichever handle reads first.
    node_->growth.clear();
  }

  // A failure's `after` counts from the start of the file here: nothing that
  // other threads reading the same file could change.
  HostError ReadAt(uint64_t offset, char* buffer, size_t size, size_t& got) override {
    got = 0;
    if (!readable_) return {HostErrorKind::kOther};
    const Failure* failure = host_.Begin(key_, Operation::kRead);
    if (host_.read_chunk_ > 0) size = std::min(size, host_.read_chunk_);
    Grow();
    if (failure != nullptr) {
      // With after 100, a read of 20 at offset 90 gives 10 bytes and one at offset 100 fails.
      // Neither position_ nor done_ is used or moved.
      if (offset >= failure->after) return failure->error;
      size = std::min<uint64_t>(size, failure->after - offset);
    }
    const std::string& bytes = node_->bytes;
    if (offset < bytes.size()) {
      got = std::min<uint64_t>(size, bytes.size() - offset);
      std::memcpy(buffer, bytes.data() + offset, got);
    }
    return {};
  }

  // Bytes can be stored and an error returned by the same call, so written counts on failure too.
  // With after 10 and 6 bytes already moved, a write of 8 stores 4 and fails, while a write of 4
  // succeeds and the next one fails.
  HostError Write(const char* data, size_t size, size_t& written) override {
    written = 0;
    if (!writable_) return {HostErrorKind::kOther};
    size_t allowed = size;
    const Failure* failure = host_.Begin(key_, Operation::kWrite);
    if (failure != nullptr && failure->half) {
      // Rounds down: a failing write of 7 bytes stores 3.
      allowed = size / 2;
    } else if (failure != nullptr) {
      allowed = failure->after > done_ ? std::min<uint64_t>(size, failure->after - done_) : 0;
    }
    std::string& bytes = node_->bytes;
    // Set before the hole is filled, so a Seek on a stream cannot pad it with zeros.
    if (node_->kind == NodeKind::kStream) position_ = bytes.size();
    if (bytes.size() < position_) bytes.resize(position_, '\0');  // a hole reads as zeros
    // Overwrites what lies under the new bytes and appends the rest: "xyz" at position 3 of
    // "ABCDE" replaces two bytes and gives "ABCxyz". Bytes beyond the written range stay.
    bytes.replace(position_, std::min<uint64_t>(allowed, bytes.size() - position_), data, allowed);
    position_ += allowed;
    done_ += allowed;
    written = allowed;
    return failure != nullptr && (failure->half || allowed < size) ? failure->error : HostError{};
  }

  // Only shortens: a size beyond the end changes nothing and still succeeds. The position stays
  // where it was, so a write after a cut to 5 from position 8 puts zeros at 5 to 7.
  HostError Truncate(uint64_t size) override {
    if (const Failure* failure = host_.Begin(key_, Operation::kTruncate)) return failure->error;
    if (!writable_ || node_->kind != NodeKind::kFile) return {HostErrorKind::kOther};
    // A file that this handle's open created is already recorded as "create", so emptying it adds
    // no second effect.
    if (size == 0 && !created_) host_.effects_.push_back("empty " + key_);
    if (size < node_->bytes.size()) node_->bytes.resize(size);
    return {};
  }

  HostError Stat(HostStat& out) override {
    if (const Failure* failure = host_.Begin(key_, Operation::kFileStat)) return failure->error;
    StatNode(*node_, out);
    return {};
  }

  HostError Lock() override {
    if (const Failure* failure = host_.Begin(key_, Operation::kLock)) return failure->error;
    // Answers at once instead of waiting. The handle that already owns the lock may lock again.
    if (node_->held_elsewhere || (node_->lock_owner != nullptr && node_->lock_owner != this)) {
      return {HostErrorKind::kLocked};
    }
    node_->lock_owner = this;
    return {};
  }

  // Any offset is accepted, even past the end. done_ is left alone, so seeking back does not put
  // off an injected failure.
  HostError Seek(uint64_t offset) override {
    if (const Failure* failure = host_.Begin(key_, Operation::kSeek)) return failure->error;
    position_ = offset;
    return {};
  }

  HostError Close() override {
    Unlock();  // the handle is gone even when its close fails
    if (const Failure* failure = host_.Begin(key_, Operation::kClose)) return failure->error;
    return {};
  }

  // Static, so that the host's Stat can use it without opening a handle. Links do not get here,
  // because both callers hold a node found by following them.
  static void StatNode(const Node& node, HostStat& out) {
    switch (node.kind) {
      case NodeKind::kFile:
        out.kind = HostKind::kFile;
        break;
      case NodeKind::kBlockDevice:
        out.kind = HostKind::kBlockDevice;
        break;
      case NodeKind::kStream:
        out.kind = HostKind::kStream;
        break;
      default:
        out.kind = HostKind::kDirectory;
    }
    out.size = node.kind == NodeKind::kFile && !node.sizeless ? node.bytes.size()
               : node.kind == NodeKind::kFile                 ? 0
                                                              : node.device_size;
    out.device = 1;
    // The inode is unique in the tree, so a file reached by its own name and through a link shows
    // the same device and inode.
    out.inode = node.inode;
  }

 private:
  // Only a handle open for writing locks (and a reading one may outlive its
  // host in a test).
  void Unlock() {
    // Runs at Close and again in the destructor; the owner check keeps the second run from
    // releasing a lock that another handle has taken since.
    if (writable_ && node_->lock_owner == this) node_->lock_owner = nullptr;
  }

  MemoryHost& host_;
  Node* node_;
  std::string key_;
  bool readable_;
  bool writable_;
  bool created_;
  uint64_t position_ = 0;
  // Bytes moved by Read and Write together, which a failure's `after` is measured against.
  uint64_t done_ = 0;
};

MemoryHost::MemoryHost() : root_(std::make_unique<Node>()) {
  root_->inode = next_inode_++;
  SetCurrentDirectory("/work");
}

// Defined here because deleting root_ needs the complete Node.
MemoryHost::~MemoryHost() = default;

// Works on the text alone and does not look at links, so "/a/link/../b" is "/a/b". From "/work",
// "../x/./y" gives "/x/y", an empty path gives "/work", and ".." at the root is dropped.
std::string MemoryHost::Normalize(std::string_view path) const {
  std::string absolute =
      !path.empty() && path[0] == '/' ? std::string(path) : current_ + "/" + std::string(path);
  std::vector<std::string> parts;
  for (std::string& part : Split(absolute)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(std::move(part));
  }
  std::string normal;
  for (const std::string& part : parts) normal += "/" + part;
  return normal.empty() ? "/" : normal;
}

// Sets out only on success. With follow_last false a link at the end is returned itself, while
// links earlier in the path are still followed.
HostError MemoryHost::Walk(std::string_view path, bool follow_last, Node*& out) const {
  std::vector<std::string> parts = Split(Normalize(path));
  std::vector<Node*> stack{root_.get()};
  int hops = 0;
  for (size_t i = 0; i < parts.size();) {
    // Tested before each step, so a path that goes on below a file gives kNotDirectory, not
    // kNotFound.
    if (stack.back()->kind != NodeKind::kDirectory) return {HostErrorKind::kNotDirectory};
    if (parts[i] == "..") {  // only from a link target
      if (stack.size() > 1) stack.pop_back();
      ++i;
      continue;
    }
    Node* node = stack.back()->Find(parts[i]);
    if (node == nullptr) return {HostErrorKind::kNotFound};
    bool last = i + 1 == parts.size();
    if (node->kind == NodeKind::kLink && (!last || follow_last)) {
      if (++hops > kMaxLinkHops) return {HostErrorKind::kLinkLoop};
      std::vector<std::string> rest = Split(node->target);
      // The target takes the place of the parts up to the link, and the walk starts again from the
      // root: with "/work/l" pointing to "/data", "/work/l/a" becomes "data", "a". hops is not
      // reset by this.
      rest.insert(rest.end(), parts.begin() + static_cast<std::ptrdiff_t>(i) + 1, parts.end());
      parts = std::move(rest);
      stack.assign(1, root_.get());
      i = 0;
      continue;
    }
    stack.push_back(node);
    ++i;
  }
  out = stack.back();
  return {};
}

MemoryHost::Node* MemoryHost::MakeDirectories(std::string_view path) {
  Node* directory = root_.get();
  for (const std::string& part : Split(Normalize(path))) {
    Node* next = directory->Find(part);
    if (next == nullptr) {
      auto node = std::make_unique<Node>();
      node->name = part;
      node->inode = next_inode_++;
      next = node.get();
      directory->entries.push_back(std::move(node));
    }
    // When the link's target exists, the walk goes on there, so new entries land in the target
    // directory.
    if (next->kind == NodeKind::kLink) Walk(next->target, true, next);
    directory = next;
  }
  return directory;
}

// An entry already there is reused under its old inode with its kind changed, so open handles go
// on seeing it. A link at the last part is not followed but turned into the new kind.
MemoryHost::Node* MemoryHost::AddNode(std::string_view path, NodeKind kind) {
  std::string normal = Normalize(path);
  size_t slash = normal.rfind('/');
  Node* directory = MakeDirectories(normal.substr(0, slash + 1));
  std::string name = normal.substr(slash + 1);
  Node* node = directory->Find(name);
  if (node == nullptr) {
    auto fresh = std::make_unique<Node>();
    fresh->name = name;
    fresh->inode = next_inode_++;
    node = fresh.get();
    directory->entries.push_back(std::move(fresh));
  }
  node->kind = kind;
  return node;
}

void MemoryHost::AddFile(std::string_view path, std::string_view bytes) {
  AddNode(path, NodeKind::kFile)->bytes = std::string(bytes);
}

void MemoryHost::AddDirectory(std::string_view path) { MakeDirectories(path); }

void MemoryHost::AddLink(std::string_view path, std::string_view target) {
  // A relative target is resolved against the current directory now, so a later
  // SetCurrentDirectory does not move the link.
  std::string absolute = Normalize(target);
  AddNode(path, NodeKind::kLink)->target = absolute;
}

void MemoryHost::AddDevice(std::string_view path, HostKind kind, std::string_view bytes,
                           uint64_t size) {
  Node* node =
      AddNode(path, kind == HostKind::kBlockDevice ? NodeKind::kBlockDevice : NodeKind::kStream);
  node->bytes = std::string(bytes);
  node->device_size = size;
}

void MemoryHost::AddSizelessFile(std::string_view path, std::string_view bytes) {
  Node* node = AddNode(path, NodeKind::kFile);
  node->bytes = std::string(bytes);
  node->sizeless = true;
}

void MemoryHost::GrowAtFirstRead(std::string_view path, std::string_view more) {
  Node* node = nullptr;
  // A HostError tests true when it holds an error, so !Walk means the node was found. A missing
  // path is ignored.
  if (!Walk(path, true, node) && node != nullptr) node->growth = more;
}

void MemoryHost::HoldLock(std::string_view path) {
  Node* node = nullptr;
  if (!Walk(path, true, node)) node->held_elsewhere = true;
}

void MemoryHost::SetCurrentDirectory(std::string_view path) {
  std::string normal = Normalize(path);
  MakeDirectories(normal);
  current_ = normal;
}

void MemoryHost::Fail(std::string_view path, Operation operation, HostErrorKind error,
                      uint64_t after) {
  // Stays in force for every later matching call until replaced. Handles look it up by the path
  // they were opened with, so a failure set on an existing link does not hit the same file opened
  // by its own name.
  failures_[{Normalize(path), operation}] = Failure{{error}, after};
}

void MemoryHost::FailAt(Operation operation, uint64_t nth, HostErrorKind error) {
  // One per operation, a later call replacing it. Calls already made count: after 5 reads, nth 7
  // fails the second read from now.
  nth_failures_[Index(operation)] = NthFailure{nth, Failure{{error}, 0, true}};
}

void MemoryHost::FailAfterFailure(Operation operation, HostErrorKind error) {
  after_failure_[Index(operation)] = error;
}

// Null means the call goes ahead. The nth failure is tried first, then the one that follows a
// failure, then the one for the path.
const MemoryHost::Failure* MemoryHost::Begin(const std::string& key, Operation operation) {
  const NthFailure& nth = nth_failures_[Index(operation)];
  // fetch_add gives the count before this call, so adding 1 numbers the calls from 1 and an nth of
  // 0 never matches.
  if (counts_[Index(operation)].fetch_add(1) + 1 == nth.nth) {
    failed_ = true;
    return &nth.failure;
  }
  if (failed_ && after_failure_[Index(operation)] != HostErrorKind::kNone) {
    // The returned pointer must outlive this call, and threads must not share it; the next such
    // failure on the same thread overwrites it.
    static thread_local Failure failure{{}, 0};
    failure = Failure{{after_failure_[Index(operation)]}, 0};
    return &failure;
  }
  auto it = failures_.find({key, operation});
  return it == failures_.end() ? nullptr : &it->second;
}

// Does not go through Begin, so a look at the result is neither counted nor made to fail.
std::optional<std::string> MemoryHost::Contents(std::string_view path) const {
  Node* node = nullptr;
  if (Walk(path, true, node) || node->kind == NodeKind::kDirectory) return std::nullopt;
  return node->bytes;
}

bool MemoryHost::Exists(std::string_view path) const {
  Node* node = nullptr;
  return !Walk(path, false, node);
}

std::map<std::string, std::string> MemoryHost::AllFiles() const {
  std::map<std::string, std::string> files;
  struct Walker {
    std::map<std::string, std::string>& files;
    void Visit(const Node& directory, const std::string& path) {
      for (const auto& entry : directory.entries) {
        std::string child = path + "/" + entry->name;
        if (entry->kind == NodeKind::kFile) files[child] = entry->bytes;
        if (entry->kind == NodeKind::kDirectory) Visit(*entry, child);
      }
    }
  };
  // The root's path is empty, so its entries come out as "/work" and not "//work".
  Walker{files}.Visit(*root_, "");
  return files;
}

HostError MemoryHost::List(const std::string& directory, std::vector<HostEntry>& entries) {
  entries.clear();
  if (const Failure* failure = Begin(Normalize(directory), Operation::kList)) {
    return failure->error;
  }
  Node* node = nullptr;
  if (HostError error = Walk(directory, true, node)) return error;
  if (node->kind != NodeKind::kDirectory) return {HostErrorKind::kNotDirectory};
  // Like a host whose listing gives kinds and sizes; links are left to Stat.
  for (const auto& entry : node->entries) {
    HostEntry& listed = entries.emplace_back();
    listed.name = entry->name;
    listed.hidden = entry->name[0] == '.';
    if (entry->kind == NodeKind::kFile) {
      listed.kind = HostKind::kFile;
      listed.size = entry->bytes.size();
    } else if (entry->kind == NodeKind::kDirectory) {
      listed.kind = HostKind::kDirectory;
    }
  }
  return {};
}

HostError MemoryHost::Stat(const std::string& path, HostStat& out) {
  if (const Failure* failure = Begin(Normalize(path), Operation::kStat)) {
    return failure->error;
  }
  Node* node = nullptr;
  if (HostError error = Walk(path, true, node)) return error;
  File::StatNode(*node, out);
  return {};
}

HostError MemoryHost::OpenRead(const std::string& path, std::unique_ptr<HostFile>& out) {
  std::string key = Normalize(path);
  if (const Failure* failure = Begin(key, Operation::kOpenRead)) return failure->error;
  Node* node = nullptr;
  if (HostError error = Walk(path, true, node)) return error;
  if (node->kind == NodeKind::kDirectory) return {HostErrorKind::kIsDirectory};
  out = std::make_unique<File>(*this, node, key, true, false, false);
  return {};
}

HostError MemoryHost::OpenListed(const std::string& path, std::unique_ptr<HostFile>& out) {
  return OpenRead(path, out);
}

// Existing bytes are kept and writing starts at position 0; emptying is left to Truncate. A stream
// is never created, and its handle cannot read.
HostError MemoryHost::OpenWrite(const std::string& path, bool stream,
                                std::unique_ptr<HostFile>& out) {
  std::string key = Normalize(path);
  if (const Failure* failure = Begin(key, Operation::kOpenWrite)) return failure->error;
  Node* node = nullptr;
  HostError error = Walk(path, true, node);
  if (error.Is(HostErrorKind::kNotFound)) {
    Node* link = nullptr;
    // The target is missing but the link is there, so the file is made at the target. That second
    // call is counted again, and its failures and effects go by the target's path.
    if (!Walk(path, false, link)) return OpenWrite(link->target, stream, out);  // dangling
    if (stream) return {HostErrorKind::kNotFound};
    size_t slash = key.rfind('/');
    Node* directory = nullptr;
    // The parent must already exist here, unlike in AddFile; checking it first keeps AddNode from
    // creating it.
    if (HostError parent_error = Walk(key.substr(0, slash + 1), true, directory)) {
      return parent_error;
    }
    if (directory->kind != NodeKind::kDirectory) return {HostErrorKind::kNotDirectory};
    node = AddNode(key, NodeKind::kFile);
    effects_.push_back("create " + key);
    out = std::make_unique<File>(*this, node, key, !stream, true, true);
    return {};
  }
  if (error) return error;
  if (node->kind == NodeKind::kDirectory) return {HostErrorKind::kIsDirectory};
  out = std::make_unique<File>(*this, node, key, !stream, true, false);
  return {};
}

}  // namespace dialsift
