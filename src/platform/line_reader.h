// The one reader for every file read as text. The first CR or LF of a file
// decides its line ends. A CR first: lines end at CR, a LF right after that CR
// belongs to the line end, any other LF is an ordinary byte and so is a CR
// right after such a LF. A LF first: every LF ends a line, a CR right before
// it belongs to the line end, any other CR is an ordinary byte. In both, NUL
// bytes are dropped, Ctrl-Z ends the file, a last line without a line end is a
// line, an empty file has no lines, and a line longer than 32767 characters
// stops the run with "Line too long".
//
// Lines are read one at a time (ReadLine); BlockReader (block_reader.h) reads
// the same lines a buffer at a time, for the scan. Memory stays flat: one
// fixed buffer, allocated once and reused for every file the reader is given.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/error_stop.h"

namespace dialsift {

class InputFile;

// On cache lines of its own (128 bytes: a line and the one fetched with it):
// a reader is written at every line it hands out, and the readers of the
// parallel scan's workers would otherwise evict one another's.
class alignas(128) LineReader {
 public:
  // How a file's lines end, as its first CR or LF decides.
  enum class LineEnds { kUnknown, kPc, kLf };

  // at: the code address reported when a line is longer than 32767 characters.
  // buffer_size: the read buffer's size, at least kMinBuffer.
  explicit LineReader(CodeAddress at, size_t buffer_size = kBuffer);
  LineReader(std::unique_ptr<InputFile> file, CodeAddress at);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Starts reading another file (the previous one is closed); keeps the buffer.
  void Open(std::unique_ptr<InputFile> file);
  // The same for a piece of a file that starts at one of its lines, whose
  // line ends the file's first bytes have decided.
  void Open(std::unique_ptr<InputFile> file, LineEnds form);
  // True when a Ctrl-Z ended the file (nothing after it counts).
  bool EndedByCtrlZ() const { return ctrl_z_; }
  // The byte that ends a line in this file's form as far as it is known: CR
  // in a PC file, else LF.
  char LineEndByte() const { return form_ == LineEnds::kPc ? '\r' : '\n'; }

  // The line ends that the first bytes of a file decide; kUnknown when they
  // hold no CR or LF before any Ctrl-Z.
  static LineEnds FormOf(std::string_view first_bytes);
  // The first line start at or after `at` (past the file's start) that the
  // bytes from at - 1 to at + window show for sure, in a file of the given
  // form: only a line start that nothing before these bytes can change
  // counts. Nothing when they show none.
  static std::optional<uint64_t> FindLineStart(const InputFile& file, LineEnds form, uint64_t at,
                                               size_t window);
  // Closes the file; nothing is left to read.
  void Close();
  // A flag polled before every read of the file, whatever the bytes before
  // held (a file of NUL bytes too): once it is set, nothing more is read and
  // the file is at its end, Cancelled() saying why.
  void SetCancel(const std::atomic<bool>* cancel) { cancel_ = cancel; }
  bool Cancelled() const { return cancelled_; }

  // True when no further line can be read (tested before every line). The
  // file is closed then; a failing close stops the run.
  bool AtEnd();
  // The next line without its line end, valid until the next call. Call only
  // when AtEnd() is false.
  std::string_view ReadLine();

  static constexpr size_t kMaxLine = 32767;
  static constexpr size_t kBuffer = 256 * 1024;
  // Room for an unfinished line of the longest kind and as much again to read.
  static constexpr size_t kMinBuffer = 64 * 1024;

 protected:
  // The helpers and the state a reader by blocks works with.

  // Where the content of the line that starts at `start` ends: the first byte
  // of its line end found at or after `from`, or `to` when there is none
  // before it.
  // (Inline, as the next two: the scan asks for every line it looks at.)
  size_t FindLineEnd(size_t start, size_t from, size_t to) const {
    const char* data = buffer_.get();
    const char c = LineEndByte();
    return FindLineEndBy(start, from, to,
                         [&](size_t at) { return at < to ? FindByte(data, at, to, c) : to; });
  }
  // The same, the places of the form's line-end byte (LineEndByte) given by
  // next_mark: the first at or after an offset, or `to` when none is before it.
  // (`to` is read anew at every step: next_mark may drop the stop bytes after
  // the line's start, which moves block_end_.)
  template <class NextMark>
  size_t FindLineEndBy(size_t start, size_t from, const size_t& to, NextMark next_mark) const {
    const char* data = buffer_.get();
    switch (form_) {
      case LineEnds::kUnknown:
        return to;
      case LineEnds::kLf: {
        size_t lf = next_mark(from);
        return lf < to && lf > start && data[lf - 1] == '\r' ? lf - 1 : lf;
      }
      case LineEnds::kPc:
        // Within a line every LF is ordinary, so a CR after one is too.
        for (;;) {
          size_t cr = next_mark(from);
          if (cr == to || cr == start || data[cr - 1] != '\n') return cr;
          from = cr + 1;
        }
    }
    return to;
  }
  // The start of the line after the line end that begins at `end`.
  size_t NextLineStart(size_t end) const {
    if (end >= block_end_) return block_end_;  // a last line without a line end
    const char* data = buffer_.get();
    size_t next = end + 1;
    if (form_ == LineEnds::kLf) return data[end] == '\r' ? next + 1 : next;
    return next < end_ && data[next] == '\n' ? next + 1 : next;
  }
  // Checks every line from the line start `from` up to the line start `to`.
  // No line in a stretch of at most kMaxLine bytes is too long.
  void CheckLines(size_t from, size_t to) const {
    if (to - from > kMaxLine) CheckLongLines(from, to);
  }
  // The start of the line that holds `at`, which lies past the line start
  // `from`; where its line end begins, when `at` is in it, goes to end.
  size_t LineStartOf(size_t from, size_t at) const;
  // From the next read on, the bytes read keep their NULs and Ctrl-Z, for a
  // caller that finds them in its own pass over the blocks and has them
  // dealt with (DropStops) before it looks at a line they are in or before;
  // only the bytes after the block (its unfinished last line) are dealt with
  // here. Until the next Open.
  void LeaveStops() { leave_stops_ = true; }
  // Drops the NULs from buffer offset `from` on and ends the file at a
  // Ctrl-Z there, as a read would have; the block's end moves with them.
  void DropStops(size_t from);

  // The buffer starts on a kAlign boundary, and each read goes where its
  // bytes lie at the same offset from such a boundary as they do in the file:
  // the host copies a file's cached bytes several times faster that way on
  // some processors. size_ holds kAlign bytes more than was asked, the room
  // for that.
  static constexpr size_t kAlign = 64;
  struct AlignedDelete {
    void operator()(char* p) const { ::operator delete[](p, std::align_val_t{kAlign}); }
  };
  std::unique_ptr<char[], AlignedDelete> buffer_;
  size_t begin_ = 0;      // the next line not read yet
  size_t block_end_ = 0;  // the end of the whole lines in the buffer

  // The offset of the first c in [from, to) of data, or to.
  static size_t FindByte(const char* data, size_t from, size_t to, char c) {
    const void* found = std::memchr(data + from, c, to - from);
    return found ? static_cast<size_t>(static_cast<const char*>(found) - data) : to;
  }

 private:
  // Stops the run with "Line too long".
  [[noreturn]] void LineTooLong() const;
  // CheckLines over more than kMaxLine bytes.
  void CheckLongLines(size_t from, size_t to) const;
  // Reads until the buffer holds a whole line or the file ends; false when
  // nothing is left.
  bool Load();
  // Appends the next bytes that count: NULs dropped, Ctrl-Z ends the file
  // (both left in place after LeaveStops).
  void ReadMore();
  // Drops the NULs of the got bytes at data and applies the first Ctrl-Z
  // there; gives back how many are left.
  size_t DropStopsIn(char* data, size_t got);
  // Decides the line ends from the got bytes at data, the first ones that
  // hold a CR or LF.
  void DecideForm(const char* data, size_t got);
  // Sets block_end_ after the last whole line from begin_ (every byte at the
  // end of the file), and skip_lf_ when a LF may follow the CR it ends with.
  void SetBlockEnd();
  // The start of the last line that begins after `from` (a line start) and
  // by `to`; `from` itself when none does.
  size_t LastLineStart(size_t from, size_t to) const;
  // True when the CR at `at` ends a line (PC line ends); `from` is a line
  // start before it.
  bool CrEndsLine(size_t from, size_t at) const;

  std::unique_ptr<InputFile> file_;
  CodeAddress at_;
  size_t size_;
  size_t end_ = 0;  // the end of the data
  bool eof_ = true;
  const std::atomic<bool>* cancel_ = nullptr;
  bool cancelled_ = false;
  bool ctrl_z_ = false;
  bool skip_lf_ = false;  // a LF at begin_ belongs to the line end before it
  bool leave_stops_ = false;
  LineEnds form_ = LineEnds::kUnknown;
};

}  // namespace dialsift
