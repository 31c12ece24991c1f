/*
 * Sends each line to stderr, to the listeners and to the run journal, in that order. Info, Warning
 * and Error all go through Write, which uses one process-wide state created on first use.
 */
#include "platform/log/Log.h"

#include <cstdio>
#include <map>
#include <vector>

#include "platform/log/RunJournal.h"

namespace herd {

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

namespace Log {
namespace {
struct State {
    std::map<int, Listener> listeners;
    int nextId = 1;
    bool toStderr = true;
};
State& GetState() {
    static State state;
    return state;
}
}  // namespace

void Write(LogLevel level, std::string_view text) {
    State& state = GetState();
    std::string line(text);
    if (state.toStderr) std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), line.c_str());
    // Calls go through a copy, so a listener may add or remove listeners without upsetting the
    // loop; one removed meanwhile still gets this line.
    std::vector<Listener> listeners;
    for (auto& [id, listener] : state.listeners) listeners.push_back(listener);
    for (auto& listener : listeners) listener(level, line);
    if (RunJournal::Listened()) RunJournal::Write("log", {{"level", LogLevelName(level)}, {"text", line}});
}

void Info(std::string_view text) { Write(LogLevel::Info, text); }
void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Error(std::string_view text) { Write(LogLevel::Error, text); }

int AddListener(Listener listener) {
    State& state = GetState();
    // Ids count up and are not reused, so removing an old id again erases nothing, and the map's
    // order is the order of adding.
    int id = state.nextId++;
    state.listeners.emplace(id, std::move(listener));
    return id;
}

void RemoveListener(int id) { GetState().listeners.erase(id); }
void SetStderrEnabled(bool enabled) { GetState().toStderr = enabled; }

}  // namespace Log
}  // namespace herd
