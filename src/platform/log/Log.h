#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace herd {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

// The debug log: information and warning lines (and errors of outside input).
// Lines go to stderr unless muted, to every listener and into the run journal (kind "log").
namespace Log {

void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);

using Listener = std::function<void(LogLevel, const std::string&)>;
// Returns an id for RemoveListener.
int AddListener(Listener listener);
void RemoveListener(int id);
void SetStderrEnabled(bool enabled);

}  // namespace Log

}  // namespace herd
