#pragma once

namespace herd {

// The clocks of the running game, advanced by the frame loop.
class Time {
public:
    // The frame delta, or the physics step delta while the physics phase runs.
    float DeltaTime() const { return inPhysicsPhase_ ? fixedDelta_ : frameDelta_; }
    float FrameDelta() const { return frameDelta_; }
    float FixedDelta() const { return fixedDelta_; }
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    // Sum of scaled frame deltas, this frame's included.
    double ScaledTime() const { return scaledTime_; }
    double UnscaledTime() const { return unscaledTime_; }
    long long FrameCount() const { return frame_; }
    bool InPhysicsPhase() const { return inPhysicsPhase_; }

private:
    friend class Runtime;
    float frameDelta_ = 0.0f;
    float fixedDelta_ = 0.02f;
    float timeScale_ = 1.0f;
    double scaledTime_ = 0.0;
    double unscaledTime_ = 0.0;
    long long frame_ = 0;
    bool inPhysicsPhase_ = false;
};

}  // namespace herd
