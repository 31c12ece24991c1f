// The include order of the rooms under src/: a room includes only rooms below it,
// and the backends' headers stay in their own folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Lowest first. A folder below one of these (physics/detail, render/gl, audio/al) is part of it.
const std::vector<std::string> kRooms = {
    "platform/base",  "platform/log",   "platform/data",    "platform/input",    "platform/services",
    "platform/audio", "platform/storage",
    "platform/scene", "platform/physics", "platform/ui",    "platform/render",   "platform/runtime",
    "core",           "drawing",        "level",            "crowd",             "presentation",
    "tools",          "app",
};

// The room's rank, or nullopt for a path in no room. `path` is relative to src/.
std::optional<std::size_t> RoomOf(const std::string& path) {
    // The added slash makes a whole folder name match, so "core" does not claim a folder called
    // "corelib". No room lies inside another, so at most one entry fits: "platform/render/gl/Gl.h"
    // gets the rank of platform/render, 10.
    for (std::size_t i = 0; i < kRooms.size(); ++i)
        if (path.starts_with(kRooms[i] + "/")) return i;
    return std::nullopt;
}

struct Include {
    int line;
    std::string target;
};

// The pattern decides which form of include is found, quoted or angled, and its first group is the
// target. Lines count from 1, as editors show them. The stream is read to its end, so a second
// check needs a stream of its own.
std::vector<Include> QuotedIncludes(std::istream& in, const std::regex& pattern) {
    std::vector<Include> found;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        std::smatch m;
        if (std::regex_search(text, m, pattern)) found.push_back({line, m[1]});
    }
    return found;
}

// Spaces are allowed before and after the hash, but nothing else may come first, so an include
// behind // is not counted.
const std::regex kProjectInclude(R"re(^\s*#\s*include\s+"([^"]+)")re");
const std::regex kSystemInclude(R"re(^\s*#\s*include\s+<([^>]+)>)re");

// "file:line: includes target (room > room)" for each include that runs up.
std::vector<std::string> UpwardIncludes(const std::string& file, std::istream& source) {
    std::vector<std::string> problems;
    // A file in no room yields no problems here; EverySourceFileSitsInARoom reports it instead.
    const std::optional<std::size_t> from = RoomOf(file);
    for (const Include& inc : QuotedIncludes(source, kProjectInclude)) {
        // An include of the same room passes, as does a target that names no room. From
        // platform/scene (7), platform/runtime (11) is reported, while platform/log (1) is fine.
        const std::optional<std::size_t> to = RoomOf(inc.target);
        if (from && to && *to > *from)
            problems.push_back(file + ":" + std::to_string(inc.line) + ": includes " + inc.target + " (" +
                               kRooms[*to] + " sits above " + kRooms[*from] + ")");
    }
    return problems;
}

// Backend headers and the only folders that may include them.
struct Backend {
    std::regex header;
    // Compared as prefixes of the path under src/. A folder keeps its closing slash so that a
    // sibling with a longer name does not pass, and a full file path matches itself.
    std::vector<std::string> places;  // folders, or one file
};

std::vector<std::string> MisplacedBackendIncludes(const std::string& file, std::istream& source) {
    // Static, so the patterns are compiled once and not again for each source file. They start at
    // the beginning of the target and do not overlap, so one include gives at most one problem.
    // SDL.h in platform/render/Camera.cpp is reported, because that path lies outside
    // platform/render/gl/.
    static const std::vector<Backend> kBackends = {
        {std::regex(R"(^(bt\w+\.h|LinearMath/|BulletCollision/|BulletDynamics/))"), {"platform/physics/detail/"}},
        {std::regex(R"(^(SDL|GL/|GLES|EGL/|KHR/))"), {"platform/render/gl/"}},
        {std::regex(R"(^(AL/|al\.h$|alc\.h$|efx))"), {"platform/audio/al/"}},
        // The browser: its display and input, and the page's entry that drives the frames.
        {std::regex(R"(^emscripten)"), {"platform/render/web/", "app/WebMain.cpp"}},
    };
    std::vector<std::string> problems;
    for (const Include& inc : QuotedIncludes(source, kSystemInclude))
        for (const Backend& backend : kBackends)
            if (std::regex_search(inc.target, backend.header) &&
                std::none_of(backend.places.begin(), backend.places.end(),
                             [&](const std::string& place) { return file.starts_with(place); }))
                problems.push_back(file + ":" + std::to_string(inc.line) + ": includes <" + inc.target +
                                   ">, which only " + backend.places.front() + " may");
    return problems;
}

// Paths come back relative to src/ with forward slashes on every platform, the form that the room
// names and backend places are compared with. Sorting keeps the report order stable.
std::vector<std::string> SourceFiles() {
    const fs::path src = fs::path(HERDLINE_SOURCE_DIR) / "src";
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const fs::path& p = entry.path();
        if (entry.is_regular_file() && (p.extension() == ".h" || p.extension() == ".cpp"))
            files.push_back(fs::relative(p, src).generic_string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Check is called with the relative path and a newly opened stream, and returns its problems as
// strings. Those of all files are gathered, so one run shows every breach and not just the first.
template <class Check>
std::vector<std::string> CheckEverySource(Check check) {
    const fs::path src = fs::path(HERDLINE_SOURCE_DIR) / "src";
    std::vector<std::string> problems;
    for (const std::string& file : SourceFiles()) {
        std::ifstream in(src / file);
        for (std::string& p : check(file, in)) problems.push_back(std::move(p));
    }
    return problems;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

TEST(Layering, EverySourceFileSitsInARoom) {
    std::vector<std::string> homeless;
    for (const std::string& file : SourceFiles())
        if (!RoomOf(file)) homeless.push_back(file);
    EXPECT_TRUE(homeless.empty()) << "files in no room of the order (add the folder to kRooms):\n" << Lines(homeless);
    // An empty or cut-short walk would leave the checks with little to find and let them pass, so
    // a minimum number of files is required.
    EXPECT_GT(SourceFiles().size(), 100u);
}

TEST(Layering, NoIncludeRunsUpFromALowerRoom) {
    // Files are judged by the include lines they contain, without preprocessing, so an include
    // inside an inactive #if branch counts too.
    const std::vector<std::string> problems = CheckEverySource(UpwardIncludes);
    EXPECT_TRUE(problems.empty()) << Lines(problems);
}

TEST(Layering, BackendHeadersStayInTheirFolders) {
    const std::vector<std::string> problems = CheckEverySource(MisplacedBackendIncludes);
    EXPECT_TRUE(problems.empty()) << Lines(problems);
}

// The checks themselves, on planted includes.
TEST(Layering, ChecksCatchPlantedFaults) {
    // One include line, the file it is planted in, and whether each of the two checks should
    // report it. The file need not exist, since the checks see just the path and the text.
    struct Case {
        const char* file;
        const char* line;
        bool upward;
        bool misplacedBackend;
    };
    // The cases come in contrasts: the same Bullet header is refused in level/ and accepted in
    // platform/physics/detail/. Rooms next to each other are covered as well: platform/audio (5)
    // may not include platform/storage (6), but app (18) may include tools (17).
    const Case cases[] = {
        {"platform/scene/Scene.cpp", "#include \"platform/runtime/Runtime.h\"", true, false},
        {"platform/data/Project.h", "  #  include \"platform/render/Camera.h\"", true, false},
        {"tools/RunReport.cpp", "#include \"app/GameHost.h\"", true, false},
        {"core/GameManager.cpp", "#include \"crowd/CrowdController.h\"", true, false},
        {"app/SimCommand.cpp", "#include \"tools/RunReport.h\"", false, false},
        {"platform/render/Renderer.cpp", "#include \"platform/ui/Canvas.h\"", false, false},
        {"platform/render/gl/Display.cpp", "#include \"platform/render/gl/Gl.h\"", false, false},
        {"level/Gate.cpp", "#include <btBulletDynamicsCommon.h>", false, true},
        {"platform/physics/RigidBody.cpp", "#include <LinearMath/btTransform.h>", false, true},
        {"platform/physics/detail/WorldImpl.h", "#include <btBulletDynamicsCommon.h>", false, false},
        {"platform/render/Camera.cpp", "#include <SDL.h>", false, true},
        {"platform/render/gl/Gl.h", "#include <GL/glcorearb.h>", false, false},
        {"platform/render/web/Display.cpp", "#include <emscripten/html5.h>", false, false},
        {"app/WebMain.cpp", "#include <emscripten.h>", false, false},
        {"core/GameManager.cpp", "#include <emscripten.h>", false, true},
        {"presentation/SoundManager.cpp", "#include <AL/al.h>", false, true},
        {"platform/audio/EffectSynth.cpp", "#include <AL/alc.h>", false, true},
        {"platform/audio/al/OpenAlOutput.cpp", "#include <AL/al.h>", false, false},
        {"platform/audio/AudioOutput.h", "#include \"platform/storage/SettingsStore.h\"", true, false},
        {"platform/runtime/Runtime.h", "#include \"platform/audio/AudioOutput.h\"", false, false},
    };
    for (const Case& c : cases) {
        // Each check drains its stream, so both get their own copy of the line. Every case runs
        // through both checks, which also shows that a backend include is not taken for an upward
        // one, or the reverse.
        std::istringstream a(c.line), b(c.line);
        EXPECT_EQ(UpwardIncludes(c.file, a).size(), c.upward ? 1u : 0u) << c.file << ": " << c.line;
        EXPECT_EQ(MisplacedBackendIncludes(c.file, b).size(), c.misplacedBackend ? 1u : 0u) << c.file << ": " << c.line;
    }
}

}  // namespace
