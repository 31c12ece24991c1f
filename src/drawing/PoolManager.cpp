#include "drawing/PoolManager.h"

#include <string>

#include "core/SingleInstance.h"
#include "drawing/HitParticleController.h"
#include "drawing/PlayerController.h"
#include "drawing/WallPiece.h"
#include "platform/log/Log.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneChecks.h"
#include "platform/scene/Scene.h"

namespace herd {

namespace {
// Out of sight below the track until a taker places the object.
const glm::vec3 kSpawnPosition{0.0f, -100.0f, 0.0f};
}  // namespace

Handle<PoolManager> PoolManager::Instance;

void PoolManager::DeclareFields(FieldList<PoolManager>& f) {
    // Each kind needs its holder and template only while its pool is to hold anything.
    auto walls = [](const PoolManager& p) { return p.wallPoolSize > 0; };
    auto persons = [](const PoolManager& p) { return p.characterPoolSize > 0; };
    auto hits = [](const PoolManager& p) { return p.hitParticlePoolSize > 0; };
    auto gates = [](const PoolManager& p) { return p.gateParticlePoolSize > 0; };
    f.Add("wallPieceHolder", &PoolManager::wallPieceHolder)
        .RequiredWhen(walls, "while wallPoolSize is above 0")
        .Add("characterHolder", &PoolManager::characterHolder)
        .RequiredWhen(persons, "while characterPoolSize is above 0")
        .Add("hitParticleHolder", &PoolManager::hitParticleHolder)
        .RequiredWhen(hits, "while hitParticlePoolSize is above 0")
        .Add("gateParticleHolder", &PoolManager::gateParticleHolder)
        .RequiredWhen(gates, "while gateParticlePoolSize is above 0")
        .Add("wallPieceTemplate", &PoolManager::wallPieceTemplate)
        .RequiredWhen(walls, "while wallPoolSize is above 0")
        .TemplateCarries<WallPiece>("line drawing places and ends the pieces through it")
        .Add("characterTemplate", &PoolManager::characterTemplate)
        .RequiredWhen(persons, "while characterPoolSize is above 0")
        .TemplateCarriesBelow<Animator>("the crowd sets its Speed")
        .Expect([](const PoolManager& pool, CheckReport& report) {
            // The crowd recolours a person through either kind of renderer.
            if (!pool.characterTemplate.IsSet()) return;
            SceneObject* person = report.BuiltTemplate(pool.characterTemplate.name);
            if (person && !person->GetComponentInChildren<SkinnedMeshRenderer>(true) &&
                !person->GetComponentInChildren<MeshRenderer>(true))
                report.Problem("template \"" + pool.characterTemplate.name + "\" has no SkinnedMeshRenderer or " +
                               "MeshRenderer on its root or below (the crowd colours it)");
        })
        .Add("hitParticleTemplate", &PoolManager::hitParticleTemplate)
        .RequiredWhen(hits, "while hitParticlePoolSize is above 0")
        .TemplateCarries<ParticleSystem>("the burst it plays")
        .Add("gateParticleTemplate", &PoolManager::gateParticleTemplate)
        .RequiredWhen(gates, "while gateParticlePoolSize is above 0")
        .TemplateCarries<ParticleSystem>("the burst it plays")
        .Add("wallPoolSize", &PoolManager::wallPoolSize).Min(0)
        .Add("characterPoolSize", &PoolManager::characterPoolSize).Min(0)
        .Add("hitParticlePoolSize", &PoolManager::hitParticlePoolSize).Min(0)
        .Add("gateParticlePoolSize", &PoolManager::gateParticlePoolSize).Min(0);
    f.Check([](const PoolManager& pool, CheckReport& report) {
        // Pieces take the main camera when the pool makes them, on its creation.
        if (!report.ChecksWholeScene() || pool.wallPoolSize <= 0 || !pool.wallPieceTemplate.IsSet()) return;
        Camera* camera = Camera::MainOnceCreated(report.GetScene());
        if (!camera) {
            report.Problem("the scene has no main camera; wall pieces end by their distance from it");
            return;
        }
        if (report.SceneOrder(camera->Object()) > report.SceneOrder(pool.Object()))
            report.Problem("the main camera \"" + camera->Object().Path() +
                           "\" comes after the pool in scene order; the pool makes its wall pieces on creation, "
                           "before that camera exists (move the camera above the pool)");
    });
}

void PoolManager::OnCreated() {
    if (!RegisterSingleInstance(*this, Instance)) return;
    CreateAllPools();
}

void PoolManager::CreateAllPools() {
    wallPiecePool.clear();
    personPool.clear();
    hitParticlePool.clear();
    gateParticlePool.clear();
    CreateWallPieces();
    CreatePersons();
    CreateParticles(hitParticleTemplate, hitParticleHolder, hitParticlePoolSize, "Hit_Particle_",
                    EPoolObjectTypes::HitParticle, hitParticlePool);
    CreateParticles(gateParticleTemplate, gateParticleHolder, gateParticlePoolSize, "Gate_Particle_",
                    EPoolObjectTypes::GateParticle, gateParticlePool);
}

SceneObject* PoolManager::Spawn(const TemplateRef& from, const Handle<SceneObject>& holder) {
    return GetScene().Instantiate(from.name, kSpawnPosition, glm::quat(1, 0, 0, 0), holder.Get());
}

void PoolManager::CreateWallPieces() {
    PlayerController* drawing = GetScene().FindFirst<PlayerController>();
    for (int i = 0; i < wallPoolSize; ++i) {
        SceneObject* piece = Spawn(wallPieceTemplate, wallPieceHolder);
        if (!piece) return;
        wallPiecePool.push_back(HandleOf(*piece));
        if (auto* wall = piece->GetComponent<WallPiece>())
            wall->Init(drawing);
        else
            piece->SetActive(false);  // idle pieces wait inactive
    }
}

void PoolManager::CreatePersons() {
    for (int i = 0; i < characterPoolSize; ++i) {
        SceneObject* person = Spawn(characterTemplate, characterHolder);
        if (!person) return;
        person->SetName("Person_" + std::to_string(i));
        personPool.push_back(HandleOf(*person));
        person->SetActive(false);
    }
}

void PoolManager::CreateParticles(const TemplateRef& from, const Handle<SceneObject>& holder, int count,
                                  const char* namePrefix, EPoolObjectTypes type, Queue& queue) {
    for (int i = 0; i < count; ++i) {
        SceneObject* burst = Spawn(from, holder);
        if (!burst) return;
        burst->SetName(namePrefix + std::to_string(i));
        auto& controller = burst->AddComponent<HitParticleController>();
        controller.SetPoolType(type);
        controller.Init();
        queue.push_back(HandleOf(*burst));
    }
}

PoolManager::Queue* PoolManager::QueueOf(EPoolObjectTypes type) {
    switch (type) {
        case EPoolObjectTypes::Wall: return &wallPiecePool;
        case EPoolObjectTypes::Person: return &personPool;
        case EPoolObjectTypes::HitParticle: return &hitParticlePool;
        case EPoolObjectTypes::GateParticle: return &gateParticlePool;
        default: return nullptr;
    }
}

const PoolManager::Queue* PoolManager::QueueOf(EPoolObjectTypes type) const {
    return const_cast<PoolManager*>(this)->QueueOf(type);
}

SceneObject* PoolManager::GetObjectFormPool(EPoolObjectTypes pooledObjectType) {
    Queue* queue = QueueOf(pooledObjectType);
    if (!queue) return nullptr;
    if (queue->empty()) {
        if (pooledObjectType == EPoolObjectTypes::Wall) Log::Warning("Wall Pool is empty");
        return nullptr;
    }
    Handle<SceneObject> front = queue->front();
    queue->pop_front();
    return front.Get();
}

void PoolManager::ReinsertObjectToPool(EPoolObjectTypes pooledObjecType, SceneObject& poolObj) {
    if (Queue* queue = QueueOf(pooledObjecType)) queue->push_back(HandleOf(poolObj));
}

std::size_t PoolManager::IdleCount(EPoolObjectTypes type) const {
    const Queue* queue = QueueOf(type);
    return queue ? queue->size() : 0;
}

}  // namespace herd
