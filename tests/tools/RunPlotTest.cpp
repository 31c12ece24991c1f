#include <algorithm>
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

// The plot read back by a real XML parser: its texts and its polylines' points.
// Not well-formed XML makes the parser fail, and the test with it.
json ParsedSvg(const fs::path& file) {
    const std::string script =
        "import json,sys,xml.etree.ElementTree as E\n"
        "r=E.parse(sys.argv[1]).getroot();n='{http://www.w3.org/2000/svg}'\n"
        "print(json.dumps({'root':r.tag,'texts':[''.join(t.itertext()) for t in r.iter(n+'text')],"
        "'polylines':[p.get('points').split() for p in r.iter(n+'polyline')]}))\n";
    RunResult run = RunShell("python3 -c \"" + script + "\" " + file.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return json::parse(run.output, nullptr, false);
}

bool HasTextStarting(const json& svg, const std::string& start) {
    return std::any_of(svg["texts"].begin(), svg["texts"].end(),
                       [&](const json& t) { return t.get<std::string>().starts_with(start); });
}

struct PlotCase {
    const char* scene;
    std::vector<std::string> labels;  // each starts some text of the plot
};

TEST(RunPlot, MarksTheCrowdGatesEnemiesNeutralsFinishAndResult) {
    const std::vector<PlotCase> cases = {
        {"scenes/samples/gates.json",
         {"Add +", "Multiply +", "Subtract -", "Divide -", "finish", "result: won | multiplier: x", "won x"}},
        {"scenes/samples/level_end.json", {"enemy Enemy", "neutral 5", "finish", "result: won"}},
    };
    for (const PlotCase& c : cases) {
        SCOPED_TRACE(c.scene);
        TempDir dir;
        const fs::path plot = dir.Path() / "plot.svg";
        RunResult run = RunHerdline("sim --scene " + (AssetsDir() / c.scene).string() +
                                    " --start-game-at 1 --stop-on-result --seconds 60 --data-dir " +
                                    dir.Path().string() + " --plot " + plot.string());
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const json svg = ParsedSvg(plot);
        ASSERT_TRUE(svg.is_object()) << "the plot parses as XML";
        EXPECT_EQ(svg["root"], "{http://www.w3.org/2000/svg}svg");
        ASSERT_EQ(svg["polylines"].size(), 1u);
        EXPECT_GT(svg["polylines"][0].size(), 20u) << "the crowd's size along its path";
        for (const std::string& label : c.labels) EXPECT_TRUE(HasTextStarting(svg, label)) << label;
        EXPECT_TRUE(HasTextStarting(svg, "player crowd size")) << "the axes are labelled";
        EXPECT_TRUE(HasTextStarting(svg, "distance along the track"));
    }
}

}  // namespace
}  // namespace herd::test
