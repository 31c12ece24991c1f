#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Transform.h"

namespace herd {

namespace {

// A typo such as 1000000000 in a scene file must not take the whole memory.
constexpr int kMaxBurstCount = 10000;

// Spread over the upper half sphere by the golden angle: even, and the same every time.
glm::vec3 Direction(int index, int count) {
    constexpr float kGoldenAngle = 2.39996323f;
    float up = 0.2f + 0.8f * (static_cast<float>(index) + 0.5f) / static_cast<float>(std::max(count, 1));
    float around = kGoldenAngle * static_cast<float>(index);
    float flat = std::sqrt(std::max(0.0f, 1.0f - up * up));
    return {flat * std::cos(around), up, flat * std::sin(around)};
}

}  // namespace

void ParticleSystem::DeclareFields(FieldList<ParticleSystem>& f) {
    f.Add("startColor", &ParticleSystem::startColor)
        .Add("burstCount", &ParticleSystem::burstCount).Min(0)
        .Add("lifetime", &ParticleSystem::lifetime).Min(0)
        .Add("speed", &ParticleSystem::speed).Min(0)
        .Add("size", &ParticleSystem::size).Size()
        .Add("duration", &ParticleSystem::duration).Min(0)
        .Add("looping", &ParticleSystem::looping)
        .Add("playOnAwake", &ParticleSystem::playOnAwake);
}

void ParticleSystem::OnActivated() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    bursts_.clear();
    elapsed_ = 0.0f;
    nextBurst_ = 0.0f;
    playing_ = true;
    Emit();
}

void ParticleSystem::Stop() {
    playing_ = false;
    bursts_.clear();
}

void ParticleSystem::Emit() {
    bursts_.push_back({elapsed_, GetTransform().Position(), startColor});
    // A duration of 0 would emit forever within one frame; one burst per frame is the most.
    nextBurst_ = elapsed_ + std::max(duration, 1e-3f);
}

void ParticleSystem::OnFrame() {
    if (!playing_) return;
    elapsed_ += FrameDelta();
    float life = std::max(lifetime, 0.0f);
    std::erase_if(bursts_, [&](const Burst& b) { return elapsed_ - b.start >= life; });
    if (looping) {
        if (elapsed_ >= nextBurst_) Emit();
        return;
    }
    if (elapsed_ >= std::max(duration, 0.0f) + life) Stop();
}

void ParticleSystem::CollectParticles(std::vector<Particle>& out) const {
    float life = std::max(lifetime, 1e-6f);
    const int count = std::clamp(burstCount, 0, kMaxBurstCount);
    for (const Burst& burst : bursts_) {
        float age = elapsed_ - burst.start;
        float left = 1.0f - age / life;
        if (left <= 0.0f) continue;
        for (int i = 0; i < count; ++i) {
            glm::vec3 drift = Direction(i, count) * speed * age;
            drift.y -= 1.5f * age * age;  // a light pull down, so they arc
            Color c = burst.color;
            c.a *= left;
            out.push_back({burst.origin + drift, size * (0.5f + 0.5f * left), c});
        }
    }
}

}  // namespace herd
