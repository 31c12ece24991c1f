#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace herd {

// The folder of project.json, scenes/ and templates/ a run uses, looked for in
// this order: `given` (--assets DIR); beside the executable once installed
// (<prefix>/bin/herdline reads <prefix>/share/herdline/assets); the source
// tree's own assets, but only while the executable runs from the build tree it
// was built in. Nullopt, with `error` naming every folder tried, when none is usable.
std::optional<std::filesystem::path> FindAssetsDir(const std::optional<std::filesystem::path>& given,
                                                   std::string& error);

// The running executable's own file (from /proc/self/exe); empty when unknown.
std::filesystem::path ExecutablePath();

}  // namespace herd
