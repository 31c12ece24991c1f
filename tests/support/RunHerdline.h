#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include <nlohmann/json.hpp>

namespace herd::test {

struct RunResult {
    int exitCode;
    std::string output;  // stdout and stderr together
};

// Runs a shell command and gathers its output.
inline RunResult RunShell(const std::string& command) {
    RunResult result{-1, {}};
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
    int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Runs the herdline executable this build made.
inline RunResult RunHerdline(const std::string& args) { return RunShell(std::string(HERDLINE_BINARY) + " " + args); }

// The lines of a command's output.
inline std::vector<std::string> OutputLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// What `herdline validate FILE` prints for one file with these problems, each written
// after "FILE: ", then its summary line.
inline std::vector<std::string> ValidateOutputFor(const std::filesystem::path& file,
                                                  const std::vector<std::string>& problems) {
    std::vector<std::string> expected;
    for (const std::string& line : problems) expected.push_back(file.string() + ": " + line);
    expected.push_back("1 file checked, " + std::to_string(problems.size()) +
                       (problems.size() == 1 ? " problem" : " problems"));
    return expected;
}

inline nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

}  // namespace herd::test
