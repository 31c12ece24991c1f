/*
 * Checks a name against a fixed set of allowed characters, then refuses any "..", even within a
 * part such as "a..b".
 */
#include "platform/data/AssetName.h"

#include <cctype>

namespace herd {

bool IsSafeAssetName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '/' || c == ' ' || c == '.'))
            return false;
    return name.find("..") == std::string_view::npos;
}

}  // namespace herd
