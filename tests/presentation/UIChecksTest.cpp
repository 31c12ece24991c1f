/*
 * Runs the validate command on scene files whose screen tree is intact or broken in one way, and
 * compares the exit code and the output lines. Level builds the scene from the shipped canvas
 * template, the case's function damages it in memory, and the result is written to a temporary
 * file for the command to read. Numbers such as 2/1/2/0 in the expected messages are child
 * indices, the same ones At takes, so reordering the template's children affects both.
 */
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/RunHerdline.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The game's screen tree written out in the scene (so a case can break it) and a
// screen manager pointing at it.
// References the template makes from its own root read from the scene's roots here.
void RootReferencesAt(json& object, const std::string& root) {
    if (object.contains("components")) {
        json components = object["components"];
        // Only ScreenShade is rewritten: its screen "A/B" becomes "Screens/A/B" when root is
        // "Screens". The empty default lets a component without a type pass by.
        for (json& component : components)
            if (component.value("type", "") == "ScreenShade")
                component["screen"] = root + "/" + component["screen"].get<std::string>();
        object["components"] = components;
    }
    // The same root goes down unchanged, because these references count from the top of the tree
    // and not from the parent.
    if (object.contains("children"))
        for (json& child : object["children"]) RootReferencesAt(child, root);
}

// The manager's object must stay at index 0 and the screens at index 1, since the cases and At
// reach them by position. The new root name has to match the gameCanvas reference.
json Level() {
    json screens = ReadJson(AssetsDir() / "templates/GameCanvas.json");
    screens["name"] = "Screens";
    RootReferencesAt(screens, "Screens");
    json objects = {{{"name", "UI"}, {"components", {{{"type", "UIManager"}, {"gameCanvas", "Screens"}}}}},
                    screens};
    return {{"name", "Level"}, {"objects", objects}};
}

// The element at child indices below the tree's root.
json& At(json& level, std::initializer_list<int> path) {
    // An empty path gives the root of the screens itself. The indices must exist, because json's
    // non-const operator[] extends an array with nulls instead of failing.
    json* at = &level["objects"][1];
    for (int index : path) at = &(*at)["children"][index];
    return *at;
}

TEST(UIChecks, EveryElementOfTheScreenTreeIsThereAndCarriesWhatItMust) {
    const std::string result = "Screens/InGameCanvas/Restricted/EndGame/WinScreen/ResultPanel/Result";
    struct Case {
        const char* what;
        std::function<void(json& level)> breakIt;
        std::vector<std::string> lines;  // after "<file>: "; empty: the level passes
    };
    const Case cases[] = {
        {"the sound tree", [](json&) {}, {}},
        {"no tree", [](json& l) { l["objects"][0]["components"][0].erase("gameCanvas"); },
         {"UI: UIManager.gameCanvas: not set"}},
        {"a text element without its text", [](json& l) { At(l, {2, 1, 2, 0, 4, 4}).erase("components"); },
         {"UI: UIManager.gameCanvas: 2/1/2/0/4/4 (resultCointText): \"" + result + "\" carries no ScreenText"}},
        {"a button without its button", [](json& l) { At(l, {2, 0, 1, 2}).erase("components"); },
         {"UI: UIManager.gameCanvas: 2/0/1/2 (restartButton): "
          "\"Screens/InGameCanvas/NonRestricted/TopButtons/RestartButton\" carries no Button"}},
        {"a sound button without its button", [](json& l) { At(l, {2, 0, 1, 5})["components"].erase(0); },
         {"Screens/InGameCanvas/NonRestricted/TopButtons/SoundButton: MuteButton: the object has no Button (the press that turns sound off and on)"}},
        {"a result panel cut short", [](json& l) {
             // Keeps children 0 and 1 of the panel, so the look-ups of children 3 and 4 both fail
             // and two lines are expected.
             json& kids = At(l, {2, 1, 2, 0, 4})["children"];
             kids = json::array({kids[0], kids[1]});
         },
         {"UI: UIManager.gameCanvas: 2/1/2/0/4/3 (multiplierText): no child 2/1/2/0/4/3 below \"Screens\"",
          "UI: UIManager.gameCanvas: 2/1/2/0/4/4 (resultCointText): no child 2/1/2/0/4/4 below \"Screens\""}},
        {"no level screen at all", [](json& l) { At(l, {})["children"].erase(2); },
         {"UI: UIManager.gameCanvas: 2 (inGameCanvas): no child 2 below \"Screens\""}},
        {"a win screen shown from the start", [](json& l) { At(l, {2, 1, 2, 0})["active"] = true; },
         {"UI: UIManager.gameCanvas: 2/1/2/0 (winGameParent) must start hidden"}},
        {"a lose screen shown from the start", [](json& l) { At(l, {2, 1, 2, 1}).erase("active"); },
         {"UI: UIManager.gameCanvas: 2/1/2/1 (loseGameParent) must start hidden"}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        json level = Level();
        c.breakIt(level);
        const fs::path file = dir.Path() / "level.json";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the command opens it.
        std::ofstream(file) << level.dump();
        RunResult run = RunHerdline("validate " + file.string());
        EXPECT_EQ(run.exitCode, c.lines.empty() ? 0 : 1) << c.what << "\n" << run.output;
        // Compares all lines at once, so an additional complaint fails the case just as a missing
        // one does.
        EXPECT_EQ(OutputLines(run.output), ValidateOutputFor(file, c.lines)) << c.what;
    }
}

}  // namespace
}  // namespace herd::test
