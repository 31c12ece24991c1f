#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace herd {

// Reads and parses a JSON file. On failure sets `error` to "<file>: line L, column C: <what>"
// (or "<file>: cannot be read") and returns false.
bool ReadJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error);
bool ParseJsonText(const std::string& text, const std::string& fileName, nlohmann::json& out, std::string& error);

}  // namespace herd
