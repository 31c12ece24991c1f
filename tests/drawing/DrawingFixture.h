/*
 * Builds a small drawing level as JSON and turns ground points into pointer input for it. A test
 * loads the level first; PointerDriver then projects a ground point through the main camera,
 * queues the event and runs the frame that handles it, so results can be checked as soon as the
 * call returns. Down and Move look the camera up on each call, so they follow a scene change or a
 * moved camera.
 */
#pragma once

#include <nlohmann/json.hpp>

#include "drawing/PlayerController.h"
#include "drawing/PoolManager.h"
#include "drawing/WallPiece.h"
#include "platform/input/Pointer.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "support/TestGame.h"

namespace herd::test {

// A flat ground seen from straight above, line drawing and a wall pool of the
// game's wall piece template. `drawing` overrides PlayerController fields.
inline nlohmann::json DrawingLevel(nlohmann::json drawing = nlohmann::json::object(), int walls = 300) {
    using nlohmann::json;
    json controller = {{"type", "PlayerController"}, {"lineCreatorObject", "LineCreator"}, {"rayMask", {"Ground"}}};
    // An argument written as {} arrives as a null value, on which update would throw; the check
    // then keeps the defaults.
    if (drawing.is_object()) controller.update(drawing);
    // The ground box is 1 high and centred at y = -0.5, so its top lies at y = 0, the height of
    // the tests' ground points.
    return {{"name", "DrawingLevel"},
            {"objects",
             {{{"name", "Camera"},
               {"position", {0, 30, 0}},
               {"rotation", {90, 0, 0}},
               {"components", {{{"type", "Camera"}, {"isMain", true}}}}},
              {{"name", "Ground"},
               {"layer", "Ground"},
               {"position", {0, -0.5, 0}},
               {"components", {{{"type", "BoxCollider"}, {"size", {200, 1, 400}}}}}},
              {{"name", "LineCreator"}},
              {{"name", "Drawing"}, {"components", {controller}}},
              {{"name", "Pool"},
               {"children", {{{"name", "Walls"}}}},
               {"components",
                {{{"type", "PoolManager"}, {"wallPieceHolder", "Pool/Walls"}, {"wallPieceTemplate", "WallPiece"},
                  {"wallPoolSize", walls}, {"characterPoolSize", 0}, {"hitParticlePoolSize", 0},
                  {"gateParticlePoolSize", 0}}}}}}}};
}

// Drives the pointer at ground points through the main camera, one frame per call.
class PointerDriver {
public:
    // Keeps a reference, so the game must outlive the driver.
    explicit PointerDriver(TestGame& game) : game_(game) {}
    void Down(glm::vec3 ground) {
        game_.GetRuntime().GetPointer().QueueDown(Pixel(ground));
        game_.Frame();
    }
    void Move(glm::vec3 ground) {
        game_.GetRuntime().GetPointer().QueueMove(Pixel(ground));
        game_.Frame();
    }
    void Up() {
        game_.GetRuntime().GetPointer().QueueUp();
        game_.Frame();
    }

private:
    glm::vec2 Pixel(glm::vec3 ground) {
        Camera* camera = Camera::Main(game_.CurrentScene());
        glm::vec3 p = camera->WorldToScreenPoint(ground, game_.GetRuntime().ScreenSize());
        return {p.x, p.y};
    }
    TestGame& game_;
};

}  // namespace herd::test
