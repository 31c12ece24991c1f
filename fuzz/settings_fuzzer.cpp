// settings.json: the input is the stored file of a data folder in the temp folder; the
// store reads it (keeping it aside when unreadable), is read from and written once.
#include <cstdint>
#include <filesystem>

#include "FuzzSupport.h"
#include "platform/storage/SettingsStore.h"

using namespace herd;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path dataDir = fuzz::TempFolder() / "data";
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    fuzz::WriteInput(dataDir / "settings.json", data, size);
    {
        SettingsStore store(dataDir);
        for (const auto& [key, value] : store.All())
            if (store.GetInt(key, value + 0) != value) std::abort();
        store.SetInt("Level", store.GetInt("Level", 1));
    }
    SettingsStore again(dataDir);  // what was just written reads back
    if (!again.HasKey("Level")) std::abort();
    return 0;
}
