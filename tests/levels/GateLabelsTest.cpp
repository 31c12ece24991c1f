#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/EventManager.h"
#include "platform/data/JsonFile.h"
#include "platform/render/DrawList.h"
#include "platform/render/TextMetrics.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

struct Box {
    std::string what;
    glm::vec2 min, max;
    bool gateNumber = false;  // laid out from its left edge, beside its sign
};

// Overlapping by more than a pixel: the flat sign and the camera-facing number beside it
// may touch where perspective bends them toward each other at the screen's edge.
bool Overlap(const Box& a, const Box& b) {
    constexpr float kSlack = 1.0f;
    return a.min.x + kSlack < b.max.x && b.min.x + kSlack < a.max.x && a.min.y + kSlack < b.max.y &&
           b.min.y + kSlack < a.max.y;
}

// The screen rectangle of a quad in its model's plane, through the frame's camera.
Box Project(const DrawList& list, const glm::mat4& model, glm::vec2 from, glm::vec2 to, glm::vec2 screen,
            std::string what) {
    Box box{std::move(what), glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (glm::vec2 c : {from, to, glm::vec2(from.x, to.y), glm::vec2(to.x, from.y)}) {
        const glm::vec4 clip = list.projection * list.view * model * glm::vec4(c, 0.0f, 1.0f);
        if (clip.w <= list.nearClip) return {box.what, glm::vec2(0.0f), glm::vec2(0.0f)};  // reaches behind the camera
        const glm::vec2 p = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * screen;
        box.min = glm::min(box.min, p);
        box.max = glm::max(box.max, p);
    }
    // Only what is on the screen can overlap there.
    box.min = glm::clamp(box.min, glm::vec2(0.0f), screen);
    box.max = glm::clamp(box.max, glm::vec2(0.0f), screen);
    return box;
}

// The labels and operation signs a frame draws, as laid out on the screen.
void Gather(const DrawList& list, glm::vec2 screen, std::vector<Box>& labels, std::vector<Box>& signs) {
    for (const LabelItem& l : list.labels) {
        if (l.color.a <= 0.01f || l.text.empty()) continue;
        const float w = TextMetrics::Default().Width(l.text);
        const float left = l.alignLeft ? 0.0f : -0.5f * w;
        labels.push_back(Project(list, l.model, {left, -0.5f}, {left + w, 0.5f}, screen, "label " + l.text));
        labels.back().gateNumber = l.alignLeft;
    }
    for (const SpriteInstance& s : list.sprites)
        if (s.shape != static_cast<float>(SpriteShape::Quad) && s.shape != static_cast<float>(SpriteShape::Badge) &&
            s.color.a > 0.01f)
            signs.push_back(Project(list, s.model, {-0.5f, -0.5f}, {0.5f, 0.5f}, screen, "sign"));
}

// Level 3 has rows of three narrow gates; the crowd runs straight through the middle of
// the first two rows. On every frame the labels (gate numbers, the crowd's count) keep
// clear of one another and of the signs, and each number stands just right of its sign.
TEST(GateLabels, NumbersSignsAndTheCountNeverOverlapOnTheScreen) {
    nlohmann::json doc;
    std::string error;
    ASSERT_TRUE(ReadJsonFile(AssetsDir() / "scenes/Level3.json", doc, error)) << error;
    TestGame game;
    game.LoadScene(doc, "Level3.json");
    EventManager::GameStartEvent();
    const glm::vec2 screen = game.GetRuntime().ScreenSize();
    int framesWithGates = 0;
    for (int frame = 0; frame < 60 * 12; ++frame) {
        game.Frame();
        const DrawList list = GatherDrawList(game.CurrentScene(), screen);
        std::vector<Box> labels, signs;
        Gather(list, screen, labels, signs);
        if (!signs.empty()) ++framesWithGates;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            for (std::size_t j = i + 1; j < labels.size(); ++j)
                ASSERT_FALSE(Overlap(labels[i], labels[j]))
                    << labels[i].what << " and " << labels[j].what << " at frame " << frame << ": " << labels[i].min.x << "," << labels[i].min.y << " " << labels[i].max.x << "," << labels[i].max.y << " / " << labels[j].min.x << "," << labels[j].min.y << " " << labels[j].max.x << "," << labels[j].max.y;
            for (const Box& sign : signs)
                ASSERT_FALSE(Overlap(labels[i], sign)) << labels[i].what << " on a sign at frame " << frame << ": " << labels[i].min.x << "," << labels[i].min.y << " " << labels[i].max.x << "," << labels[i].max.y << " sign " << sign.min.x << "," << sign.min.y << " " << sign.max.x << "," << sign.max.y;
        }
        // A number stays beside its sign: the nearest sign to its left on its row is close.
        for (const Box& number : labels) {
            if (!number.gateNumber) continue;
            const float height = number.max.y - number.min.y;
            float gap = 1e9f;
            for (const Box& sign : signs) {
                if (sign.max.x <= number.min.x && sign.max.y > number.min.y && sign.min.y < number.max.y)
                    gap = std::min(gap, number.min.x - sign.max.x);
            }
            if (gap < 1e9f) {
                EXPECT_LT(gap, 0.3f * height) << number.what << " drifted from its sign at frame " << frame;
            }
        }
    }
    EXPECT_GT(framesWithGates, 300) << "the gates were on the screen";
}

}  // namespace
}  // namespace herd::test
