#pragma once

#include <deque>
#include <functional>
#include <string>

#include "core/GameEnums.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/scene/SceneObject.h"

namespace herd {

// Makes every person, wall piece and particle burst of the level when it is
// created and hands them out oldest-idle first; nothing pooled is made or
// destroyed during play.
class PoolManager : public Component {
public:
    static Handle<PoolManager> Instance;
    // Copies one pool makes at most: a level pools a few hundred, the benchmarks a few
    // thousand; a size far beyond would fill memory before the level starts.
    static constexpr int kMaxPoolSize = 10'000;

    static void DeclareFields(FieldList<PoolManager>& f);

    void OnCreated() override;

    // The oldest idle object of the kind, or null when none is left.
    SceneObject* GetObjectFormPool(EPoolObjectTypes pooledObjectType);
    // Back to the end of the kind's queue, unchanged and unchecked.
    void ReinsertObjectToPool(EPoolObjectTypes pooledObjecType, SceneObject& poolObj);

    SceneObject* CharacterHolder() const { return characterHolder.Get(); }
    std::size_t IdleCount(EPoolObjectTypes type) const;

    // Pool Settings
    Handle<SceneObject> wallPieceHolder;
    Handle<SceneObject> characterHolder;
    Handle<SceneObject> hitParticleHolder;
    Handle<SceneObject> gateParticleHolder;
    // Spawn Settings
    TemplateRef wallPieceTemplate;
    TemplateRef characterTemplate;
    TemplateRef hitParticleTemplate;
    TemplateRef gateParticleTemplate;
    int wallPoolSize = 200;
    int characterPoolSize = 200;
    int hitParticlePoolSize = 20;
    int gateParticlePoolSize = 100;

private:
    using Queue = std::deque<Handle<SceneObject>>;

    void CreateAllPools();
    void CreateWallPieces();
    void CreatePersons();
    void CreateParticles(const TemplateRef& from, const Handle<SceneObject>& holder, int count, const char* namePrefix,
                         EPoolObjectTypes type, Queue& queue);
    // Makes `count` copies of the template under the holder, handing each to `made`;
    // a copy that cannot be made stops the run with one line naming the template.
    void Fill(EPoolObjectTypes type, const TemplateRef& from, const Handle<SceneObject>& holder, int count,
              const std::function<void(SceneObject&, int)>& made);
    static const char* FieldOf(EPoolObjectTypes type);
    Queue* QueueOf(EPoolObjectTypes type);
    const Queue* QueueOf(EPoolObjectTypes type) const;

    Queue wallPiecePool;
    Queue personPool;
    Queue hitParticlePool;
    Queue gateParticlePool;
    std::string firstError_;
};

}  // namespace herd
