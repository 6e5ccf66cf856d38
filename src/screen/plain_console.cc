/*
 * Text passes through two buffers: WriteText gathers the current line in pending_, EmitLine
 * encodes it into out_, and out_ goes to the device on a flush or once it reaches kChunk. When
 * open_ is set, part of the line has already left pending_, so its line end is still owed even if
 * only blanks are pending.
 */
#include "screen/plain_console.h"

#include "platform/console_device.h"
#include "screen/cp437.h"

namespace dialsift {

void PlainConsole::WriteText(std::string_view text) {
  for (size_t start = 0; start < text.size();) {
    size_t tab = text.find('\t', start);
    std::string_view run = text.substr(start, tab == std::string_view::npos ? tab : tab - start);
    pending_.append(run);
    column_ += run.size();
    if (tab == std::string_view::npos) break;
    // column_ counts from 0: at 3 the stop is 3 / 8 * 8 + 8 = 8, at 8 it is 16, so a tab gives one
    // to eight blanks.
    size_t stop = column_ / 8 * 8 + 8;
    pending_.append(stop - column_, ' ');
    column_ = stop;
    start = tab + 1;
  }
}

void PlainConsole::LineEnd() {
  // A line holding blanks only is a band or padding; a line end alone is an
  // empty line of the screen.
  if (open_ || pending_.empty() || PendingHasText()) {
    EmitLine(true);
  } else {
    pending_.clear();
    column_ = 0;
  }
}

void PlainConsole::EndPendingLine() {
  if (open_ || PendingHasText()) {
    EmitLine(true);
  } else {
    pending_.clear();
    column_ = 0;
  }
}

void PlainConsole::EmitLine(bool with_line_end) {
  size_t end = pending_.find_last_not_of(' ');
  // Trailing blanks are dropped only at a line end; an open line such as "Name: " keeps the blank
  // before its answer.
  size_t keep = with_line_end ? (end == std::string::npos ? 0 : end + 1) : pending_.size();
  AppendCp437(out_, std::string_view(pending_).substr(0, keep));
  pending_.clear();
  if (with_line_end) {
    out_ += '\n';
    column_ = 0;
    open_ = false;
  } else {
    // column_ is not reset here, so tabs after a flushed prompt still line up.
    open_ = true;
  }
  if (out_.size() >= kChunk) {
    device_.Write(out_);
    out_.clear();
  }
}

void PlainConsole::Flush() {
  if (PendingHasText()) EmitLine(false);
  if (!out_.empty()) device_.Write(out_);
  out_.clear();
}

void PlainConsole::FlushLines() {
  if (!out_.empty()) device_.Write(out_);
  out_.clear();
}

void PlainConsole::LeaveScreen() {
  if (open_ || PendingHasText()) EmitLine(true);
  pending_.clear();
  column_ = 0;
  Flush();
}

}  // namespace dialsift
