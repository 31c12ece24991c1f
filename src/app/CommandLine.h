#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace herd {

// Walks a subcommand's arguments; every problem becomes one line naming the option.
class CommandLine {
public:
    CommandLine(std::string command, std::vector<std::string> args)
        : command_(std::move(command)), args_(std::move(args)) {}

    bool Done() const { return next_ >= args_.size(); }
    const std::string& Peek() const { return args_[next_]; }
    std::string Take() { return args_[next_++]; }

    // The value after option `name`; nullopt (and an error) when missing.
    std::optional<std::string> Value(const std::string& name);
    std::optional<long long> Integer(const std::string& name, long long min, long long max);
    std::optional<double> Number(const std::string& name, double min, double max);

    void Fail(const std::string& what);
    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }

private:
    std::string command_;
    std::vector<std::string> args_;
    std::size_t next_ = 0;
    std::string error_;
};

// Options every command takes.
struct SharedOptions {
    std::optional<std::filesystem::path> assets;  // --assets DIR
    bool version = false;                         // --version
};

// True when `arg` is a shared option (its value, if any, taken from `cl`).
bool ParseSharedOption(const std::string& arg, CommandLine& cl, SharedOptions& o);

// The help lines of the shared options.
extern const char* const kSharedHelp;

// "herdline 1.6": the project's version
std::string VersionLine();

// A figure for messages: at most three decimals, no trailing zeros ("0", "0.5", "3600").
std::string ShortNumber(double value);

}  // namespace herd
