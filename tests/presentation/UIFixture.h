#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/runtime/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScreenText.h"
#include "support/TestGame.h"

namespace herd::test {

// Where the level kit's screens sit.
inline const std::string kScreens = "Kit/GameCanvas/InGameCanvas/";
inline const std::string kPreGame = kScreens + "Restricted/PreGame";
inline const std::string kStartButton = kPreGame + "/StartButton";
inline const std::string kEndGame = kScreens + "Restricted/EndGame";
inline const std::string kWinScreen = kEndGame + "/WinScreen";
inline const std::string kLoseScreen = kEndGame + "/LoseScreen";
inline const std::string kNextLevelButton = kWinScreen + "/NextLevelButton";
inline const std::string kRetryButton = kLoseScreen + "/RetryButton";
inline const std::string kRestartButton = kScreens + "NonRestricted/TopButtons/RestartButton";
inline const std::string kResultPanel = kWinScreen + "/ResultPanel";
inline const std::string kTotalCoinText = kScreens + "NonRestricted/TotalCoins/TotalCoinText";

// A level on the level kit: a track and a standing player crowd of `crowdSize`,
// with overrides of what the kit places (keys as in a scene file's "overrides").
inline nlohmann::json ScreensLevel(int crowdSize, nlohmann::json kitOverrides = nlohmann::json::object(),
                                   nlohmann::json extraObjects = nlohmann::json::array()) {
    using nlohmann::json;
    json objects = {
        {{"template", "LevelKit"}, {"name", "Kit"}, {"overrides", kitOverrides}},
        {{"template", "Track"}, {"name", "Track"}, {"position", {0, 0, -10}},
         {"overrides", {{"TrackLayout", {{"length", 100}, {"width", 12}}}}}},
        {{"template", "Crowd"}, {"name", "PlayerCrowd"},
         {"overrides", {{"CrowdController", {{"initialCrowdSize", crowdSize}, {"debugOrigin", "Kit/FollowPoint"}}}}}}};
    for (const json& o : extraObjects) objects.push_back(o);
    return {{"name", "ScreensLevel"}, {"objects", objects}};
}

inline ScreenText& TextAt(TestGame& game, const std::string& path) {
    return *game.CurrentScene().Find(path)->GetComponent<ScreenText>();
}

// Presses and releases the primary pointer over the button's centre, as a finger
// would: the screen layer clicks it during the frame this runs.
inline void ClickOn(TestGame& game, const std::string& path) {
    Button& button = *game.CurrentScene().Find(path)->GetComponent<Button>();
    const glm::vec2 centre = button.Rect(game.GetRuntime().ScreenSize()).Center();
    game.GetRuntime().GetPointer().QueueDown(centre);
    game.GetRuntime().GetPointer().QueueUp();
    game.Frame();
}

}  // namespace herd::test
