// What the page gives the program: its terminal, its keys and the lines of
// the standard error (web_page.js, the functions of the page's
// dialsiftPage object). The key waits suspend the program (Asyncify) until
// the page has a key or the time is up; every other call returns at once.
#pragma once

#include <cstddef>

extern "C" {

// Shows the bytes (UTF-8 and VT sequences) in the terminal.
void dialsift_web_write(const char* data, size_t size);
// The terminal's size in columns and rows.
int dialsift_web_columns();
int dialsift_web_rows();
// 1 once after the terminal was resized.
int dialsift_web_take_resize();
// Keys are passed on as bytes (1), or Ctrl-C is taken as the break (0).
void dialsift_web_set_raw(int raw);
// The next byte typed, waiting at most the time (negative: without limit,
// 0: not at all); -3 when none came.
int dialsift_web_read_key(int milliseconds);
// Drops the bytes typed but not yet read.
void dialsift_web_discard_keys();
// 1 once after Ctrl-C was typed while the keys were not passed on as bytes.
int dialsift_web_take_break();
// One line of the standard error (without its line end).
void dialsift_web_diagnostic(const char* data, size_t size);
}
