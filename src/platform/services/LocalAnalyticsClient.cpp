#include "platform/services/LocalAnalyticsClient.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/data/DataFile.h"
#include "platform/log/Log.h"
#include "platform/log/RunJournal.h"

namespace herd {

const char* ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "start";
        case ProgressionStatus::Complete: return "complete";
        case ProgressionStatus::Fail: return "fail";
    }
    return "start";
}

void LocalAnalyticsClient::Initialize() { Record("initialize", nullptr); }

void LocalAnalyticsClient::NewProgressionEvent(ProgressionStatus status, const std::string& progression) {
    Record(ProgressionStatusName(status), &progression);
}

void LocalAnalyticsClient::Record(const char* kind, const std::string* name) {
    nlohmann::json entry{{"kind", kind}};
    if (name) entry["name"] = *name;
    if (RunJournal::Listened()) RunJournal::Write("analytics", entry);
    if (!file_) return;
    if (!buildVersion_.empty()) entry["build"] = buildVersion_;
    Append(entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

LocalAnalyticsClient::LocalAnalyticsClient(std::filesystem::path file) : file_(std::move(file)) {
    IgnoreFileSizeSignal();
}

void LocalAnalyticsClient::Append(const std::string& line) {
    std::string error;
    const int fd = OpenDataFile(*file_, O_RDWR | O_APPEND | O_CREAT, error);
    bool ok = fd >= 0 && AppendWhole(fd, line, error);
    if (fd >= 0 && ::close(fd) != 0 && ok) {
        ok = false;
        error = std::strerror(errno);
    }
    if (ok || warned_) return;
    warned_ = true;  // once: a full disk should not flood the log
    Log::Warning("ANALYTICS: cannot append to " + file_->string() + " (" + error + "); reports are not kept on disk");
}

bool LocalAnalyticsClient::AppendWhole(int fd, const std::string& line, std::string& error) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = std::strerror(errno);
        return false;
    }
    // Only the game holding the data folder appends, so the end found here stays the end.
    const off_t start = info.st_size;
    char last = '\n';
    if (start > 0 && ::pread(fd, &last, 1, start - 1) != 1) last = '\n';
    // A line torn by an older run stays as it is; ours starts on a fresh line after it.
    const std::string text = last == '\n' ? line : "\n" + line;
    if (WriteWhole(fd, text, error)) return true;
    // Half a line would be glued to the next one: the file goes back to where this line began.
    if (::ftruncate(fd, start) != 0) error += "; and the part written could not be cut off";
    return false;
}

}  // namespace herd
