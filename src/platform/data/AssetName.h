#pragma once

#include <string_view>

namespace herd {

// A file named by the data relative to the assets folder (a scene of the build list)
// or its templates folder (a template): plain names that stay inside that folder, so
// outside data never reaches a file elsewhere. No leading '/', no "..", and only
// letters, digits, '_', '-', '/', ' ' and '.'.
bool IsSafeAssetName(std::string_view name);

}  // namespace herd
