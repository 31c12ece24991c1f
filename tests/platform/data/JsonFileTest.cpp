/*
 * Checks that problems in outside JSON come back as a single line naming the source and, for parse
 * errors, the line and column. The first tests call the parser on text in memory and the file
 * reader on paths that are not readable files. The next sends the same oversized number through
 * the project, input script, material and settings readers, to show that each handles the failure
 * in its own way. The last covers the list reader, which hands elements one at a time to a
 * callback that can stop it.
 */
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include "platform/render/MaterialLibrary.h"
#include "platform/data/JsonFile.h"
#include "platform/data/Project.h"
#include "platform/storage/SettingsStore.h"
#include "support/TestGame.h"
#include "tools/InputScript.h"

namespace herd {
namespace {

namespace fs = std::filesystem;

// True when the text is one line of printable characters (bytes above 0x7f only as
// whole UTF-8 sequences).
bool IsOnePrintableLine(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // Control characters are refused here, line breaks among them, which is what holds the
        // text to one line.
        if (c < 0x20 || c == 0x7f) return false;
        if (c < 0x80) continue;
        // The lead byte tells how many continuation bytes follow: 0xc3 gives 1. The 9 marks a byte
        // that cannot start a sequence, either a stray continuation byte or 0xc0 and 0xc1, which
        // only begin overlong forms.
        std::size_t n = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc2 ? 1 : 9;
        // The second test catches a sequence cut off by the end of the text, before the loop below
        // would read past it.
        if (n == 9 || i + n >= text.size()) return false;
        for (std::size_t k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return false;
        // Skips the continuation bytes; the loop's own ++i then steps past the lead byte.
        i += n;
    }
    return true;
}

// Lists nested to the given depth, with nothing inside: Deep(2) is "[[]]".
std::string Deep(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

struct ParseCase {
    const char* what;
    std::string text;
    std::string error;  // the whole line
};

TEST(JsonFile, EveryProblemIsOnePrintableLineWithItsPlaceAndReason) {
    // Columns count from 1 and point at the last character read when the problem was found. In
    // {"a": 1e999} the number fills columns 7 to 11, so column 11 is reported. Both nested texts
    // are refused at the 257th bracket, however many follow.
    const ParseCase cases[] = {
        {"a number beyond a double", "{\"a\": 1e999}", "f.json: line 1, column 11: number overflow parsing '1e999'"},
        {"a negative one", "[\n-1e999]", "f.json: line 2, column 6: number overflow parsing '-1e999'"},
        {"a syntax error keeps its reason", "{\"a\" 1}",
         "f.json: line 1, column 6: syntax error while parsing object separator - unexpected number literal; expected "
         "':'"},
        {"bad UTF-8 is not echoed", "[\"a\xff\"]",
         "f.json: line 1, column 4: syntax error while parsing value - invalid string: ill-formed UTF-8 byte"},
        {"a control character in a string", std::string("[\"a\x01\"]"),
         "f.json: line 1, column 4: syntax error while parsing value - invalid string: control character U+0001 "
         "(SOH) must be escaped to \\u0001"},
        {"nested 100,000 deep", Deep(100000), "f.json: line 1, column 257: values nested more than 256 deep"},
        {"nested one too deep", Deep(kMaxJsonDepth + 1), "f.json: line 1, column 257: values nested more than 256 deep"},
    };
    for (const ParseCase& c : cases) {
        nlohmann::json doc;
        std::string error;
        EXPECT_FALSE(ParseJsonText(c.text, "f.json", doc, error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_TRUE(IsOnePrintableLine(error)) << c.what;
    }
    nlohmann::json doc;
    std::string error;
    // The deepest nesting allowed must still parse. With the row one level deeper above, this pins
    // the limit from both sides.
    EXPECT_TRUE(ParseJsonText(Deep(kMaxJsonDepth), "f.json", doc, error)) << error;
}

TEST(JsonFile, OnlyRegularFilesAreRead) {
    test::TempDir dir;
    fs::path fifo = dir.Path() / "pipe.json";
    // An ordinary blocking open of a pipe that has no writer waits for one, so a reader that
    // opened it that way would hang this test instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<fs::path, std::string> cases[] = {
        {fifo, fifo.string() + ": cannot be read: not a regular file"},
        {dir.Path(), dir.Path().string() + ": cannot be read: is a folder"},
        {dir.Path() / "none.json", (dir.Path() / "none.json").string() + ": cannot be read: No such file or directory"},
        {dir.Path() / (std::string(5000, 'a') + ".json"),
         ": cannot be read: File name too long"},
    };
    for (const auto& [file, error] : cases) {
        nlohmann::json doc;
        std::string got;
        EXPECT_FALSE(ReadJsonFile(file, doc, got));
        // Only the end is compared, so the row with the 5000-character name can leave the path out
        // and give just the system's reason.
        EXPECT_TRUE(got.ends_with(error)) << got;
    }
}

// Every reader of outside JSON reports a number beyond a double as one line naming its file.
TEST(JsonFile, EveryReaderTurnsANumberBeyondADoubleIntoOneLine) {
    test::TempDir dir;
    // The stream is a temporary, closed at the end of its statement, so the text is on disk before
    // a reader opens the file.
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir.Path() / name) << text;
        return dir.Path() / name;
    };
    std::string error;
    fs::path project = write("project.json", "{\"physics\": {\"fixedStep\": 1e999}}");
    EXPECT_FALSE(Project::Load(project, error));
    // The number 1e999 fills columns 27 to 31 of the written text, and its last character is the
    // place reported.
    EXPECT_EQ(error, project.string() + ": line 1, column 31: number overflow parsing '1e999'");

    fs::path script = write("run_input.json", "[{\"frame\": 1e999, \"up\": true}]");
    EXPECT_FALSE(InputScript::Load(script, error));
    EXPECT_EQ(error, script.string() + ": line 1, column 16: number overflow parsing '1e999'");

    fs::path materials = write("materials.json", "{\"Person\": {\"color\": [1e999, 0, 0, 1]}}");
    Project assets;
    assets.SetAssetsDir(dir.Path());
    // Makes sure the library looks at the very file written above; otherwise the load could fail
    // for another reason, such as finding no file.
    ASSERT_EQ(MaterialLibrary::FileOf(assets), materials);
    EXPECT_FALSE(MaterialLibrary::ForProject(assets, error));
    EXPECT_NE(error.find(materials.string() + ": line 1, column 27: number overflow parsing '1e999'"),
              std::string::npos)
        << error;

    write("settings.json", "{\"CurrentLevel\": 1e999}");
    // The store reads its file while being constructed and takes no error string. A bad file shows
    // instead through KeptAside, and the store starts with no settings.
    SettingsStore store(dir.Path());
    EXPECT_FALSE(store.KeptAside().empty());
    EXPECT_TRUE(store.All().empty());
}

}  // namespace
}  // namespace herd

namespace herd {
namespace {

// A list read element by element gives the same elements as the whole document, and the
// same kinds of problems; a refusal from the taker stops the reading with its message.
TEST(JsonListReading, ElementsArriveOneByOneWithTheDocumentsProblems) {
    const std::string text = R"([1, "two", {"frame": 3, "down": [1, 2]}, [4, [5]], null])";
    std::vector<nlohmann::json> seen;
    std::string error;
    // Comparing the index with the number already seen proves that elements arrive in order, from
    // 0, with no gap or repeat. Returning true asks for the next one.
    auto keep = [&](const nlohmann::json& e, std::size_t i, std::string&) {
        EXPECT_EQ(i, seen.size());
        seen.push_back(e);
        return true;
    };
    ASSERT_TRUE(ParseJsonListText(text, "s.json", keep, error)) << error;
    // The vector becomes a JSON list, so this compares the collected elements, nested ones
    // included, with a parse of the whole text.
    EXPECT_EQ(nlohmann::json(seen), nlohmann::json::parse(text));

    struct Case {
        const char* what;
        std::string text;
        std::string error;
    };
    // Places and depth count from the start of the whole text, not of the element. In the nested
    // row the outer list is level 1, so the 257th bracket at column 257 is the one refused.
    const Case cases[] = {
        {"not a list", R"({"frame": 1})", "s.json: top level: expected a list"},
        {"a bare number", "7", "s.json: top level: expected a list"},
        {"a broken element", "[1,\n {\"a\": }]", "s.json: line 2, column 8: syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal"},
        {"too deep inside an element", "[" + std::string(300, '[') + std::string(300, ']') + "]",
         "s.json: line 1, column 257: values nested more than 256 deep"},
        {"a number beyond a double", "[1e999]", "s.json: line 1, column 6: number overflow parsing '1e999'"},
    };
    for (const Case& c : cases) {
        error.clear();
        EXPECT_FALSE(ParseJsonListText(c.text, "s.json", [](const nlohmann::json&, std::size_t, std::string&) { return true; },
                                       error))
            << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
    int taken = 0;
    // The index is zero-based, so i == 2 is the third element. The message set here must reach the
    // caller unchanged, and the 4 that follows must not raise the count.
    auto refuseThird = [&](const nlohmann::json&, std::size_t i, std::string& why) {
        if (i == 2) {
            why = "s.json: [2]: no";
            return false;
        }
        ++taken;
        return true;
    };
    EXPECT_FALSE(ParseJsonListText("[1, 2, 3, 4]", "s.json", refuseThird, error));
    EXPECT_EQ(error, "s.json: [2]: no");
    EXPECT_EQ(taken, 2) << "nothing after the refusal is taken";
}

}  // namespace
}  // namespace herd
