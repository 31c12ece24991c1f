// The docs name files and link sections; moved code or a renamed heading leaves them
// pointing at nothing. These checks keep the names true.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = HERDLINE_SOURCE_DIR;

// Takes the three root files by name and the .md files directly in docs/, without going into
// subfolders. Sorting gives failures a stable order, since directory iteration promises none.
std::vector<fs::path> DocFiles() {
    std::vector<fs::path> files{kRoot / "README.md", kRoot / "CONTRIBUTING.md", kRoot / "CHANGELOG.md"};
    for (const auto& entry : fs::directory_iterator(kRoot / "docs"))
        if (entry.path().extension() == ".md") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// A file that cannot be opened gives an empty list, not an error.
std::vector<std::string> LinesOf(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// "src/app/GameHost.cpp", "platform/scene/Fields.h" (under src/), "bench/render_frame" (a
// program: its source), "assets/scenes/LevelN.json" (N: a level number).
bool NamedPathExists(const std::string& name) {
    // The first segment picks the base: "src/app/GameHost.cpp" is looked up from the root, while
    // "platform/scene/Fields.h" starts with no top folder and is looked up under src/.
    static const std::set<std::string> kTopFolders = {"src", "tests", "bench", "fuzz", "scripts", "assets", "docs"};
    const std::string first = name.substr(0, name.find('/'));
    const fs::path path = kTopFolders.contains(first) ? kRoot / name : kRoot / "src" / name;
    std::error_code ec;
    // The suffix goes onto a copy, so path keeps the name as written for the steps below.
    // "bench/render_frame" is found as bench/render_frame.cpp. A file system error counts as not
    // found.
    if (fs::exists(path, ec) || fs::exists(fs::path(path) += ".cpp", ec)) return true;
    const std::string file = path.filename().string();
    const std::size_t n = file.find("N.");
    if (n == std::string::npos || !fs::is_directory(path.parent_path(), ec)) return false;
    // The N becomes one or more digits and the dots after it are escaped: "LevelN.json" turns into
    // Level[0-9]+\.json, which takes Level12.json but not Level.json.
    const std::regex numbered(file.substr(0, n) + "[0-9]+" + std::regex_replace(file.substr(n + 1), std::regex(R"(\.)"), R"(\.)"));
    for (const auto& entry : fs::directory_iterator(path.parent_path(), ec))
        if (std::regex_match(entry.path().filename().string(), numbered)) return true;
    return false;
}

// Letters are lowered, each space becomes a hyphen and other punctuation is dropped, so two spaces
// in a row give two hyphens. The unsigned char matters because isalnum and tolower are undefined
// for negative values.
std::string Slug(const std::string& heading) {
    std::string slug;
    for (unsigned char c : heading) {
        if (std::isalnum(c) || c == '-' || c == '_') slug += static_cast<char>(std::tolower(c));
        else if (c == ' ') slug += '-';
    }
    return slug;
}

// Equal headings share one entry, since the result is a set.
std::set<std::string> Anchors(const fs::path& file) {
    std::set<std::string> anchors;
    bool inCode = false;
    for (const std::string& line : LinesOf(file)) {
        // Each fence flips the state, so a # comment inside a code block is not taken for a
        // heading.
        if (line.starts_with("```")) inCode = !inCode;
        if (inCode || !line.starts_with("#")) continue;
        // Skips the hashes and the spaces after them: "## The step" gives "the-step". A line of
        // hashes alone adds nothing.
        if (const std::size_t text = line.find_first_not_of("# "); text != std::string::npos)
            anchors.insert(Slug(line.substr(text)));
    }
    return anchors;
}

TEST(Docs, EveryNamedSourcePathExists) {
    // The leading group refuses a match that starts inside a longer path, so
    // "src/app/GameHost.cpp" is not checked a second time as "app/GameHost.cpp". The last
    // character must be a word character or a slash, which leaves a sentence's full stop out of
    // the name.
    const std::regex named(
        R"re((?:^|[^\w./-])((?:src|tests|bench|fuzz|scripts|assets|docs|platform|core|crowd|drawing|level|presentation|tools|app)/[\w./-]*[\w/]))re");
    std::vector<std::string> missing;
    for (const fs::path& doc : DocFiles()) {
        const std::vector<std::string> lines = LinesOf(doc);
        for (std::size_t i = 0; i < lines.size(); ++i)
            for (std::sregex_iterator m(lines[i].begin(), lines[i].end(), named), end; m != end; ++m)
                if (!NamedPathExists((*m)[1]))
                    missing.push_back(doc.filename().string() + ":" + std::to_string(i + 1) + ": " + (*m)[1].str());
    }
    std::string all;
    for (const std::string& m : missing) all += m + "\n";
    EXPECT_TRUE(missing.empty()) << "paths named in the docs that are not there:\n" << all;
}

TEST(Docs, EveryLinkReachesAFileAndHeading) {
    // Both parts are optional, so a file, a heading or both can be given. A web address does not
    // match, as the colon is outside the allowed characters.
    const std::regex link(R"re(\]\(([\w./-]*\.md)?(?:#([\w-]+))?\))re");
    std::vector<std::string> broken;
    for (const fs::path& doc : DocFiles()) {
        const std::vector<std::string> lines = LinesOf(doc);
        for (std::size_t i = 0; i < lines.size(); ++i)
            for (std::sregex_iterator m(lines[i].begin(), lines[i].end(), link), end; m != end; ++m) {
                // A link with only a heading points into the doc itself; a file is resolved from
                // the folder of the doc that links to it, not from the root.
                const fs::path target = (*m)[1].matched ? doc.parent_path() / (*m)[1].str() : doc;
                const std::string where = doc.filename().string() + ":" + std::to_string(i + 1) + ": " + m->str();
                if (!fs::exists(target)) broken.push_back(where + " (no such file)");
                else if ((*m)[2].matched && !Anchors(target).contains((*m)[2].str()))
                    broken.push_back(where + " (no such heading)");
            }
    }
    std::string all;
    for (const std::string& b : broken) all += b + "\n";
    EXPECT_TRUE(broken.empty()) << all;
}

TEST(Docs, TheChecksReadPathsAndHeadingsAsTheDocsWriteThem) {
    EXPECT_TRUE(NamedPathExists("src/platform/scene/Fields.h"));
    EXPECT_TRUE(NamedPathExists("platform/scene/Fields.h"));
    EXPECT_TRUE(NamedPathExists("bench/render_frame"));
    EXPECT_TRUE(NamedPathExists("assets/scenes/LevelN.json"));
    EXPECT_FALSE(NamedPathExists("src/platform/runtime/Project.h"));
    // The LevelN case above shows that the folder exists, so this one fails on the numbered name
    // and not on the folder.
    EXPECT_FALSE(NamedPathExists("assets/scenes/NoSuchN.json"));
    EXPECT_EQ(Slug("Designer's tools: plot, balance, soak"), "designers-tools-plot-balance-soak");
    EXPECT_EQ(Slug("The step"), "the-step");
}

}  // namespace
