#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/RunHerdline.h"
#include "tools/RunPlot.h"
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
        "'polylines':[p.get('points').split() for p in r.iter(n+'polyline')],"
        "'labels':[{'text':''.join(t.itertext()),'x':float(t.get('x')),'y':float(t.get('y')),"
        "'anchor':t.get('text-anchor')} for t in r.iter(n+'text') if t.get('class')=='mark']}))\n";
    RunResult run = RunShell("python3 -c \"" + script + "\" " + file.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return json::parse(run.output, nullptr, false);
}

bool HasTextStarting(const json& svg, const std::string& start) {
    return std::any_of(svg["texts"].begin(), svg["texts"].end(),
                       [&](const json& t) { return t.get<std::string>().starts_with(start); });
}

// A label's span across the page, at least as wide as its letters at 11 px (5 px each).
std::pair<double, double> Span(const json& label) {
    const double w = 5.0 * static_cast<double>(label["text"].get<std::string>().size());
    const double x = label["x"];
    return label["anchor"] == "end" ? std::pair{x - w, x} : std::pair{x, x + w};
}

// No two labels on one row share any of the page.
void ExpectNoLabelOverlaps(const json& svg) {
    const json& labels = svg["labels"];
    for (std::size_t i = 0; i < labels.size(); ++i)
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
            if (labels[i]["y"] != labels[j]["y"]) continue;
            const auto a = Span(labels[i]), b = Span(labels[j]);
            EXPECT_TRUE(a.second <= b.first || b.second <= a.first) << labels[i].dump() << " over " << labels[j].dump();
        }
}

struct PlotCase {
    const char* scene;
    std::vector<std::string> labels;  // each starts some text of the plot
    std::size_t marks;                // labelled lines
};

TEST(RunPlot, MarksGatesObstaclesEnemiesNeutralsAndTheFinishInPlayerWordsWithoutOverlaps) {
    const std::vector<PlotCase> cases = {
        // Gates as the player reads them, then what they did when that differs.
        {"scenes/samples/gates.json",
         {"+30: +", "x2: +", "-12", "\u00f74: -", "finish, end run -", "result: won | multiplier: x", "won x"},
         5},
        {"scenes/samples/level_end.json", {"enemy -4", "neutral +5", "finish, end run -", "result: won"}, 3},
        {"scenes/samples/crowd_changes.json", {"+10", "slider -", "enemy -", "finish, end run -"}, 4},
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
        EXPECT_FALSE(HasTextStarting(svg, "enemy Enemy")) << "no internal names on the plot";
        EXPECT_EQ(svg["labels"].size(), c.marks) << "one label per element met, and the finish";
        ExpectNoLabelOverlaps(svg);
        EXPECT_TRUE(HasTextStarting(svg, "player crowd size")) << "the axes are labelled";
        EXPECT_TRUE(HasTextStarting(svg, "distance along the track"));
    }
}

// Elements met within a few metres of each other, at the start, in the middle and at
// the right edge of the page: their labels take rows of their own and stay on the page.
TEST(RunPlot, LabelsOfElementsCloseTogetherNeitherOverlapNorLeaveThePage) {
    json report = {{"frames", 300}, {"fps", 60}, {"result", "running"}};
    json path = json::array(), gates = json::array(), changes = json::array();
    for (int frame = 0; frame <= 300; frame += 10) path.push_back({{"frame", frame}, {"position", {0, 0, frame / 3.0}}});
    for (int cluster : {0, 150, 290})
        for (int i = 0; i < 4; ++i) {
            const int frame = cluster + i;
            gates.push_back({{"frame", frame}, {"name", "G" + std::to_string(frame)}, {"kind", "Multiply"},
                             {"reads", "x3"}, {"count", 12}});
            changes.push_back({{"frame", frame + 1}, {"cause", "obstacle"}, {"name", "S" + std::to_string(frame)},
                               {"kind", "slider"}, {"count", -30}, {"position", {0, 0, 0}}});
        }
    report["crowdPath"] = path;
    report["gates"] = gates;
    report["changes"] = changes;
    report["crowd"] = json::array({{{"frame", 0}, {"size", 40}}});

    TempDir dir;
    const fs::path plot = dir.Path() / "plot.svg";
    std::ofstream(plot) << RunPlotSvg(report);
    const json svg = ParsedSvg(plot);
    ASSERT_EQ(svg["labels"].size(), 24u);
    EXPECT_TRUE(HasTextStarting(svg, "x3: +12"));
    EXPECT_TRUE(HasTextStarting(svg, "slider -30"));
    ExpectNoLabelOverlaps(svg);
    for (const json& label : svg["labels"]) {
        const auto [from, to] = Span(label);
        EXPECT_GE(from, 70.0) << "clear of the size axis: " << label.dump();
        EXPECT_LE(to, 960.0) << label.dump();
    }
}

}  // namespace
}  // namespace herd::test
