#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace herd {

class Project;
class SceneChecker;
class SceneLoader;

// What validate checks of one file, one line per problem (empty when sound): a scene or
// a template (the loader's problems, then the scene checks), an input script (named
// *_input.json) or a project file (a top level with "scenes" and no "objects").
std::vector<std::string> CheckFile(const std::filesystem::path& file, const Project& project, SceneLoader& loader,
                                   SceneChecker& checker);
// The same for a stored template by name.
std::vector<std::string> CheckTemplate(const std::string& name, const Project& project, SceneLoader& loader,
                                       SceneChecker& checker);
// Only the scene checks of a scene file the loader builds: what does not stop a run but
// breaks it, for sim to warn of. Empty for a file the loader refuses (its run fails anyway).
std::vector<std::string> SceneCheckWarnings(const std::filesystem::path& file, const Project& project,
                                            SceneLoader& loader);

}  // namespace herd
