/*
 * Checks project, scene and template files and prints each problem found, then a summary line.
 * Parsing only collects options and file paths; BindOptions receives that result together with
 * RunValidate, which does the work. RunValidate finds the assets folder and opens a GameHost on
 * it, even when files are named, because the checks need the host's project and scene loader. One
 * SceneChecker then serves the whole run, files first and templates after them, and the problems
 * gather in one list that decides the exit code.
 */
#include <algorithm>
#include <cstdio>

#include "app/AssetsFolder.h"
#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/FileChecks.h"
#include "app/GameHost.h"
#include "platform/scene/SceneChecks.h"
#include "platform/log/QuotedText.h"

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

// A missing folder gives an empty list, not an error, so a project without templates still
// validates.
std::vector<fs::path> JsonFilesUnder(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory iteration has no specified order; sorting keeps the report in the same order from
    // run to run.
    std::sort(files.begin(), files.end());
    return files;
}

struct ValidateOptions : OpeningOptions {
    std::vector<fs::path> files;
};

// Stops at --help, as the command prints its help at once.
std::optional<ValidateOptions> ParseValidateOptions(CommandLine& cl) {
    ValidateOptions o;
    // The first decisive argument wins: "--help --bad" returns the help, while "--bad --help" ends
    // as a failure before the help is seen.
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
    // Both steps report through the same `error`, and the host is opened only when the assets
    // folder was found, so the one message below fits either failure.
    auto host = assets ? GameHost::Open(*assets, std::nullopt, error) : nullptr;
    if (!host) {
        std::fprintf(stderr, "herdline validate: %s\n", error.c_str());
        return 1;
    }
    const Project& project = host->GetProject();
    SceneLoader& loader = host->GetRuntime().Loader();
    std::vector<std::string> problems;
    std::vector<std::string> templates;
    // The defaults apply only when no file was named; naming even one file leaves out the project,
    // the other scenes and the templates.
    if (files.empty()) {
        files.push_back(project.AssetsDir() / "project.json");
        for (fs::path& scene : JsonFilesUnder(project.AssetsDir() / "scenes")) files.push_back(std::move(scene));
        // Templates are checked by name, not by path: "Person.json" is kept as "Person". They stay
        // in their own list because CheckTemplate takes that name where CheckFile takes a path.
        for (const fs::path& t : JsonFilesUnder(project.TemplatesDir())) templates.push_back(t.stem().string());
    }
    SceneChecker checker(loader, project);
    for (const fs::path& file : files)
        for (std::string& p : CheckFile(file, project, loader, checker)) problems.push_back(std::move(p));
    for (const std::string& name : templates)
        for (std::string& p : CheckTemplate(name, project, loader, checker)) problems.push_back(std::move(p));
    // Problems and the summary go to stdout, while a failure to open the assets goes to stderr, so
    // a script can read the report alone.
    for (const std::string& p : problems) std::printf("%s\n", p.c_str());
    // The default files were added to `files`, so they count too: project.json, 3 scenes and 2
    // templates print "6 files checked".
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
