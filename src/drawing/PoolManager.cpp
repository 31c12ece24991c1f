#include "drawing/PoolManager.h"

#include <string>

#include "core/SingleInstance.h"
#include "drawing/HitParticleController.h"
#include "drawing/PlayerController.h"
#include "drawing/WallPiece.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"

namespace herd {

namespace {
// Out of sight below the track until a taker places the object.
const glm::vec3 kSpawnPosition{0.0f, -100.0f, 0.0f};
}  // namespace

Handle<PoolManager> PoolManager::Instance;

void PoolManager::DeclareFields(FieldList<PoolManager>& f) {
    f.Add("wallPieceHolder", &PoolManager::wallPieceHolder)
        .Add("characterHolder", &PoolManager::characterHolder)
        .Add("hitParticleHolder", &PoolManager::hitParticleHolder)
        .Add("gateParticleHolder", &PoolManager::gateParticleHolder)
        .Add("wallPieceTemplate", &PoolManager::wallPieceTemplate)
        .Add("characterTemplate", &PoolManager::characterTemplate)
        .Add("hitParticleTemplate", &PoolManager::hitParticleTemplate)
        .Add("gateParticleTemplate", &PoolManager::gateParticleTemplate)
        .Add("wallPoolSize", &PoolManager::wallPoolSize)
        .Add("characterPoolSize", &PoolManager::characterPoolSize)
        .Add("hitParticlePoolSize", &PoolManager::hitParticlePoolSize)
        .Add("gateParticlePoolSize", &PoolManager::gateParticlePoolSize);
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
