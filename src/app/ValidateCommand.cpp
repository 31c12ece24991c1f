#include <algorithm>
#include <cstdio>
#include <set>

#include "app/AssetsFolder.h"
#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/GameHost.h"
#include "core/SceneSystem.h"
#include "platform/data/Project.h"
#include "platform/data/JsonFile.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneChecks.h"
#include "platform/log/QuotedText.h"
#include "tools/InputScript.h"

namespace herd {

namespace fs = std::filesystem;

namespace {

constexpr const char* kValidateHelp = R"(usage: herdline validate [options] [FILE...]

Checks scene and template files against the fields of their components and
against what each component needs of its object, children and scene, and prints
one line per problem. A file whose top level is one object (no "objects" list)
is checked as a template: its references start at its root, and checks of the
whole scene (main camera, order) are skipped. Files named *_input.json are
checked as input scripts, and a project file (a top level with "scenes" and no
"objects") as the project: how the game reads it, and that every scene of its
build list reads. With no files: the assets folder's project.json, every scene
under its scenes/ and every template under its templates/.

A level is a scene of the build list after the logo and loading scenes
(project.json "scenes" from its third entry): it must have a finish line.
Other scenes (the samples) may leave it out; wherever a finish line stands, the
track must reach beyond the end-of-level run a crowd of the whole person pool
needs.

Which problems stop a run: what the loader refuses (a file that cannot be read,
bad JSON, an unknown key, component or template, a field's bad value, a
reference to no object) stops sim and play from loading the scene (exit 1). The
checks of what components expect (a crowd's children, the pool's templates, a
level's finish line and room for its run, ...) do not: the scene still runs, and
breaks as the line says. An input script's entries out of frame order or past
the run's end are problems here and warnings in sim.

%s  --help            this text

Exit code 0 when everything is sound, 1 otherwise, 2 for bad options.
)";

std::vector<fs::path> JsonFilesUnder(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Input scripts for headless runs sit beside their scenes, named *_input.json.
bool IsInputScript(const fs::path& file) { return file.filename().string().ends_with("_input.json"); }

// A template file holds one object; a scene file lists its objects.
bool IsTemplateDocument(const nlohmann::json& doc) { return doc.is_object() && !doc.contains("objects"); }

// A project file lists the build's scenes; scenes and templates list objects.
bool IsProjectDocument(const nlohmann::json& doc) {
    return doc.is_object() && doc.contains("scenes") && !doc.contains("objects");
}

// The project as the game reads it, then each scene of its build list readable as JSON.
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
        if (!ReadJsonFile(build[i].file, scene, error))
            problems.push_back(file.string() + ": scenes[" + std::to_string(i) + "]: " + error);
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

// Problems of one scene or template file (or input script); empty when it is sound.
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
    bool isTemplate = IsTemplateDocument(doc);
    bool built = isTemplate ? loader.BuildTemplateFile(doc, file.string(), scratch, errors)
                            : loader.Build(doc, file.string(), scratch, errors);
    return CheckBuilt(scratch, file.string(), !isTemplate, built, std::move(errors), checker);
}

std::vector<std::string> CheckTemplate(const std::string& name, const Project& project, SceneLoader& loader,
                                       SceneChecker& checker) {
    Scene scratch(name, project);
    std::vector<std::string> errors;
    bool built = loader.BuildTemplate(name, scratch, errors);
    return CheckBuilt(scratch, loader.TemplateFile(name), false, built, std::move(errors), checker);
}

struct ValidateOptions : OpeningOptions {
    std::vector<fs::path> files;
};

// Stops at --help, as the command prints its help at once.
std::optional<ValidateOptions> ParseValidateOptions(CommandLine& cl) {
    ValidateOptions o;
    while (!cl.Done() && !cl.Failed() && !o.help) {
        std::string arg = cl.Take();
        if (arg == "--help" || arg == "-h") o.help = true;
        else if (ParseSharedOption(arg, cl, o.shared)) continue;
        else if (arg.starts_with("-")) cl.Fail("unknown option '" + PrintableText(arg, 80) + "' (see --help)");
        else o.files.emplace_back(arg);
    }
    if (cl.Failed()) return std::nullopt;
    return o;
}

int RunValidate(ValidateOptions& options) {
    std::vector<fs::path>& files = options.files;
    SharedOptions& shared = options.shared;
    std::string error;
    std::optional<fs::path> assets = FindAssetsDir(shared.assets, error);
    auto host = assets ? GameHost::Open(*assets, std::nullopt, error) : nullptr;
    if (!host) {
        std::fprintf(stderr, "herdline validate: %s\n", error.c_str());
        return 1;
    }
    const Project& project = host->GetProject();
    SceneLoader& loader = host->GetRuntime().Loader();
    std::vector<std::string> problems;
    std::vector<std::string> templates;
    if (files.empty()) {
        files.push_back(project.AssetsDir() / "project.json");
        for (fs::path& scene : JsonFilesUnder(project.AssetsDir() / "scenes")) files.push_back(std::move(scene));
        for (const fs::path& t : JsonFilesUnder(project.TemplatesDir())) templates.push_back(t.stem().string());
    }
    SceneChecker checker(loader, project);
    for (const fs::path& file : files)
        for (std::string& p : CheckFile(file, project, loader, checker)) problems.push_back(std::move(p));
    for (const std::string& name : templates)
        for (std::string& p : CheckTemplate(name, project, loader, checker)) problems.push_back(std::move(p));
    for (const std::string& p : problems) std::printf("%s\n", p.c_str());
    std::printf("%zu file%s checked, %zu problem%s\n", files.size() + templates.size(),
                files.size() + templates.size() == 1 ? "" : "s", problems.size(), problems.size() == 1 ? "" : "s");
    return problems.empty() ? 0 : 1;
}

}  // namespace

std::string ValidateHelp() { return HelpText(kValidateHelp, kSharedHelp); }

std::optional<ParsedArguments> ParseValidateArguments(CommandLine& cl) {
    return BindOptions(ParseValidateOptions(cl), RunValidate);
}

}  // namespace herd
