#include "app/FileChecks.h"

#include <algorithm>

#include "core/SceneSystem.h"
#include "platform/data/JsonFile.h"
#include "platform/data/Project.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneChecks.h"
#include "platform/scene/SceneLoader.h"
#include "tools/InputScript.h"

namespace herd {

namespace fs = std::filesystem;

namespace {

// Input scripts for headless runs sit beside their scenes, named *_input.json.
bool IsInputScript(const fs::path& file) { return file.filename().string().ends_with("_input.json"); }

// A template file holds one object; a scene file lists its objects. Files of the build
// list and of the scenes folder are scenes whatever they hold: the game loads them so.
bool IsTemplateDocument(const nlohmann::json& doc, const fs::path& file, const Project& project) {
    std::error_code ec;
    const fs::path scenes = fs::weakly_canonical(project.AssetsDir() / "scenes", ec);
    const fs::path own = ec ? fs::path() : fs::weakly_canonical(file, ec);
    if (!ec) {
        auto [end, at] = std::mismatch(scenes.begin(), scenes.end(), own.begin(), own.end());
        if (end == scenes.end()) return false;
    }
    for (const BuildEntry& entry : project.BuildList())
        if (fs::equivalent(entry.file, file, ec)) return false;
    return doc.is_object() && !doc.contains("objects");
}

// A project file lists the build's scenes; scenes and templates list objects.
bool IsProjectDocument(const nlohmann::json& doc) {
    return doc.is_object() && doc.contains("scenes") && !doc.contains("objects");
}

// The project as the game reads it, then each scene of its build list readable as JSON
// and shaped as the loader wants a scene.
std::vector<std::string> CheckProject(const fs::path& file) {
    std::string error;
    std::optional<Project> project = Project::Load(file, error);
    if (!project) return {error};
    std::vector<std::string> problems;
    const std::vector<BuildEntry>& build = project->BuildList();
    if (static_cast<int>(build.size()) <= kFirstLevelBuildIndex)
        problems.push_back(file.string() + ": scenes: the build list needs a logo scene, a loading scene and at least "
                                           "one level scene");
    for (std::size_t i = 0; i < build.size(); ++i) {
        nlohmann::json scene;
        std::vector<std::string> shape;
        if (!ReadJsonFile(build[i].file, scene, error))
            shape.push_back(error);
        else
            SceneLoader::CheckSceneTopLevel(scene, build[i].file.string(), shape);
        for (const std::string& p : shape) problems.push_back(file.string() + ": scenes[" + std::to_string(i) + "]: " + p);
    }
    return problems;
}

// The loader's problems of a built scene or template, then its scene checks.
std::vector<std::string> CheckBuilt(Scene& scratch, const std::string& file, bool wholeScene, bool built,
                                    std::vector<std::string> errors, SceneChecker& checker) {
    if (built || !scratch.Roots().empty())
        for (std::string& p : checker.Check(scratch, file, wholeScene)) errors.push_back(std::move(p));
    scratch.Unload();
    return errors;
}

}  // namespace

std::vector<std::string> CheckFile(const fs::path& file, const Project& project, SceneLoader& loader,
                                   SceneChecker& checker) {
    if (IsInputScript(file)) {
        std::string error;
        std::optional<InputScript> script = InputScript::Load(file, error);
        if (!script) return {error};
        if (!script->OutOfOrder().empty()) return {script->OutOfOrder()};
        return {};
    }
    nlohmann::json doc;
    std::string error;
    if (!ReadJsonFile(file, doc, error)) return {error};
    if (IsProjectDocument(doc)) return CheckProject(file);
    Scene scratch(file.stem().string(), project);
    std::vector<std::string> errors;
    bool isTemplate = IsTemplateDocument(doc, file, project);
    bool built = isTemplate ? loader.BuildTemplateFile(doc, file.string(), scratch, errors)
                            : loader.Build(doc, file.string(), scratch, errors);
    return CheckBuilt(scratch, file.string(), !isTemplate, built, std::move(errors), checker);
}

std::vector<std::string> SceneCheckWarnings(const fs::path& file, const Project& project, SceneLoader& loader) {
    nlohmann::json doc;
    std::string error;
    if (!ReadJsonFile(file, doc, error) || IsTemplateDocument(doc, file, project) || IsProjectDocument(doc)) return {};
    Scene scratch(file.stem().string(), project);
    std::vector<std::string> errors;
    std::vector<std::string> problems;
    // A scene the loader refuses does not run; its load says why.
    if (loader.Build(doc, file.string(), scratch, errors)) {
        SceneChecker checker(loader, project);
        problems = checker.Check(scratch, file.string(), true);
    }
    scratch.Unload();
    return problems;
}

std::vector<std::string> CheckTemplate(const std::string& name, const Project& project, SceneLoader& loader,
                                       SceneChecker& checker) {
    Scene scratch(name, project);
    std::vector<std::string> errors;
    bool built = loader.BuildTemplate(name, scratch, errors);
    return CheckBuilt(scratch, loader.TemplateFile(name), false, built, std::move(errors), checker);
}

}  // namespace herd
