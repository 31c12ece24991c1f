/*
 * Makes a uniquely named folder under the system's temporary folder and deletes the whole tree
 * when its owner is destroyed.
 */
#include "app/TemporaryFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace herd {

namespace fs = std::filesystem;

std::unique_ptr<TemporaryFolder> TemporaryFolder::Make(const std::string& prefix, std::string& error) {
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) {
        error = "cannot find the temporary folder: " + ec.message();
        return nullptr;
    }
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    // mkdtemp writes the name it chose over the six X's in place, so `pattern` holds the real path
    // afterwards: prefix "run" may end as "run-a1B2c3".
    if (!::mkdtemp(pattern.data())) {
        error = "cannot make a temporary folder in " + base.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<TemporaryFolder>(new TemporaryFolder(pattern));
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);  // what cannot go stays in the temporary folder, harmless
}

}  // namespace herd
