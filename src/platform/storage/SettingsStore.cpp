#include "platform/storage/SettingsStore.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/data/DataFile.h"
#include "platform/data/JsonFile.h"
#include "platform/log/Log.h"

namespace herd {

namespace fs = std::filesystem;

namespace {
// Far beyond any set of settings; a larger file is not read.
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;
// Each write's own temp file: this, then mkstemp's six letters and digits.
constexpr const char* kTempInfix = ".tmp-";
constexpr std::size_t kTempLetters = 6;

bool IsTempName(const std::string& name, const std::string& settingsName) {
    const std::string prefix = settingsName + kTempInfix;
    if (name.size() != prefix.size() + kTempLetters || name.rfind(prefix, 0) != 0) return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

std::string KindOf(fs::file_type type) {
    switch (type) {
        case fs::file_type::directory: return "a folder";
        case fs::file_type::fifo: return "a FIFO";
        case fs::file_type::socket: return "a socket";
        case fs::file_type::character:
        case fs::file_type::block: return "a device";
        default: return "not a regular file";
    }
}
}  // namespace

SettingsStore::SettingsStore(fs::path dataDir) : file_(dataDir / "settings.json") {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (!fs::is_directory(dataDir, ec)) {
        // Nothing there is touched; play starts from empty settings.
        Warn("STORAGE: the data folder " + dataDir.string() + " is not a folder" +
             (ec ? " (" + ec.message() + ")" : "") + ", so settings will not be read or saved this run");
        return;
    }
    IgnoreFileSizeSignal();
    writable_ = true;
    RemoveLeftoverTempFiles();
    Read();
}

SettingsStore::SettingsStore(fs::path dataDir, const std::string& why) : file_(dataDir / "settings.json") {
    Warn(why);
    std::error_code ec;
    if (fs::is_directory(dataDir, ec)) Read();
}

void SettingsStore::RemoveLeftoverTempFiles() const {
    // Only the game holding the folder writes, so a temp file found at its start is a
    // killed writer's; nothing but our own names in our own folder is touched.
    std::error_code ec;
    const std::string settingsName = file_.filename().string();
    for (fs::directory_iterator it(file_.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        if (!IsTempName(it->path().filename().string(), settingsName)) continue;
        std::error_code ignored;
        if (fs::is_regular_file(fs::symlink_status(it->path(), ignored))) fs::remove(it->path(), ignored);
    }
}

void SettingsStore::Warn(const std::string& line) {
    startupWarnings_.push_back(line);
    Log::Warning(line);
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
    const fs::file_status status = fs::symlink_status(file_, ec);
    if (status.type() == fs::file_type::not_found) return;
    if (status.type() == fs::file_type::symlink) {
        KeepAside(file_.string() + ": a symbolic link, not a settings file (links are not followed)");
        return;
    }
    // Only a regular file is opened: a FIFO or a device would block or never end.
    if (status.type() != fs::file_type::regular) {
        KeepAside(file_.string() + ": " + KindOf(status.type()) + ", not a settings file");
        return;
    }
    std::string text, error;
    if (!ReadRegularFile(text, error)) {
        KeepAside(error);
        return;
    }
    nlohmann::json doc;
    if (!ParseJsonText(text, file_.string(), doc, error)) {
        KeepAside(error);
        return;
    }
    if (!doc.is_object()) {
        KeepAside(file_.string() + ": expected one object of key: integer");
        return;
    }
    std::map<std::string, std::int32_t> values;
    for (auto& [key, value] : doc.items()) {
        // Above 2^63 a value is unsigned in the parser; read as signed it would wrap.
        const bool fits = value.is_number_unsigned()
                              ? value.get<std::uint64_t>() <= std::uint64_t{std::numeric_limits<std::int32_t>::max()}
                              : value.is_number_integer() &&
                                    value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                    value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
        if (!fits) {
            KeepAside(file_.string() + ": \"" + key + "\" is not a 32-bit integer");
            return;
        }
        values[key] = static_cast<std::int32_t>(value.get<std::int64_t>());
    }
    values_ = std::move(values);
}

bool SettingsStore::ReadRegularFile(std::string& text, std::string& error) const {
    // Non-blocking, and checked again once open, in case the file was swapped meanwhile.
    std::string why;
    int fd = OpenDataFile(file_, O_RDONLY | O_NONBLOCK, why);
    if (fd < 0) {
        error = file_.string() + ": cannot be read (" + why + ")";
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (!ok) error = file_.string() + ": not a regular file, not a settings file";
    if (ok && static_cast<std::uintmax_t>(info.st_size) > kMaxFileBytes) {
        error = file_.string() + ": larger than " + std::to_string(kMaxFileBytes) + " bytes, not a settings file";
        ok = false;
    }
    char buffer[4096];
    while (ok) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0 || text.size() + static_cast<std::size_t>(n) > kMaxFileBytes) {
            error = file_.string() + ": cannot be read";
            ok = false;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ok;
}

void SettingsStore::KeepAside(const std::string& why) {
    if (!writable_) {
        // Another game holds the folder: what is there stays as it is.
        Warn("STORAGE: " + why + "; started from empty settings");
        return;
    }
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::gmtime(&now));
    fs::path aside;
    std::error_code ec;
    for (int n = 0; n < 1000; ++n) {
        aside = file_;
        aside += std::string(".unreadable-") + stamp + (n ? "-" + std::to_string(n) : "");
        if (!fs::exists(fs::symlink_status(aside, ec))) break;
    }
    fs::rename(file_, aside, ec);
    if (ec) {
        // The file stays where it is, so nothing may write over it.
        writable_ = false;
        Warn("STORAGE: " + why + "; it could not be moved aside (" + ec.message() +
             "), so settings will not be saved this run");
        return;
    }
    keptAside_ = aside;
    Warn("STORAGE: " + why + "; kept it as " + aside.filename().string() + " and started from empty settings");
}

bool SettingsStore::Write() {
    if (!writable_) return false;
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) doc[key] = value;
    fs::path temp;
    std::string error;
    const bool ok = WriteTempFile(doc.dump(2) + "\n", temp, error) && ReplaceFile(temp, error);
    if (ok) SyncFolder();
    if (ok && onWritten_) onWritten_();
    if (!ok) {
        std::error_code ec;
        if (!temp.empty()) fs::remove(temp, ec);
        Log::Warning("STORAGE: could not write " + file_.string() + " (" + error + "); the file keeps what it held");
    }
    return ok;
}

bool SettingsStore::WriteTempFile(const std::string& text, fs::path& temp, std::string& error) const {
    // A temp file of its own per write, made anew (so never a link), beside the file for the rename.
    std::string pattern = file_.string() + kTempInfix + std::string(kTempLetters, 'X');
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    temp = pattern;
    bool ok = WriteWhole(fd, text, error);
    if (ok && (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0)) {
        ok = false;
        error = std::strerror(errno);
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = std::strerror(errno);
    }
    return ok;
}

bool SettingsStore::ReplaceFile(const fs::path& temp, std::string& error) const {
    // A link put under the name since the start is refused, not replaced: someone made it.
    // (rename never writes through a link, so one made after this check harms nothing.)
    struct stat info {};
    if (::lstat(file_.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        error = "a symbolic link is there, and links are not followed";
        return false;
    }
    if (std::rename(temp.c_str(), file_.c_str()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace herd

namespace herd {

void SettingsStore::SyncFolder() const {
    // The rename itself reaches the disk with the folder's entry.
    int dir = ::open(file_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

}  // namespace herd
