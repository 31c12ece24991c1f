#pragma once

namespace herd {

class PhysicsStage;
class RoutineScheduler;
class Runtime;
class SceneLoader;
class Time;

// What the frame loop lends the scenes it runs: their loader, routines, clock and
// physics stage. The scene room sits below the runtime, so it reaches these through
// this record rather than through the runtime. Scenes built only to be checked have none.
struct SceneHost {
    Runtime* runtime = nullptr;  // handed on to game code, which includes the runtime itself
    SceneLoader* loader = nullptr;
    RoutineScheduler* routines = nullptr;
    const Time* time = nullptr;
    PhysicsStage* physics = nullptr;
};

}  // namespace herd
