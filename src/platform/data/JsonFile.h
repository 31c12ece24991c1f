#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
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

// Takes one element of a list as it is read (its index in the list); false, with `error`
// set to the whole message, stops the reading.
using JsonElementTaker = std::function<bool(const nlohmann::json& element, std::size_t index, std::string& error)>;

// A file whose top level is a list, handed on element by element so that a long list
// never sits in memory whole. Problems as ReadJsonFile's; a top level that is not a
// list is "<file>: top level: expected a list".
bool ReadJsonListFile(const std::filesystem::path& file, const JsonElementTaker& take, std::string& error);
bool ParseJsonListText(const std::string& text, const std::string& fileName, const JsonElementTaker& take,
                       std::string& error);

}  // namespace herd
