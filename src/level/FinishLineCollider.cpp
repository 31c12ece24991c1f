#include "level/FinishLineCollider.h"

#include <algorithm>
#include <string>

#include "core/ConstantContainer.h"
#include "core/EventManager.h"
#include "core/GameManager.h"
#include "level/EndLevelManager.h"
#include "level/TrackLayout.h"
#include "platform/physics/Collider.h"
#include "platform/data/Project.h"
#include "platform/scene/Scene.h"

namespace herd {

namespace {

template <class T>
bool SceneHolds(const Scene& scene) {
    for (SceneObject* root : scene.Roots())
        if (root->GetComponentInChildren<T>(true)) return true;
    return false;
}

// A line past the far end of every track is never crossed: the crowd stops at the end wall.
void ExpectOnTheTrack(const FinishLineCollider& line, CheckReport& report) {
    const float z = line.GetTransform().Position().z;
    float farthest = 0.0f;
    bool anyTrack = false;
    for (const TrackLayout* track : report.GetScene().FindAll<TrackLayout>()) {
        const float end = track->GetTransform().Position().z + track->Length();
        farthest = anyTrack ? std::max(farthest, end) : end;
        anyTrack = true;
    }
    if (anyTrack && z >= farthest)
        report.Problem("lies at z " + FormatNumber(z) + ", at or beyond the track's end at z " + FormatNumber(farthest) +
                       ": the crowd never crosses it");
}

}  // namespace

void FinishLineCollider::DeclareFields(FieldList<FinishLineCollider>& f) {
    f.Add("particlesList", &FinishLineCollider::particlesList)
        .Expect([](const FinishLineCollider& line, CheckReport& report) {
            for (std::size_t i = 0; i < line.particlesList.size(); ++i)
                for (const auto& [side, system] : {std::pair{"p1", &line.particlesList[i].p1},
                                                   std::pair{"p2", &line.particlesList[i].p2}})
                    if (!system->Get())
                        report.Problem("[" + std::to_string(i) + "]." + side +
                                       ": names no object with a ParticleSystem (nothing would play)");
        })
        .Add("particlePlayDelay", &FinishLineCollider::particlePlayDelay).Min(0);
    f.Check([](const FinishLineCollider& line, CheckReport& report) {
        const auto* trigger = line.Object().GetComponent<Collider>();
        if (!trigger || !trigger->IsTrigger()) {
            report.Problem("needs a trigger collider on its object (the volume the follow body crosses)");
            return;
        }
        const Project& project = report.GetProject();
        const int follow = project.LayerIndex(ConstantContainer::LayerNames::PLAYER_CROWD_FOLLOW_OBJ);
        if (follow >= 0 && !project.LayersCollide(line.Object().Layer(), follow))
            report.Problem("its layer \"" + report.LayerName(line.Object().Layer()) +
                           "\" does not meet the \"FollowObject\" layer, so the crowd never crosses it");
        if (report.ChecksWholeScene() && !SceneHolds<EndLevelManager>(report.GetScene()))
            report.Problem("the scene has no EndLevelManager to lay out the run after the line");
        if (report.ChecksWholeScene()) ExpectOnTheTrack(line, report);
    });
}

void FinishLineCollider::OnTriggerEntry(Collider& other) {
    SceneObject& entering = other.Object();
    const int follow = GetScene().GetProject().LayerIndex(ConstantContainer::LayerNames::PLAYER_CROWD_FOLLOW_OBJ);
    if (follow >= 0 && entering.Layer() == follow) FinishLinePassed(&entering);
}

void FinishLineCollider::FinishLinePassed(SceneObject* passed) {
    if (!passed) return;
    // The handlers run first: the crowd notes the end, drawing stops, the run's first module goes down.
    EventManager::PlayingEndLevelEvent();
    if (GameManager* game = GameManager::instance.Get())
        if (Crowd* crowd = game->PlayerCrowd()) crowd->SetCrowdSpeed(crowd->CrowdSpeed() + kSpeedBoost);
    if (!particlesList.empty()) StartRoutine(PlayParticles());
}

Routine FinishLineCollider::PlayParticles() {
    // A copy: the list may be changed while the groups play.
    const std::vector<ParticleGroup> groups = particlesList;
    for (const ParticleGroup& group : groups) {
        if (ParticleSystem* p1 = group.p1.Get()) p1->Play();
        if (ParticleSystem* p2 = group.p2.Get()) p2->Play();
        co_await WaitSeconds(particlePlayDelay);
    }
}

}  // namespace herd
