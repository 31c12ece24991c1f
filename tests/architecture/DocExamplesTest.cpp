// Every JSON example in the docs that is a complete level (a scene placing the level kit)
// is validated and played headless, so a doc example cannot rot into one that breaks.
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/RunHerdline.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Example {
    std::string where;  // "docs/LEVELS.md, example 1"
    json scene;
};

// Text that failed to parse arrives here as a discarded value, which is not an object, so it
// counts as a fragment. One LevelKit entry directly in the objects array is enough; objects nested
// deeper are not searched.
bool IsCompleteLevel(const json& doc) {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) return false;
    for (const json& object : doc["objects"])
        if (object.is_object() && object.value("template", "") == "LevelKit") return true;
    return false;
}

// The ```json blocks of every doc that read as complete levels (others show fragments).
std::vector<Example> LevelExamples() {
    std::vector<Example> examples;
    const fs::path docs = fs::path(HERDLINE_SOURCE_DIR) / "docs";
    // The lazy match ends at the first closing fence, so two blocks in one doc stay apart, and
    // [\s\S] is used because a dot does not match a line break.
    const std::regex block("```json\\n([\\s\\S]*?)```");
    for (const auto& entry : fs::directory_iterator(docs)) {
        if (entry.path().extension() != ".md") continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int n = 0;
        for (std::sregex_iterator it(text.begin(), text.end(), block), end; it != end; ++it) {
            // The count includes fragments, so the number is the block's place among the doc's
            // json blocks: a level that follows one fragment is block 2.
            const std::string where = "docs/" + entry.path().filename().string() + ", json block " + std::to_string(++n);
            json doc = json::parse((*it)[1].str(), nullptr, false);
            if (IsCompleteLevel(doc)) examples.push_back({where, std::move(doc)});
        }
    }
    return examples;
}

TEST(DocExamples, EveryCompleteLevelInTheDocsValidatesAndIsWonAutoplayed) {
    const std::vector<Example> examples = LevelExamples();
    // Without this, an empty list would let the loop below run zero times and pass.
    ASSERT_FALSE(examples.empty()) << "docs/LEVELS.md shows a complete level";
    TempDir dir;
    for (const Example& example : examples) {
        SCOPED_TRACE(example.where);
        const fs::path file = dir.Path() / "example.json";
        // The temporary stream closes at the end of this statement, so the text is written out
        // before the commands read it.
        std::ofstream(file) << example.scene.dump(1);
        RunResult validate = RunHerdline("validate " + file.string());
        EXPECT_EQ(validate.exitCode, 0) << validate.output;
        EXPECT_EQ(OutputLines(validate.output), ValidateOutputFor(file, {})) << validate.output;

        const fs::path report = dir.Path() / "report.json";
        RunResult sim = RunHerdline("sim --scene " + file.string() + " --autoplay --stop-on-result --seconds 90 --report " +
                                    report.string() + " --data-dir " + (dir.Path() / "data").string());
        // Stops here on a failed run: report.json is reused for each example, so reading on could
        // pick up the previous example's win.
        ASSERT_EQ(sim.exitCode, 0) << sim.output;
        EXPECT_EQ(ReadJson(report)["result"], "won") << "a complete level ends: the crowd crosses the line and is "
                                                        "used up on the run";
    }
}

}  // namespace
}  // namespace herd::test
