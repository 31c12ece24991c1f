#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// What the fuzz targets share: a private temp folder (nothing is written elsewhere),
// a copy of the shipped assets folder made of links where one file can be swapped for
// the input, and a few frames of the game headless.
namespace herd::fuzz {

// The process's own temp folder, made on first use under $TMPDIR (else /tmp).
const std::filesystem::path& TempFolder();

// An assets folder in the temp folder whose every entry links to the shipped one, but
// `ownFile` (relative, e.g. "project.json" or "templates/Fuzzed.json"), which the
// target writes. Made once per name.
std::filesystem::path AssetsWithOwn(const std::string& folderName, const std::filesystem::path& ownFile);

// Writes the input bytes to `file` (replacing it).
void WriteInput(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size);

// Mutes the log's stderr lines (they would drown the fuzzer's output); listeners still run.
void QuietLog();

}  // namespace herd::fuzz
