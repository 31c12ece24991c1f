/*
 * Starts the end-of-level run when the crowd's follow body enters the trigger. OnTriggerEntry
 * filters by layer, and FinishLinePassed raises the event, speeds up the crowd and starts the
 * particle groups. The larger part is checking: the line must be reachable, an EndLevelManager
 * must exist, and the run for a full person pool must fit on the track. That last check repeats
 * the spacing arithmetic of EndLevelManager's SpawnObjects, so a change to the layout there has to
 * be made here too.
 */
#include "level/FinishLineCollider.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/ConstantContainer.h"
#include "core/EventManager.h"
#include "core/GameManager.h"
#include "drawing/PoolManager.h"
#include "level/EndLevelManager.h"
#include "level/TrackLayout.h"
#include "platform/physics/Collider.h"
#include "platform/data/Project.h"
#include "platform/scene/Scene.h"

namespace herd {

namespace {

// Includes inactive objects, so a component that is switched off in the scene still counts as
// present.
template <class T>
bool SceneHolds(const Scene& scene) {
    for (SceneObject* root : scene.Roots())
        if (root->GetComponentInChildren<T>(true)) return true;
    return false;
}

// Where the farthest track ends (its origin plus its length); nullopt without a track.
std::optional<float> FarthestTrackEnd(const Scene& scene) {
    std::optional<float> farthest;
    for (const TrackLayout* track : scene.FindAll<TrackLayout>()) {
        // Takes the track's origin as its near end and its length as running along +z: an origin
        // at z 10 and a length of 100 end at 110.
        const float end = track->GetTransform().Position().z + track->Length();
        farthest = farthest ? std::max(*farthest, end) : end;
    }
    return farthest;
}

// The persons one module of the run uses up: its end-level blocks, each taking one.
int BlocksPerModule(SceneObject& module) {
    int blocks = 0;
    // Triggers are passed over, since a block stops a person with a solid collider. Colliders are
    // counted, so a tagged object with two solid ones counts as two blocks.
    for (const Collider* volume : module.GetComponentsInChildren<Collider>())
        if (!volume->IsTrigger() && volume->Object().CompareTag(ConstantContainer::TagNames::END_LEVEL_OBJECT)) ++blocks;
    return blocks;
}

// The run a crowd of the whole person pool needs must end on the track: a crowd that
// reaches the end wall with persons left is never used up, and the level never ends.
void ExpectRoomForTheRun(const Scene& scene, float trackEnd, CheckReport& report) {
    const EndLevelManager* manager =
        report.SceneFact<const EndLevelManager*>("first EndLevelManager", [&] { return scene.FindFirst<EndLevelManager>(); });
    const PoolManager* pool =
        report.SceneFact<const PoolManager*>("PoolManager", [&] { return scene.FindFirst<PoolManager>(); });
    // Without these parts there is no run to measure. The check stays quiet, and a missing manager
    // is reported by DeclareFields.
    if (!manager || !pool || !manager->spawnStart.Get() || !manager->endLevelObjectTemplate.IsSet()) return;
    SceneObject* module = report.BuiltTemplate(manager->endLevelObjectTemplate.name);
    const int blocks = module ? BlocksPerModule(*module) : 0;
    // Also guards the division below against a module without blocks.
    if (blocks == 0 || pool->characterPoolSize <= 0) return;
    // Rounds up, because a partly used module still has to be there: 50 persons at 3 blocks each
    // give (50 + 2) / 3 = 17 modules.
    const int modules = (pool->characterPoolSize + blocks - 1) / blocks;
    const float start = manager->spawnStart->GetTransform().Position().z;
    const float spacing = manager->columnBetweenDistance;
    // Same formula as the closing piece's position, with the needed modules in place of the
    // crowd's size. From z 100 at a spacing of 2, 17 modules end at 100 + 32 + 1 = 133. A run
    // ending exactly at the track's end still passes.
    const float closing = start + spacing * static_cast<float>(modules - 1) + spacing * 0.5f;
    if (closing > trackEnd)
        report.Problem("the end-of-level run for the person pool's " + std::to_string(pool->characterPoolSize) +
                       " persons (" + std::to_string(modules) + " modules of " + std::to_string(blocks) +
                       " blocks, " + FormatNumber(spacing) + " m apart from z " + FormatNumber(start) +
                       ") ends at z " + FormatNumber(closing) + ", beyond the track's end at z " +
                       FormatNumber(trackEnd) + ": the crowd stops at the end wall with persons left and the "
                       "level never ends (lengthen the track)");
}

// A line past the far end of every track is never crossed: the crowd stops at the end wall.
void ExpectOnTheTrack(const FinishLineCollider& line, CheckReport& report) {
    const std::optional<float> farthest = report.SceneFact<std::optional<float>>(
        "farthest track end", [&] { return FarthestTrackEnd(report.GetScene()); });
    // A scene without any track gives nothing to compare with, so neither the line nor the run is
    // judged.
    if (!farthest) return;
    const float z = line.GetTransform().Position().z;
    if (z >= *farthest) {
        report.Problem("lies at z " + FormatNumber(z) + ", at or beyond the track's end at z " +
                       FormatNumber(*farthest) + ": the crowd never crosses it");
        // Room for the run is not examined for a line that is never crossed; its position has to
        // be put right first.
        return;
    }
    ExpectRoomForTheRun(report.GetScene(), *farthest, report);
}

}  // namespace

void FinishLineCollider::DeclareFields(FieldList<FinishLineCollider>& f) {
    f.Add("particlesList", &FinishLineCollider::particlesList)
        .Expect([](const FinishLineCollider& line, CheckReport& report) {
            // Each group is checked on both sides and named by index, such as "[1].p2", so the
            // message points at the exact entry.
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
            // The later checks concern what happens on crossing, which means little without a
            // trigger.
            return;
        }
        const Project& project = report.GetProject();
        const int follow = project.LayerIndex(ConstantContainer::LayerNames::PLAYER_CROWD_FOLLOW_OBJ);
        // A negative index means the project has no such layer, and there is no pair to test.
        // Otherwise the two layers must collide, or OnTriggerEntry is not called for the follow
        // body.
        if (follow >= 0 && !project.LayersCollide(line.Object().Layer(), follow))
            report.Problem("its layer \"" + report.LayerName(line.Object().Layer()) +
                           "\" does not meet the \"FollowObject\" layer, so the crowd never crosses it");
        if (report.ChecksWholeScene() &&
            !report.SceneFact<bool>("EndLevelManager", [&] { return SceneHolds<EndLevelManager>(report.GetScene()); }))
            report.Problem("the scene has no EndLevelManager to lay out the run after the line");
        // Track, manager and pool are separate objects of the scene, so these checks make sense
        // only when the whole scene is at hand.
        if (report.ChecksWholeScene()) ExpectOnTheTrack(line, report);
    });
}

void FinishLineCollider::OnTriggerEntry(Collider& other) {
    SceneObject& entering = other.Object();
    const int follow = GetScene().GetProject().LayerIndex(ConstantContainer::LayerNames::PLAYER_CROWD_FOLLOW_OBJ);
    // Only the follow body's layer counts, so persons running through the trigger do not start the
    // run. If the project lacks the layer, nothing does.
    if (follow >= 0 && entering.Layer() == follow) FinishLinePassed(&entering);
}

void FinishLineCollider::FinishLinePassed(SceneObject* passed) {
    if (!passed) return;
    // The handlers run first: the crowd notes the end, drawing stops, the run's first module goes down.
    EventManager::PlayingEndLevelEvent();
    // Added on top of the current speed, and only after the event, so handlers still see the speed
    // the crowd arrived with.
    if (GameManager* game = GameManager::instance.Get())
        if (Crowd* crowd = game->PlayerCrowd()) crowd->SetCrowdSpeed(crowd->CrowdSpeed() + kSpeedBoost);
    if (!particlesList.empty()) StartRoutine(PlayParticles());
}

// Both sides of a group play together and the groups follow one another: with a delay of 0.5,
// three groups start at 0, 0.5 and 1.0 seconds. An empty side is skipped, but its group still
// takes its turn in the timing.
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
