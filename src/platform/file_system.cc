#include "platform/file_system.h"

#include <algorithm>

#include "platform/host.h"
#include "platform/host_error.h"
#include "platform/host_path.h"
#include "platform/pc_name.h"
#include "platform/stop_signals.h"

namespace dialsift {
namespace {

constexpr size_t kOutputBufferSize = 64 * 1024;

// The host path a one-file name stands for: the existing entry, or the path
// under the last component as given when no entry has that name. Stops name
// the file by this path, the host's own spelling of it.
struct Target {
  std::string path;
  bool found = false;
};

Target ResolveTarget(Host& host, std::string_view name, CodeAddress at) {
  PcName pc = ParsePcName(name, NameUse::kOneFile, host, at);
  std::string directory;
  if (HostError error = ResolveDirectory(host, pc, directory)) {
    StopOnHostError(error, HostErrorPlace::kDirectory, at, JoinHostPath(directory, pc.last));
  }
  Target target;
  target.found = true;  // a name ending in a separator is the directory itself
  std::string entry = pc.last;
  if (!pc.last.empty()) {
    if (HostError error = FindEntry(host, directory, pc.last, entry)) {
      StopOnHostError(error, HostErrorPlace::kDirectory, at, JoinHostPath(directory, pc.last));
    }
    target.found = !entry.empty();
    if (!target.found) entry = pc.last;
  }
  target.path = JoinHostPath(directory, entry);
  if (target.path.size() > host.MaxPath()) {
    throw ErrorStop(msg::kBadFileName, at, target.path, HostError{HostErrorKind::kNameTooLong});
  }
  return target;
}

// A wildcard lookup in a directory that is not there (or cannot be searched)
// lists nothing.
bool IsMissingDirectory(HostError error) {
  return error.Is(HostErrorKind::kNotFound) || error.Is(HostErrorKind::kNotDirectory) ||
         error.Is(HostErrorKind::kLinkLoop) || error.Is(HostErrorKind::kAccessDenied);
}

}  // namespace

InputFile::InputFile(std::unique_ptr<HostFile> file, std::string_view name, CodeAddress read_at,
                     const StopSignals* signals, uint64_t size)
    : file_(std::move(file)), name_(name), at_(read_at), signals_(signals), size_(size) {}

InputFile::InputFile(const InputFile& whole, uint64_t begin, uint64_t end, PieceMore more)
    : piece_of_(whole.file_.get()),
      offset_(begin),
      end_(end),
      more_(std::move(more)),
      name_(whole.name_),
      at_(whole.at_),
      signals_(whole.signals_),
      size_(end - begin) {}

InputFile::~InputFile() {
  if (file_) file_->Close();
}

std::unique_ptr<InputFile> InputFile::Piece(uint64_t begin, uint64_t end, PieceMore more) const {
  return std::unique_ptr<InputFile>(
      new InputFile(*this, begin, std::max(begin, end), std::move(more)));
}

size_t InputFile::ReadAt(uint64_t offset, char* buffer, size_t size) const {
  HostFile* file = piece_of_ != nullptr ? piece_of_ : file_.get();
  size_t got = 0;
  const HostError error = file->ReadAt(offset, buffer, size, got);
  if (signals_ != nullptr) {
    if (int signal_number = signals_->Pending()) {
      throw ErrorStop::Interrupted(signal_number, at_);
    }
  }
  if (error) StopOnHostError(error, HostErrorPlace::kFile, at_, name_);
  return got;
}

size_t InputFile::Read(char* buffer, size_t size) {
  if (piece_of_ != nullptr) {
    while (offset_ >= end_ && more_) {
      bool last = false;
      end_ = std::max(end_, more_(end_, last));
      if (last) more_ = nullptr;
    }
    const size_t got =
        offset_ < end_ ? ReadAt(offset_, buffer, std::min<uint64_t>(size, end_ - offset_)) : 0;
    offset_ += got;
    if (got == 0) {  // the file is shorter than it was
      offset_ = end_;
      more_ = nullptr;
    }
    return got;
  }
  // A file that reports a size is read up to it, whatever is added while it
  // is read: every build then reads a growing file to the same end.
  if (size_ > 0)
    size = static_cast<size_t>(std::min<uint64_t>(size, size_ - std::min(read_, size_)));
  size_t got = 0;
  const HostError error = ended_ || size == 0 ? HostError{} : file_->Read(buffer, size, got);
  if (signals_ != nullptr) {
    if (int signal_number = signals_->Pending()) {
      throw ErrorStop::Interrupted(signal_number, at_);
    }
  }
  if (error) StopOnHostError(error, HostErrorPlace::kFile, at_, name_);
  read_ += got;
  // A file that reports no size (a /proc file) is read until a read gives 0.
  if (size_ > 0 && read_ >= size_) ended_ = true;
  return got;
}

void InputFile::Close() {
  if (!file_) return;  // a piece leaves the file open
  HostError error = file_->Close();
  file_.reset();
  if (error) StopOnHostError(error, HostErrorPlace::kFile, at_, name_);
}

OutputFile::OutputFile(FileSystem& owner, std::unique_ptr<HostFile> file, std::string_view name,
                       uint64_t device, uint64_t inode, bool stream, CodeAddress at)
    : owner_(&owner),
      file_(std::move(file)),
      name_(name),
      device_(device),
      inode_(inode),
      stream_(stream),
      at_(at) {
  buffer_.reserve(kOutputBufferSize);
}

OutputFile::OutputFile(FileSystem& owner, std::string_view host_path, std::string_view name,
                       CodeAddress at, ReplaceRule rule)
    : owner_(&owner),
      name_(name),
      create_path_(host_path),
      rule_(rule),
      device_(0),
      inode_(0),
      stream_(false),
      at_(at) {
  buffer_.reserve(kOutputBufferSize);
}

OutputFile::~OutputFile() { CloseQuietly(); }

void OutputFile::Create() {
  if (!pending()) return;
  std::unique_ptr<HostFile> file;
  if (HostError error = owner_->host_.OpenWrite(create_path_, false, file)) {
    owner_->Stop(error, HostErrorPlace::kFile, at_, name_);
  }
  // Another run may have made it meanwhile: judged as a file that existed.
  const HostStat opened = owner_->TakeForWriting(*file, false, name_, at_, rule_);
  file_ = std::move(file);
  device_ = opened.device;
  inode_ = opened.inode;
  create_path_.clear();
}

void OutputFile::Empty() {
  Create();
  if (!file_) throw ErrorStop(msg::kIllegalFunctionCall, at_);
  if (!stream_) {
    // Its first bytes may have been read: writing starts at the beginning.
    HostError error = file_->Truncate(0);
    if (!error) error = file_->Seek(0);
    if (error) owner_->Stop(error, HostErrorPlace::kFile, at_, name_);
  }
  position_ = 0;
  length_ = 0;
  emptied_ = true;
}

void OutputFile::Write(std::string_view bytes) { Write(bytes, {}); }

void OutputFile::Write(std::string_view bytes, std::string_view more) {
  if (!file_ || !emptied_) throw ErrorStop(msg::kIllegalFunctionCall, at_);
  buffer_.append(bytes).append(more);
  record_ends_.push_back(buffer_.size());
  if (buffer_.size() >= kOutputBufferSize || !first_out_) {
    first_out_ = true;
    if (HostError error = Flush()) owner_->Stop(error, HostErrorPlace::kFile, at_, name_);
  }
}

void OutputFile::Seek(uint64_t offset) {
  if (!file_ || !emptied_) throw ErrorStop(msg::kIllegalFunctionCall, at_);
  HostError error = Flush();
  if (!error) error = file_->Seek(offset);
  if (error) owner_->Stop(error, HostErrorPlace::kFile, at_, name_);
  position_ = offset;
}

void OutputFile::Overwrite(uint64_t offset, std::string_view bytes, std::string_view previous) {
  Seek(offset);
  Write(bytes);
  if (HostError error = Flush()) {
    size_t written = 0;
    if (!file_->Seek(offset)) file_->Write(previous.data(), previous.size(), written);
    owner_->Stop(error, HostErrorPlace::kFile, at_, name_);
  }
}

void OutputFile::Close() {
  if (pending()) CloseQuietly();
  if (!file_) return;
  HostError error = Flush();
  HostError close_error = file_->Close();
  file_.reset();
  owner_->Release(this);
  if (!error) error = close_error;
  if (error) owner_->Stop(error, HostErrorPlace::kFile, at_, name_);
}

void OutputFile::CloseQuietly() {
  if (pending()) {
    create_path_.clear();
    owner_->Release(this);
  }
  if (!file_) return;
  Flush();
  file_->Close();
  file_.reset();
  owner_->Release(this);
}

HostError OutputFile::Flush() {
  if (buffer_.empty()) return {};
  size_t written = 0;
  HostError error = file_->Write(buffer_.data(), buffer_.size(), written);
  if (error && written > 0 && !stream_) {
    // Keep the whole records that reached the file and take back the torn
    // one (best effort: the run stops on the write's own error either way).
    auto after = std::upper_bound(record_ends_.begin(), record_ends_.end(), written);
    size_t whole = after == record_ends_.begin() ? 0 : *(after - 1);
    uint64_t cut = std::max(length_, position_ + whole);
    if (cut < position_ + written && !file_->Truncate(cut)) written = cut - position_;
  }
  position_ += written;
  length_ = std::max(length_, position_);
  // The buffer is dropped even when the write fails, so that nothing is
  // written twice when the error stop closes the file.
  buffer_.clear();
  record_ends_.clear();
  return error;
}

FileSystem::FileSystem(Host& host, const StopSignals* signals) : host_(host), signals_(signals) {}

FileSystem::~FileSystem() { CloseAll(); }

void FileSystem::Stop(HostError error, HostErrorPlace place, CodeAddress at,
                      std::string_view name) const {
  if (error.Is(HostErrorKind::kInterrupted) && signals_ != nullptr) {
    if (int signal_number = signals_->Pending()) throw ErrorStop::Interrupted(signal_number, at);
  }
  StopOnHostError(error, place, at, name);
}

void FileSystem::CheckNotOpenForWriting(const HostStat& stat, std::string_view name,
                                        CodeAddress at) const {
  for (const OutputFile* file : open_for_writing_) {
    if (!file->pending() && file->device() == stat.device && file->inode() == stat.inode) {
      throw ErrorStop(msg::kFileAlreadyOpen, at, name);
    }
  }
}

std::unique_ptr<InputFile> FileSystem::OpenForReading(std::string_view name, CodeAddress at) {
  return OpenForReading(name, at, at);
}

std::unique_ptr<InputFile> FileSystem::OpenForReading(std::string_view name, CodeAddress at,
                                                      CodeAddress read_at) {
  Target target = ResolveTarget(host_, name, at);
  const std::string& shown = target.path;
  if (!target.found)
    throw ErrorStop(msg::kFileNotFound, at, shown, HostError{HostErrorKind::kNotFound});
  HostStat stat;
  if (HostError error = host_.Stat(target.path, stat)) {
    Stop(error, HostErrorPlace::kFile, at, shown);
  }
  if (stat.kind == HostKind::kDirectory)
    throw ErrorStop(msg::kAccessError, at, shown, HostError{HostErrorKind::kIsDirectory});
  return OpenHostFile(target.path, &stat, shown, at, read_at);
}

std::unique_ptr<InputFile> FileSystem::OpenFound(CodeAddress at) { return OpenFound(at, at); }

std::unique_ptr<InputFile> FileSystem::OpenFound(CodeAddress at, CodeAddress read_at) {
  if (!found_current_) throw ErrorStop(msg::kIllegalFunctionCall, at);
  return OpenListed(FoundIndex(), at, read_at);
}

std::optional<uint64_t> FileSystem::ListedSize(size_t index) const {
  if (const std::optional<uint64_t> size = found_.file_size(index)) return size;
  HostStat stat;
  if (host_.Stat(ListedHostPath(found_directory_, found_, index), stat)) return std::nullopt;
  return stat.size;
}

std::unique_ptr<InputFile> FileSystem::OpenListed(size_t index, CodeAddress at,
                                                  CodeAddress read_at) const {
  if (index >= found_.size()) throw ErrorStop(msg::kIllegalFunctionCall, at);
  const std::string name = JoinHostPath(found_directory_, found_.entry(index));
  if (name.size() > host_.MaxPath())
    throw ErrorStop(msg::kBadFileName, at, name, HostError{HostErrorKind::kNameTooLong});
  return OpenHostFile(ListedHostPath(found_directory_, found_, index), nullptr, name, at, read_at);
}

std::unique_ptr<InputFile> FileSystem::OpenHostFile(const std::string& path,
                                                    const HostStat* looked_at,
                                                    std::string_view name, CodeAddress at,
                                                    CodeAddress read_at) const {
  // Checked by what was looked at first, so that the listing itself (a FIFO
  // perhaps) is not even opened, and again by the file actually opened: the
  // name may lead elsewhere by now (a list replaced by a link to the listing).
  // A listed file (looked_at none) was an ordinary file when listed: it is
  // opened without waiting, and whatever has taken its name since (a FIFO
  // that would wait for a writer, a link to an endless device) is not read.
  if (looked_at != nullptr) CheckNotOpenForWriting(*looked_at, name, at);
  const bool listed = looked_at == nullptr;
  std::unique_ptr<HostFile> file;
  if (HostError error = listed ? host_.OpenListed(path, file) : host_.OpenRead(path, file)) {
    Stop(error, HostErrorPlace::kFile, at, name);
  }
  HostStat opened;
  if (HostError error = file->Stat(opened)) Stop(error, HostErrorPlace::kFile, at, name);
  if (opened.kind == HostKind::kDirectory) {
    throw ErrorStop(msg::kAccessError, at, name, HostError{HostErrorKind::kIsDirectory});
  }
  if (listed && opened.kind != HostKind::kFile) {
    throw ErrorStop(msg::kAccessError, at, name, HostError{HostErrorKind::kNotAFile});
  }
  CheckNotOpenForWriting(opened, name, at);
  const uint64_t size = opened.kind == HostKind::kFile ? opened.size : 0;
  return std::make_unique<InputFile>(std::move(file), name, read_at, signals_, size);
}

std::unique_ptr<OutputFile> FileSystem::ClaimForWriting(std::string_view name, CodeAddress at,
                                                        ReplaceRule rule) {
  Target target = ResolveTarget(host_, name, at);
  const std::string& shown = target.path;
  const HostError kNotAListing{};  // "File already exists" has no host reason
  HostStat stat;
  bool exists = false;
  if (target.found) {
    // Not found: a dangling link, which the host creates the file through.
    HostError error = host_.Stat(target.path, stat);
    if (error && !error.Is(HostErrorKind::kNotFound)) Stop(error, HostErrorPlace::kFile, at, shown);
    exists = !error;
  }
  if (exists) {
    if (stat.kind == HostKind::kDirectory) {
      throw ErrorStop(msg::kAccessError, at, shown, HostError{HostErrorKind::kIsDirectory});
    }
    // A disk, whatever it holds, is never a file the run may write over.
    if (stat.kind == HostKind::kBlockDevice) {
      throw ErrorStop(msg::kFileAlreadyExists, at, shown, kNotAListing);
    }
    CheckNotOpenForWriting(stat, shown, at);
  }
  if (!exists) {
    // Created only once every file of the run is claimed. Two claims of one
    // missing name (the listing named DIALSIFT.FON) are one file.
    for (const OutputFile* file : open_for_writing_) {
      if (file->pending() && SameNameIgnoringCase(file->create_path(), target.path)) {
        throw ErrorStop(msg::kFileAlreadyOpen, at, shown);
      }
    }
    auto output = std::make_unique<OutputFile>(*this, target.path, shown, at, rule);
    open_for_writing_.push_back(output.get());
    return output;
  }
  const bool stream = stat.kind == HostKind::kStream;
  std::unique_ptr<HostFile> file;
  if (HostError error = host_.OpenWrite(target.path, stream, file)) {
    Stop(error, HostErrorPlace::kFile, at, shown);
  }
  const HostStat opened = TakeForWriting(*file, stream, shown, at, rule);
  auto output = std::make_unique<OutputFile>(*this, std::move(file), shown, opened.device,
                                             opened.inode, stream, at);
  open_for_writing_.push_back(output.get());
  return output;
}

HostStat FileSystem::TakeForWriting(HostFile& file, bool stream, std::string_view shown,
                                    CodeAddress at, ReplaceRule rule) {
  const HostError kNotAListing{};  // "File already exists" has no host reason
  // From here on everything is decided by the file actually opened; a stop
  // closes it (and so unlocks it) unchanged.
  HostStat opened;
  if (HostError error = file.Stat(opened)) Stop(error, HostErrorPlace::kFile, at, shown);
  if (opened.kind != (stream ? HostKind::kStream : HostKind::kFile)) {
    // Not what was looked at: replaced meanwhile by a device, a directory...
    throw ErrorStop(msg::kFileAlreadyExists, at, shown, kNotAListing);
  }
  CheckNotOpenForWriting(opened, shown, at);
  if (stream) return opened;
  if (HostError error = file.Lock()) {
    // Written unlocked where the file system has no locks; the run says so.
    if (!error.Is(HostErrorKind::kNoLocks)) Stop(error, HostErrorPlace::kFile, at, shown);
    if (std::find(unlocked_.begin(), unlocked_.end(), shown) == unlocked_.end()) {
      unlocked_.emplace_back(shown);
    }
  }
  if (rule.may_replace != nullptr) {
    // Judged by what it holds, whatever size it reports (a /proc file
    // reports 0).
    std::string start(rule.start_size, '\0');
    size_t got = 0;
    while (got < start.size()) {
      size_t n = 0;
      if (HostError error = file.Read(start.data() + got, start.size() - got, n)) {
        Stop(error, HostErrorPlace::kFile, at, shown);
      }
      if (n == 0) break;
      got += n;
    }
    start.resize(got);
    if (!rule.may_replace(start)) {
      throw ErrorStop(msg::kFileAlreadyExists, at, shown, kNotAListing);
    }
  }
  return opened;
}

std::unique_ptr<OutputFile> FileSystem::OpenForWriting(std::string_view name, CodeAddress at) {
  std::unique_ptr<OutputFile> output = ClaimForWriting(name, at);
  output->Empty();
  return output;
}

std::optional<uint64_t> FileSystem::FileLength(std::string_view name, CodeAddress at) {
  std::optional<Examined> examined = Examine(name, at);
  if (!examined) return std::nullopt;
  return examined->size;
}

std::optional<FileSystem::Examined> FileSystem::Examine(std::string_view name, CodeAddress at) {
  Target target = ResolveTarget(host_, name, at);
  if (!target.found) return std::nullopt;
  HostStat stat;
  HostError error = host_.Stat(target.path, stat);
  if (error.Is(HostErrorKind::kNotFound)) return std::nullopt;
  if (error) StopOnHostError(error, HostErrorPlace::kFile, at, target.path);
  if (stat.kind == HostKind::kDirectory)
    throw ErrorStop(msg::kAccessError, at, target.path, HostError{HostErrorKind::kIsDirectory});
  return Examined{std::move(target.path), stat.kind, stat.size, stat.device, stat.inode};
}

std::optional<HostKind> FileSystem::EntryKind(std::string_view name) {
  HostStat stat;
  if (!name.empty() && !host_.Stat(std::string(name), stat)) return stat.kind;
  PcName pc;
  try {
    pc = ParsePcName(name, NameUse::kOneFile, host_, CodeAddress{});
  } catch (const ErrorStop&) {
    return std::nullopt;  // a name the PC could not give names nothing here
  }
  std::string directory;
  if (ResolveDirectory(host_, pc, directory)) return std::nullopt;
  std::string entry;
  if (!pc.last.empty() && (FindEntry(host_, directory, pc.last, entry) || entry.empty())) {
    return std::nullopt;
  }
  if (host_.Stat(JoinHostPath(directory, entry), stat)) return std::nullopt;
  return stat.kind;
}

std::string FileSystem::WithHomeFolder(std::string_view name, std::string_view home) const {
  const bool tilde =
      name == "~" || (name.size() > 1 && name[0] == '~' && (name[1] == '/' || name[1] == '\\'));
  if (!tilde || home.empty() || !host_.TildeIsHome()) return std::string(name);
  std::string path(home);
  if (name.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  path += name.substr(1);
  return path;
}

std::string FileSystem::FindFirst(std::string_view pattern, CodeAddress at) {
  found_.clear();
  found_directory_.clear();
  next_found_ = 0;
  found_current_ = false;
  PcName pc = ParsePcName(pattern, NameUse::kPattern, host_, at);
  // A failure names what the host failed on, in its spelling: the directory
  // (as far as it was found) or the listed entry, never the pattern.
  std::string failed;
  HostError error = ResolveDirectory(host_, pc, found_directory_);
  if (error) {
    failed = JoinHostPath(found_directory_, "");
  } else {
    error = ListMatchingFiles(host_, found_directory_, pc.last, found_, failed);
  }
  if (error && !IsMissingDirectory(error)) {
    StopOnHostError(error, HostErrorPlace::kDirectory, at, failed);
  }
  return FindNext();
}

std::string FileSystem::FindNext() {
  found_current_ = next_found_ < found_.size();
  if (!found_current_) return {};
  return UpperCaseName(found_.entry(next_found_++));
}

std::string FileSystem::FoundPath() const {
  if (!found_current_) return {};
  return JoinHostPath(found_directory_, found_.entry(next_found_ - 1));
}

void FileSystem::CloseAll() {
  while (!open_for_writing_.empty()) open_for_writing_.back()->CloseQuietly();
}

void FileSystem::Release(OutputFile* file) {
  open_for_writing_.erase(std::remove(open_for_writing_.begin(), open_for_writing_.end(), file),
                          open_for_writing_.end());
}

}  // namespace dialsift
