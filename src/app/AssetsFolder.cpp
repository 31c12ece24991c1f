#include "app/AssetsFolder.h"

#include <algorithm>
#include <vector>

namespace herd {

namespace fs = std::filesystem;

namespace {

bool IsAssetsDir(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / "project.json", ec);
}

// Whether `file` lies inside `dir`, both made absolute and free of links first.
bool IsInside(const fs::path& file, const fs::path& dir) {
    std::error_code ec;
    fs::path f = fs::weakly_canonical(file, ec);
    if (ec) return false;
    fs::path d = fs::weakly_canonical(dir, ec);
    if (ec || d.empty()) return false;
    auto [dirEnd, fileEnd] = std::mismatch(d.begin(), d.end(), f.begin(), f.end());
    // A trailing separator leaves one empty element at the end of `d`.
    return dirEnd == d.end() || (std::next(dirEnd) == d.end() && dirEnd->empty());
}

std::string Joined(const std::vector<fs::path>& tried) {
    std::string text;
    for (const fs::path& dir : tried) text += (text.empty() ? "" : ", ") + dir.string();
    return text;
}

}  // namespace

fs::path ExecutablePath() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe;
}

std::optional<fs::path> FindAssetsDir(const std::optional<fs::path>& given, std::string& error) {
    if (given) {
        if (IsAssetsDir(*given)) return *given;
        std::error_code ec;
        error = "--assets " + given->string() +
                (fs::is_directory(*given, ec) ? ": not an assets folder (no project.json in it)" : ": no such folder");
        return std::nullopt;
    }
    std::vector<fs::path> tried;
    const fs::path exe = ExecutablePath();
    if (!exe.empty()) {
        fs::path installed = (exe.parent_path() / HERDLINE_INSTALLED_ASSETS).lexically_normal();
        if (IsAssetsDir(installed)) return installed;
        tried.push_back(installed);
    }
    // The compiled-in source path is right only for the build tree; an installed or
    // moved copy must never quietly read a source checkout that happens to be there.
    if (!exe.empty() && IsInside(exe, HERDLINE_BUILD_DIR)) {
        fs::path source = HERDLINE_ASSETS_DIR;
        if (IsAssetsDir(source)) return source;
        tried.push_back(source);
    }
    error = tried.empty() ? "no assets folder: the executable's own path is unknown; give --assets DIR"
                          : "no assets folder (project.json) found; tried " + Joined(tried) + "; give --assets DIR";
    return std::nullopt;
}

}  // namespace herd
