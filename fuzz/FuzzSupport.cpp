/*
 * Prepares what a fuzz run reads from disk: a temporary folder made once per process, asset
 * folders in it that link to the shipped files except one, and the input bytes written out as a
 * file.
 */
#include "FuzzSupport.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "app/GameHost.h"
#include "platform/log/Log.h"

namespace herd::fuzz {

namespace fs = std::filesystem;

// An empty TMPDIR counts as unset. mkdtemp replaces the X's in the string itself, so the path is
// taken from it afterwards; failure aborts the process.
const fs::path& TempFolder() {
    static const fs::path folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = (fs::path(tmp && *tmp ? tmp : "/tmp") / "herdline-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return fs::path(pattern);
    }();
    return folder;
}

// ownFile is relative to the assets folder: a bare name, or a name in one top-level folder. Its
// place is left empty for the caller to write. An existing folder is returned unchanged.
fs::path AssetsWithOwn(const std::string& folderName, const fs::path& ownFile) {
    fs::path folder = TempFolder() / folderName;
    if (fs::exists(folder)) return folder;
    fs::path shipped = DefaultAssetsDir();
    fs::path ownParent = ownFile.parent_path();
    fs::create_directories(folder / ownParent);
    // Link each shipped entry; the folder holding the own file is made of links one level down.
    for (const auto& entry : fs::directory_iterator(shipped)) {
        fs::path name = entry.path().filename();
        if (!ownParent.empty() && name == ownParent) {
            for (const auto& inner : fs::directory_iterator(entry.path()))
                if (inner.path().filename() != ownFile.filename())
                    fs::create_symlink(inner.path(), folder / ownParent / inner.path().filename());
        } else if (name != ownFile) {
            fs::create_symlink(entry.path(), folder / name);
        }
    }
    return folder;
}

void WriteInput(const fs::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void QuietLog() { Log::SetStderrEnabled(false); }

}  // namespace herd::fuzz
