#pragma once

#include <optional>
#include <string>

#include <glm/glm.hpp>

namespace herd {

class Runtime;
class Scene;
class ScreenElement;

// The first screen element whose object has that name and that shows something on
// the screen (see ShowsSomething), in scene order: a finger cannot aim at what it cannot see.
const ScreenElement* ActiveElementNamed(const Scene& scene, const std::string& name, glm::vec2 screen);

// The centre of that element on the runtime's screen, when there is one.
std::optional<glm::vec2> ElementCentre(Runtime& runtime, const std::string& name);

// Clicks by name the way a finger would: a press over the element's centre now and the
// release at the start of the next frame (call BeforeFrame before every frame, ahead of Click).
class ScreenClicker {
public:
    // False when no such element is on the screen now.
    bool Click(Runtime& runtime, const std::string& name);
    void BeforeFrame(Runtime& runtime);

private:
    bool releaseDue_ = false;
};

// The name of the pre-game screen's start button.
inline constexpr const char* kStartButtonName = "StartButton";

// Clicks the start button, or, on a screen without one (a sample's crowd may still take
// it), raises the game's start as the button would. True when it was the button.
bool StartGame(Runtime& runtime, ScreenClicker& clicker);

}  // namespace herd
