#include "platform/storage/SettingsStore.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <limits>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/log/Log.h"
#include "platform/runtime/JsonFile.h"

namespace herd {

namespace fs = std::filesystem;

SettingsStore::SettingsStore(fs::path dataDir) : file_(dataDir / "settings.json") {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    writable_ = true;
    Read();
}

std::optional<std::int32_t> SettingsStore::Get(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::int32_t SettingsStore::GetInt(const std::string& key, std::int32_t missing) const {
    return Get(key).value_or(missing);
}

void SettingsStore::SetInt(const std::string& key, std::int32_t value) {
    values_[key] = value;
    Write();
}

void SettingsStore::Read() {
    std::error_code ec;
    if (!fs::exists(file_, ec)) return;
    nlohmann::json doc;
    std::string error;
    if (!ReadJsonFile(file_, doc, error)) {
        KeepAside(error);
        return;
    }
    if (!doc.is_object()) {
        KeepAside(file_.string() + ": expected one object of key: integer");
        return;
    }
    std::map<std::string, std::int32_t> values;
    for (auto& [key, value] : doc.items()) {
        if (!value.is_number_integer() || value.get<long long>() < std::numeric_limits<std::int32_t>::min() ||
            value.get<long long>() > std::numeric_limits<std::int32_t>::max()) {
            KeepAside(file_.string() + ": \"" + key + "\" is not a 32-bit integer");
            return;
        }
        values[key] = static_cast<std::int32_t>(value.get<long long>());
    }
    values_ = std::move(values);
}

void SettingsStore::KeepAside(const std::string& why) {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::gmtime(&now));
    fs::path aside;
    for (int n = 0; n < 1000; ++n) {
        aside = file_;
        aside += std::string(".unreadable-") + stamp + (n ? "-" + std::to_string(n) : "");
        if (!fs::exists(aside)) break;
    }
    std::error_code ec;
    fs::rename(file_, aside, ec);
    if (ec) {
        // The file stays where it is, so nothing may write over it.
        writable_ = false;
        Log::Warning("STORAGE: " + why + "; it could not be moved aside (" + ec.message() +
                     "), so settings will not be saved this run");
        return;
    }
    keptAside_ = aside;
    Log::Warning("STORAGE: " + why + "; kept it as " + aside.filename().string() + " and started from empty settings");
}

bool SettingsStore::Write() {
    if (!writable_) return false;
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) doc[key] = value;
    std::string text = doc.dump(2) + "\n";
    fs::path temp = file_;
    temp += ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    for (std::size_t done = 0; ok && done < text.size();) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) ok = false;
        else done += static_cast<std::size_t>(n);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (ok && std::rename(temp.c_str(), file_.c_str()) != 0) ok = false;
    if (!ok) {
        std::error_code ec;
        fs::remove(temp, ec);
        Log::Warning("STORAGE: could not write " + file_.string());
    }
    return ok;
}

}  // namespace herd
