#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace herd {

// One particle as the renderer draws it.
struct Particle {
    glm::vec3 position{0.0f};
    float size = 0.0f;
    Color color;
};

// Bursts of particles from the object's position: `burstCount` particles (at most
// 10000) fly out
// at `speed` and fade over `lifetime` seconds. A burst is emitted when play starts
// and, when looping, again every `duration` seconds. A finite system stops playing
// on its own once `duration + lifetime` seconds of scaled time have passed; a
// looping one plays until stopped. Particle motion is a pure function of time, so
// the same run draws the same particles.
class ParticleSystem : public Component {
public:
    static void DeclareFields(FieldList<ParticleSystem>& f);

    // Starts again from the beginning (a playing system restarts).
    void Play();
    // Stops emitting and clears the particles.
    void Stop();
    bool IsPlaying() const { return playing_; }
    void SetStartColor(Color c) { startColor = c; }
    Color StartColor() const { return startColor; }

    // The live particles now.
    void CollectParticles(std::vector<Particle>& out) const;
    // Seconds of scaled time since Play.
    float Elapsed() const { return elapsed_; }

    void OnActivated() override;
    void OnDeactivated() override { Stop(); }
    void OnFrame() override;

    Color startColor;
    int burstCount = 20;
    float lifetime = 1.0f;
    float speed = 3.0f;
    float size = 0.2f;
    float duration = 0.5f;
    bool looping = false;
    bool playOnAwake = false;

private:
    struct Burst {
        float start;  // elapsed time at emission
        glm::vec3 origin;
        Color color;
    };
    void Emit();

    std::vector<Burst> bursts_;
    float elapsed_ = 0.0f;
    float nextBurst_ = 0.0f;
    bool playing_ = false;
};

}  // namespace herd
