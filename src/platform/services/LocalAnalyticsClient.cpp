#include "platform/services/LocalAnalyticsClient.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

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

void LocalAnalyticsClient::Append(const std::string& line) {
    int fd = ::open(file_->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    if (ok) {
        ssize_t written;
        do written = ::write(fd, line.data(), line.size());
        while (written < 0 && errno == EINTR);
        ok = written == static_cast<ssize_t>(line.size());
        if (::close(fd) != 0) ok = false;
    }
    if (ok || warned_) return;
    warned_ = true;  // once: a full disk should not flood the log
    Log::Warning("ANALYTICS: cannot append to " + file_->string() + " (" + std::strerror(errno) +
                 "); reports are not kept on disk");
}

}  // namespace herd
