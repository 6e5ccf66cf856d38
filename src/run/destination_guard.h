// What a run makes sure of before it creates, empties or locks any file: that
// the command line is not a pattern the shell expanded (nor a name with a
// space left unquoted), and that dialsift.fon is not a file of the user's own.
// The listing's own guard is its claim (FileSystem::ClaimForWriting).
#pragma once

#include <string>
#include <string_view>

#include "platform/error_stop.h"

namespace dialsift {

class FileSystem;
struct RunParameters;

// Stops with "File already exists" when, of a command line's words after the
// listing's name (cut at spaces too), more than one is not TELIX, or the first
// names an existing file or folder and is none of the mode words (S, SMART, Y,
// YES, N, NO, NORMAL, TELIX): the words are names an unquoted pattern became
// (or the rest of a name with a space), and the listing's name was one of
// them. A configuration file's words are never judged.
void CheckModeWords(const RunParameters& parameters, FileSystem& files);

// With TELIX: stops with "File already exists" when dialsift.fon exists, is
// not empty and does not begin as a dialing directory of this program (read
// whatever size it reports), unless it is the listing itself (whose claim
// then finds it open). A disk is never one. listing: the listing's name, and
// listing_at the address of the stops its name may give.
void CheckDialDirectory(const RunParameters& parameters, FileSystem& files,
                        std::string_view listing, CodeAddress listing_at);

// Why the listing's claim left an existing file as it is ("File already
// exists", with no note of its own): the hint to quote the pattern where the
// shell may have expanded it (shell_expands: the host's shell expands
// wildcards at all), the hint to name another listing elsewhere.
std::string ListingRefusedNote(const RunParameters& parameters, bool shell_expands = true);

// The note for standard error at the end of a run whose Telix flag came from
// a longer word ("dialsift: \"hotelix.txt\" holds TELIX, ..."); empty when
// no word held it inside.
std::string TelixInsideLine(const RunParameters& parameters);

}  // namespace dialsift
