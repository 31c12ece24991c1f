/*
 * Draws each level of the build as it stands before start is pressed and looks in the captured
 * picture for the crowd, the number on the next gate and the start button's label. The level list
 * is read from the project when the tests are registered, which makes every level a test of its
 * own. For the crowd and the gate a world point is projected to a pixel and checked against a
 * margin before the pixels around it are counted.
 */
#include <cstdlib>
#include <limits>

#include <gtest/gtest.h>

#include "core/Crowd.h"
#include "core/GameManager.h"
#include "level/Gate.h"
#include "platform/render/Camera.h"
#include "platform/render/TextLabel.h"
#include "platform/data/JsonFile.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "presentation/UIFixture.h"
#include "support/PictureTest.h"

namespace herd::test {
namespace {

using nlohmann::json;

// The level scenes of the build list: every entry after the logo and loading scenes.
std::vector<std::string> LevelScenes() {
    std::vector<std::string> levels;
    const Project project = GameProject();
    const std::vector<BuildEntry>& scenes = project.BuildList();
    // The first two entries are skipped by position, so the order of the build list matters here:
    // a level moved into one of those places would no longer be tested.
    for (std::size_t i = 2; i < scenes.size(); ++i) levels.push_back(scenes[i].file.string());
    return levels;
}

class LevelFirstPicture : public PictureTest, public ::testing::WithParamInterface<std::string> {
protected:

    glm::ivec2 OnScreen(glm::vec3 world) {
        glm::vec3 p = Camera::Main(game.CurrentScene())->WorldToScreenPoint(world, screen);
        return glm::ivec2(glm::round(glm::vec2(p)));
    }
    bool Inside(glm::ivec2 p, int margin) const {
        // The far edges are exclusive: with a width of 400 and a margin of 40, x may run from 40
        // to 359.
        return p.x >= margin && p.y >= margin && p.x < int(screen.x) - margin && p.y < int(screen.y) - margin;
    }
    // The gate nearest ahead of the crowd that shows a number.
    const Gate* NextGate(float crowdZ) {
        const Gate* next = nullptr;
        float nearest = std::numeric_limits<float>::max();
        // Keeps the smallest z beyond the crowd, so the order in which gates are found does not
        // matter. Gates with no label or an empty text are passed over, and the result is null if
        // none is left.
        for (Gate* gate : game.CurrentScene().FindAll<Gate>()) {
            const TextLabel* label = gate->gateInfo.Get();
            const float z = gate->GetTransform().Position().z;
            if (label && !label->Text().empty() && z > crowdZ && z < nearest) {
                nearest = z;
                next = gate;
            }
        }
        return next;
    }
};

// What a player sees before pressing start: the crowd, the number of the first gate
// ahead (gates fade in over their first second) and the start button.
TEST_P(LevelFirstPicture, ShowsTheCrowdTheNextGatesNumberAndTheStartButton) {
    json doc;
    std::string error;
    ASSERT_TRUE(ReadJsonFile(GetParam(), doc, error)) << error;
    game.LoadScene(doc, GetParam());
    // At 60 frames per second this is about 1.17 s, enough for the fade of one second to be over.
    game.Frames(70);
    ASSERT_FALSE(game.GetRuntime().Failed()) << game.GetRuntime().Failure();
    display->Draw(game.CurrentScene());
    FrameImage image = display->Capture();
    // The picture is written only when the variable is set, and a failed write is reported without
    // stopping the checks below.
    if (const char* keep = std::getenv("HERDLINE_KEEP_PICTURES")) {
        std::string name = GetParam().substr(GetParam().rfind('/') + 1);
        EXPECT_TRUE(WritePng(image, std::string(keep) + "/first_" + name + ".png", error)) << error;
    }

    const GameManager* state = GameManager::instance.Get();
    const Crowd* crowd = state ? state->PlayerCrowd() : nullptr;
    ASSERT_NE(crowd, nullptr);
    ASSERT_GT(crowd->CrowdSize(), 0);
    const glm::vec3 centre = crowd->CameraFollowOrigin();
    const glm::ivec2 crowdAt = OnScreen(centre);
    // The margin equals the distance used for the count below, so a crowd too near the edge fails
    // here with its position and not with a low count.
    ASSERT_TRUE(Inside(crowdAt, 40)) << "crowd at " << crowdAt.x << ", " << crowdAt.y;
    const Color person{0.22f, 0.56f, 1.0f, 1.0f};
    EXPECT_GT(CountLookingLike(image, crowdAt, 40, person), 150) << "persons in their colour";

    const Gate* gate = NextGate(centre.z);
    ASSERT_NE(gate, nullptr) << "a gate ahead";
    const glm::ivec2 numberAt = OnScreen(gate->gateInfo->GetTransform().Position());
    ASSERT_TRUE(Inside(numberAt, 14)) << gate->Object().Path() << " at " << numberAt.x << ", " << numberAt.y;
    EXPECT_GT(CountWhite(image, numberAt, 14), 40) << gate->Object().Path() << ": white digits";

    const Button* start = game.CurrentScene().Find(kStartButton)->GetComponent<Button>();
    ScreenRect band = start->Rect(screen);
    // Narrows the button's rectangle to a band around its centre, as high as the scaled font, so
    // the count covers the line of text. A font size of 40 at scale 0.5 gives half = 10 and a band
    // 20 high.
    const float half = start->fontSize * start->GetCanvas()->Scale(screen) * 0.5f;
    band.min.y = band.Center().y - half;
    band.max.y = band.min.y + 2.0f * half;
    EXPECT_EQ(start->label, "TAP TO START");
    EXPECT_GT(CountNear(image, band, start->labelColor), 60) << "the start button's letters";
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelFirstPicture, ::testing::ValuesIn(LevelScenes()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // Keeps what lies between the last slash and the first dot, so
                             // "scenes/Level1.json" becomes "Level1". Without a slash, npos + 1
                             // wraps to 0 and the whole string is used. Test names must be unique,
                             // so two levels in different folders cannot share a file name.
                             std::string name = info.param.substr(info.param.rfind('/') + 1);
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace herd::test
