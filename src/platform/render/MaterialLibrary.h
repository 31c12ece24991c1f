#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/render/Material.h"

namespace herd {

class Project;

// The shared materials of a project, read from assets/materials.json:
//   {"Person": {"color": [r, g, b, a], "unlit": false}, ...}
// A missing file is an empty library; a broken one is an error naming the file and the key.
class MaterialLibrary {
public:
    // Parses the materials file's contents; `fileName` names it in errors.
    static std::shared_ptr<MaterialLibrary> Parse(const nlohmann::json& doc, const std::string& fileName,
                                                  std::string& error);
    // The project's library, read once per file (again after the file changed) and
    // shared by every scene of the process. Null with `error` when the file is broken.
    static std::shared_ptr<MaterialLibrary> ForProject(const Project& project, std::string& error);
    static std::filesystem::path FileOf(const Project& project);

    // Null for an unknown name.
    std::shared_ptr<Material> Find(std::string_view name) const;
    const std::string& FileName() const { return fileName_; }
    std::size_t Size() const { return materials_.size(); }

private:
    std::string fileName_;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
};

}  // namespace herd
