/*
 * Runs gate scenes through the simulator as a separate command and judges them from the JSON
 * report it writes. The first test groups the gate entries by gate name, then compares each gate's
 * reported counts with the change in crowd size across its frames and with the rule for its kind.
 * The second runs one scene with and without steering input and compares the final crowds.
 * Expected numbers are read from the scene and template files, so retuning a gate there moves the
 * expectation too.
 */
#include <map>

#include <gtest/gtest.h>

#include "support/RunHerdline.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

using nlohmann::json;

json RunScene(const std::string& scene, const std::string& extra, TempDir& dir) {
    RunResult run = RunHerdline("sim --scene " + (AssetsDir() / scene).string() + " " + extra + " --data-dir " +
                                dir.Path().string() + " --report " + (dir.Path() / "r.json").string());
    // A function that returns a value cannot use ASSERT, so a failed run is recorded here and
    // reading the report is still attempted.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return ReadJson(dir.Path() / "r.json");
}

// The player crowd's size at the end of that frame.
int SizeAt(const json& report, long long frame) {
    // The last entry at or before the frame wins, which relies on entries being in frame order.
    // With sizes 10 at frame 0 and 12 at frame 50, frame 49 gives 10 and frame 50 gives 12; -1
    // means no entry yet.
    int size = -1;
    for (const auto& e : report["crowd"])
        if (e["frame"].get<long long>() <= frame) size = e["size"];
    return size;
}

// A gate field as the sample sets it, else as the gate template sets it.
int GateNumber(const json& sample, const std::string& gate, const char* field) {
    for (const auto& o : sample["objects"])
        if (o.value("name", "") == gate && o.contains("overrides") && o["overrides"].contains("Gate") &&
            o["overrides"]["Gate"].contains(field))
            return o["overrides"]["Gate"][field];
    // The fallback relies on the gate being the first component in the template.
    return ReadJson(AssetsDir() / "templates/Gate.json")["components"][0][field];
}

// All entries of one gate, counts in report order; first and last stay -1 until an entry arrives.
struct Passage {
    std::string kind;
    std::vector<int> counts;
    long long first = -1, last = -1;
    int Sum() const {
        int s = 0;
        for (int c : counts) s += c;
        return s;
    }
};

TEST(GateSamples, TheCrowdRisesThroughAddAndMultiplyAndFallsThroughSubtractAndDivide) {
    TempDir dir;
    const json report = RunScene("scenes/samples/gates.json", "--start-game-at 1 --stop-on-result --seconds 60", dir);
    const json sample = ReadJson(AssetsDir() / "scenes/samples/gates.json");
    std::map<std::string, Passage> gates;
    std::vector<std::string> order;
    for (const auto& e : report["gates"]) {
        Passage& p = gates[e["name"]];
        // Empty counts mark a gate's first entry, so this test must come before the push below.
        if (p.counts.empty()) order.push_back(e["name"]);
        p.kind = e["kind"];
        p.counts.push_back(e["count"]);
        if (p.first < 0) p.first = e["frame"];
        p.last = e["frame"];
    }
    ASSERT_EQ(order, (std::vector<std::string>{"AddGate", "MultiplyGate", "SubtractGate", "DivideGate"}));
    // Strictly separate frame ranges let the size change across each range be credited to a single
    // gate.
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_GT(gates[order[i]].first, gates[order[i - 1]].last) << "one gate after another";

    for (const std::string& name : order) {
        SCOPED_TRACE(name);
        const Passage& p = gates[name];
        // The frame before the first entry gives the size the gate has not yet touched.
        const int before = SizeAt(report, p.first - 1);
        const int after = SizeAt(report, p.last);
        EXPECT_EQ(after - before, p.Sum()) << "the crowd changes by what the gate reports";
        // A gate with a limit of 5 met by 12 persons needs at least 5 entries; one with a limit of
        // 20 needs at least 12.
        EXPECT_GE(static_cast<int>(p.counts.size()), std::min(before, GateNumber(sample, name, "numGateInteraction")))
            << "every person passes the gate";
        if (p.kind == "Add") {
            for (int c : p.counts) EXPECT_TRUE(c == 0 || c == 1) << c;
            EXPECT_GT(after, before);
        } else if (p.kind == "Multiply") {
            const int m = GateNumber(sample, name, "numMultiplier");
            for (int c : p.counts) EXPECT_TRUE(c >= 0 && c <= m) << c;
            EXPECT_GT(after, before);
        } else if (p.kind == "Subtract") {
            const int n = GateNumber(sample, name, "numGateInteraction");
            // The list must match exactly: a limit of 5 and a crowd of 12 give five entries of -1
            // and nothing after them.
            EXPECT_EQ(p.counts, std::vector<int>(std::min(n, before), -1)) << "used up after its count";
            EXPECT_LT(after, before);
        } else {
            ASSERT_EQ(p.kind, "Divide");
            const int d = GateNumber(sample, name, "divideAfterCnt");
            // Every (d + 1)th entry costs a person. With d = 2 the counts run 0, 0, -1, 0, 0, -1,
            // so seven entries lose two.
            for (std::size_t k = 1; k <= p.counts.size(); ++k)
                EXPECT_EQ(p.counts[k - 1], k % (d + 1) == 0 ? -1 : 0) << "entry " << k;
            EXPECT_LT(after, before);
        }
    }
    EXPECT_GT(report["crowdPath"].back()["position"][2].get<float>(), 80.0f) << "past the last gate";
    EXPECT_EQ(report["result"], "won") << "the crowd crosses the finish line and is used up on the run";
}

TEST(GateSamples, SteeringIntoTheBetterGateEndsWithALargerCrowd) {
    // Each run writes r.json into its own directory, so neither report replaces the other.
    TempDir with, without;
    const std::string input = (AssetsDir() / "scenes/samples/gate_choice_input.json").string();
    const json steered = RunScene("scenes/samples/gate_choice.json", "--seconds 12 --input " + input, with);
    const json plain = RunScene("scenes/samples/gate_choice.json", "--seconds 12 --start-game-at 1", without);
    auto entries = [](const json& report, const std::string& gate) {
        int n = 0;
        for (const auto& e : report["gates"]) n += e["name"] == gate;
        return n;
    };
    EXPECT_GT(entries(plain, "RightGate"), 0) << "left alone, part of the crowd runs into the worse gate";
    EXPECT_GT(entries(steered, "LeftGate"), entries(steered, "RightGate"));
    // Both lists must hold an entry before back() may be read below.
    ASSERT_FALSE(steered["crowd"].empty());
    ASSERT_FALSE(plain["crowd"].empty());
    EXPECT_GT(steered["crowd"].back()["size"].get<int>(), plain["crowd"].back()["size"].get<int>());
}

}  // namespace
}  // namespace herd::test
