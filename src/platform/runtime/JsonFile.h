#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace herd {

// The one way the game reads JSON that comes from outside (scenes, templates, the
// project, materials, settings, input scripts). Nothing the text holds makes these
// throw: every problem is one line in `error`, "<file>: line L, column C: <what>" (or
// "<file>: cannot be read: <why>"), quoting nothing of the text but printable characters.

// Values nested deeper than this are refused while parsing, so nothing that walks a
// document (copying, printing, building objects) recurses without bound.
inline constexpr int kMaxJsonDepth = 256;

// Reads and parses a regular file (a folder, a pipe or a device is refused: reading one
// could block or never end). False, with `error` set, on any problem.
bool ReadJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error);
bool ParseJsonText(const std::string& text, const std::string& fileName, nlohmann::json& out, std::string& error);

}  // namespace herd
