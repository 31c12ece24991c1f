#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace herd {

// Stored settings: 32-bit integers by string key, kept as one JSON object in
// settings.json in the data folder. Every write replaces the file atomically;
// a file that cannot be read (a symbolic link included: links are never
// followed) is kept aside under a new name and play starts from empty settings.
class SettingsStore {
public:
    // Memory only: nothing is read or written (tests).
    SettingsStore() = default;
    // Reads <dataDir>/settings.json if it exists, after removing the temp files of a
    // writer that was killed before its rename.
    explicit SettingsStore(std::filesystem::path dataDir);
    // Reads <dataDir>/settings.json but never writes, moves or removes anything there:
    // another game holds the folder. `why` is logged as the first start-up warning.
    SettingsStore(std::filesystem::path dataDir, const std::string& why);

    std::optional<std::int32_t> Get(const std::string& key) const;
    std::int32_t GetInt(const std::string& key, std::int32_t missing) const;
    bool HasKey(const std::string& key) const { return values_.count(key) > 0; }
    // Stores and writes the file at once.
    void SetInt(const std::string& key, std::int32_t value);
    const std::map<std::string, std::int32_t>& All() const { return values_; }
    // Called after each write that reached the file: where the data folder is only a copy
    // (the browser's), the host keeps the lasting one up to date from here.
    void OnWritten(std::function<void()> listener) { onWritten_ = std::move(listener); }

    const std::filesystem::path& File() const { return file_; }
    // Where an unreadable file was moved, if that happened at start-up.
    const std::filesystem::path& KeptAside() const { return keptAside_; }
    // The warnings of opening the store (logged then, before a report could listen).
    const std::vector<std::string>& StartupWarnings() const { return startupWarnings_; }

private:
    void Read();
    bool ReadRegularFile(std::string& text, std::string& error) const;
    void KeepAside(const std::string& why);
    void Warn(const std::string& line);
    bool Write();
    bool WriteTempFile(const std::string& text, std::filesystem::path& temp, std::string& error) const;
    bool ReplaceFile(const std::filesystem::path& temp, std::string& error) const;
    void SyncFolder() const;
    void RemoveLeftoverTempFiles() const;

    std::filesystem::path file_;
    std::filesystem::path keptAside_;
    std::map<std::string, std::int32_t> values_;
    std::vector<std::string> startupWarnings_;
    bool writable_ = false;
    std::function<void()> onWritten_;
};

}  // namespace herd
