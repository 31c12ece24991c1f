#pragma once

#include <filesystem>
#include <string>

namespace herd {

// The files a game keeps in its data folder (settings, analytics lines, the folder's lock):
// opened without following a symbolic link, so a link planted there cannot send the player's
// data anywhere else, and written whole or reported with the real reason.

// open(2) with O_NOFOLLOW and O_CLOEXEC added; -1 with `error` set to the reason ("a symbolic
// link, not followed" for a link) and errno kept when it fails.
int OpenDataFile(const std::filesystem::path& file, int flags, std::string& error);

// Writes all of `text` at the file's offset; false with `error` set when it could not. A short
// write sets no errno, so it says "disk full or file too large" instead of a stale one.
bool WriteWhole(int fd, const std::string& text, std::string& error);

// A file-size limit (RLIMIT_FSIZE) ends a process by SIGXFSZ at the write that crosses it;
// ignored, that write fails with EFBIG and the game goes on. Called before a game's first
// write to its data folder; safe to call again.
void IgnoreFileSizeSignal();

}  // namespace herd
