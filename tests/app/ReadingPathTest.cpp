// The smallest input of each class that used to abort or overflow the stack: validate
// and sim end with exit 1 and one line naming the file and the place.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/GameHost.h"
#include "platform/data/JsonFile.h"
#include "support/RunHerdline.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

namespace fs = std::filesystem;

// Builds a chain of objects, each the only child of the one before. Nested(2) gives {"name": "L",
// "objects": [{"name": "o", "children": [{"name": "o"}]}]}. The first loop opens all objects and
// the second closes them from the inside out; the outermost has no children array around it and so
// gets only a brace.
std::string Nested(int depth) {
    std::string text = "{\"name\": \"L\", \"objects\": [";
    for (int i = 0; i < depth; ++i) text += std::string(i ? ", \"children\": [" : "") + "{\"name\": \"o\"";
    for (int i = 0; i < depth; ++i) text += i + 1 < depth ? "}]" : "}";
    return text + "]}";
}

// The text has no line break, so an error's column is simply the byte offset plus one.
std::string Scene(const std::string& object) { return "{\"name\": \"L\", \"objects\": [" + object + "]}"; }

// The line is compared exactly with validate's first line, but only searched for in sim's output
// and report.
struct BadInput {
    const char* what;
    std::string scene;
    std::string line;  // what validate's first line says after "<file>: "
};

// Refuses control characters other than newline, and the byte 0xff that one of the inputs
// contains. The cast keeps bytes from 0x80 up from counting as negative where char is signed, so
// valid UTF-8 letters pass.
bool Printable(const std::string& text) {
    for (char c : text)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == '\x7f') return false;
    return text.find("\xff") == std::string::npos;
}

class ReadingPathTest : public ::testing::Test {
protected:
    // The shipped assets as links, with templates/Broken.json an array.
    fs::path AssetsWithBrokenTemplate() {
        // The templates folder is a real one filled with links, not a link itself; otherwise
        // writing Broken.json would put it into the shipped assets.
        fs::path assets = dir.Path() / "assets";
        fs::create_directories(assets / "templates");
        for (const auto& entry : fs::directory_iterator(DefaultAssetsDir()))
            if (entry.path().filename() != "templates") fs::create_symlink(entry.path(), assets / entry.path().filename());
        for (const auto& entry : fs::directory_iterator(DefaultAssetsDir() / "templates"))
            fs::create_symlink(entry.path(), assets / "templates" / entry.path().filename());
        std::ofstream(assets / "templates" / "Broken.json") << "[1, 2]";
        return assets;
    }

    TempDir dir;
};

TEST_F(ReadingPathTest, EachClassIsOneLineInValidateAndSim) {
    const std::string longName(5000, 'a');
    std::string tags;
    // The tag is 500 bytes long, and the message keeps 400 of them, which is 200 whole letters.
    // The long template name is also cut at 200 letters, there 200 bytes, so the limit counts
    // characters.
    for (int i = 0; i < 250; ++i) tags += "\xc3\xa9";  // two bytes each
    const std::string number = Scene("{\"name\": \"A\", \"position\": [1e999, 0, 0]}");
    const std::string badByte = Scene("{\"name\": \"A\xff\"}");
    const std::string deepValue =
        Scene("{\"name\": \"A\", \"position\": " + std::string(100000, '[') + std::string(100000, ']') + "}");
    // Each object after the first opens two more brackets, so this text passes the JSON depth
    // limit long before the hierarchy limit could be applied.
    const std::string deepHierarchy = Nested(10000);
    // Columns count bytes from 1; the text is one line.
    auto column = [](std::size_t offset) { return "line 1, column " + std::to_string(offset + 1); };
    // Nothing closes before the bracket sought, so the n-th opening one is also the n-th level,
    // and the one after kMaxJsonDepth is the first too deep. Brackets inside strings would be
    // counted too, so it suits only texts without them.
    auto bracket = [](const std::string& text, int n) {  // offset of the n-th opening bracket
        std::size_t at = 0;
        for (int seen = 0; at < text.size(); ++at)
            if ((text[at] == '[' || text[at] == '{') && ++seen == n) break;
        return at;
    };
    // Names the hundredth object, whose children go too deep. Nested(101) has only 203 levels of
    // brackets, so it gets through the JSON limit and meets the hierarchy check.
    std::string path = "o";
    for (int i = 1; i < 100; ++i) path += "/o";
    // The two syntax cases point at different places: the number at its last digit, hence the
    // offset of 4 into "1e999", and the bad text at the offending byte itself.
    const BadInput cases[] = {
        {"a number beyond a double", number,
         column(number.find("1e999") + 4) + ": number overflow parsing '1e999'"},
        {"bytes that are no UTF-8", badByte,
         column(badByte.find('\xff')) + ": syntax error while parsing value - invalid string: ill-formed UTF-8 byte"},
        {"a quoted value cut on a character", Scene("{\"name\": \"A\", \"tag\": \"" + tags + "\"}"),
         "A: tag: unknown tag \"" + tags.substr(0, 400) + "...\" (tags come from project.json)"},
        {"a value nested 100,000 deep", deepValue,
         column(bracket(deepValue, kMaxJsonDepth + 1)) + ": values nested more than 256 deep"},
        {"a hierarchy 101 deep", Nested(101), path + ": children: objects nested more than 100 deep"},
        {"a hierarchy 10,000 deep", deepHierarchy,
         column(bracket(deepHierarchy, kMaxJsonDepth + 1)) + ": values nested more than 256 deep"},
        {"a template that is not an object", Scene("{\"template\": \"Broken\"}"),
         "Broken: template: " + (dir.Path() / "assets/templates/Broken.json").string() +
             ": top level: expected one object {\"name\": ..., \"components\": [...]}"},
        {"a template name too long for the file system", Scene("{\"name\": \"A\", \"template\": \"" + longName + "\"}"),
         "A: template: unknown template \"" + longName.substr(0, 200) + "...\""},
    };
    fs::path assets = AssetsWithBrokenTemplate();
    for (const BadInput& c : cases) {
        fs::path file = dir.Path() / "level.json";
        std::ofstream(file, std::ios::trunc) << c.scene;
        RunResult validate = RunHerdline("validate --assets " + assets.string() + " " + file.string());
        EXPECT_EQ(validate.exitCode, 1) << c.what << "\n" << validate.output.substr(0, 500);
        // Only the first line is compared, so validate may print more after it.
        std::string first = validate.output.substr(0, validate.output.find('\n'));
        EXPECT_EQ(first, file.string() + ": " + c.line) << c.what;
        EXPECT_TRUE(Printable(validate.output)) << c.what;

        fs::path report = dir.Path() / "report.json";
        RunResult sim = RunHerdline("sim --frames 2 --assets " + assets.string() + " --data-dir " +
                                    (dir.Path() / "data").string() + " --report " + report.string() + " --scene " +
                                    file.string());
        EXPECT_EQ(sim.exitCode, 1) << c.what << "\n" << sim.output.substr(0, 500);
        EXPECT_NE(sim.output.find(c.line), std::string::npos) << c.what << "\n" << sim.output.substr(0, 500);
        // The report has to be written even when the scene cannot be loaded, and its failure text
        // carries the file as well as the place.
        EXPECT_NE(ReadJson(report)["failure"].get<std::string>().find(file.string() + ": " + c.line), std::string::npos)
            << c.what;
    }
}

}  // namespace
}  // namespace herd::test
