/*
 * Runs the herdline `validate` command on levels with a single gate and checks the messages about
 * what the gate lacks. Each case takes a sound Add gate from the template, damages it as JSON,
 * wraps it in a level file and looks for its expected lines in the output. A second test passes
 * the undamaged gate through the same steps and expects success, which shows that the failures
 * come from the damage and not from the level around it.
 */
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "level/GateFixture.h"
#include "support/RunHerdline.h"

namespace herd::test {
namespace {

using nlohmann::json;

// Returns a reference, so edits reach the gate itself. It throws when the child is missing, so a
// renamed template part fails loudly instead of leaving the gate undamaged.
json& ChildNamed(json& object, const std::string& name) {
    for (json& c : object["children"])
        if (c["name"] == name) return c;
    throw std::runtime_error("no child " + name);
}

// Relies on the Gate being the first component of its object.
json& GateFields(json& gate) { return gate["components"][0]; }

TEST(GateChecks, ValidateNamesWhatAGateLacks) {
    struct Case {
        const char* what;
        std::function<void(json& gate)> breakIt;
        std::vector<std::string> lines;  // after "<file>: "
    };
    // In the colour case the operation is switched to Divide, which takes entry 1, and that entry
    // of gateColors is then erased. Entry 0 is still there, so an Add gate would not miss anything
    // in that list.
    const Case cases[] = {
        {"no collider child", [](json& g) { DropChild(g, "Trigger"); },
         {"G: Gate: no direct child carries a GateCollider (the trigger the crowd runs through)"}},
        {"no sign holder", [](json& g) { GateFields(g).erase("gateOperationInfoParent"); },
         {"G: Gate.gateOperationInfoParent: not set (needed to show the sign of the gate's operation)"}},
        {"no sign for its operation",
         [](json& g) { ChildNamed(g, "Signs")["children"].erase(3); },  // Add is child 3
         {"G: Gate.gateOperationInfoParent: \"G/Signs\" has no sign with a SpriteRenderer at child 3 (0 Multiply, 1 "
          "Divide, 2 Subtract, 3 Add)"}},
        {"one colour only",
         [](json& g) { GateFields(g)["gateType"] = "Divide"; GateFields(g)["colors"]["gateColors"].erase(1); },
         {"G: Gate.colors: a gate of this operation takes entry 1 of gateColors and particleColors (0 add and "
          "multiply, 1 subtract and divide)"}},
        {"a trigger that is solid",
         [](json& g) { ChildNamed(g, "Trigger")["components"][0]["isTrigger"] = false; },
         {"G/Trigger: GateCollider: no trigger collider on its object (the volume the crowd runs through)"}},
        {"a multiplier beyond the editor's range", [](json& g) { GateFields(g)["numMultiplier"] = 11; },
         {"G: Gate.numMultiplier: must be 1 to 10, got 11"}},
        {"colours that are not colours", [](json& g) { GateFields(g)["colors"] = {{"gateColors", {"red"}}}; },
         {"G: Gate.colors: gateColors: entry 0: expected [r, g, b, a], got \"red\""}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // A new gate per case, because breakIt alters it in place.
        json gate = GateFromTemplate("G", "Add", {0, 0, 20});
        c.breakIt(gate);
        const auto file = dir.Path() / "gate_level.json";
        // The temporary stream closes at the end of the statement, so the file is complete when
        // the command opens it.
        std::ofstream(file) << GateLevel(json::array({gate})).dump();
        RunResult run = RunHerdline("validate " + file.string());
        EXPECT_EQ(run.exitCode, 1) << c.what << "\n" << run.output;
        std::vector<std::string> expected;
        for (const std::string& line : c.lines) expected.push_back(file.string() + ": " + line);
        const std::vector<std::string> got = OutputLines(run.output);
        // Looks for each expected line somewhere in the output, so further findings caused by the
        // same damage do not fail the case.
        for (const std::string& line : expected)
            EXPECT_NE(std::find(got.begin(), got.end(), line), got.end()) << c.what << "\n" << run.output;
    }
}

TEST(GateChecks, ASoundGateLevelPasses) {
    TempDir dir;
    const auto file = dir.Path() / "gate_level.json";
    std::ofstream(file) << GateLevel(json::array({GateFromTemplate("G", "Add", {0, 0, 20})})).dump();
    RunResult run = RunHerdline("validate " + file.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace
}  // namespace herd::test
