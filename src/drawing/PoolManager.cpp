/*
 * Builds four queues of objects once, on creation, and afterwards only moves handles out of and
 * into them. CreateAllPools runs Fill for each kind; Fill makes the copies, and a callback
 * prepares each copy and puts it in its queue. Objects that are out are not tracked here, so one
 * that its taker never reinserts is lost to the pool for good. The checks in DeclareFields report
 * ahead of time the scene data that would leave a pool empty or stop the run while it is filled.
 */
#include "drawing/PoolManager.h"

#include <string>

#include "core/GameManager.h"
#include "core/PreferenceManager.h"
#include "core/SceneSystem.h"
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
#include "platform/runtime/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneLoader.h"

namespace herd {

namespace {
// Out of sight below the track until a taker places the object.
const glm::vec3 kSpawnPosition{0.0f, -100.0f, 0.0f};

// The managers a scene keeps one of: a pooled copy carrying one removes itself on creation.
template <class... Managers>
std::string ManagerIn(const SceneObject& root, CheckReport& report) {
    // The fold tries the managers in the order given and stops looking once found is filled, so
    // the result names the first match only. An empty string means there was none.
    std::string found;
    ((found.empty() && root.GetComponentInChildren<Managers>(true) ? found = report.TypeName(typeid(Managers)) : found),
     ...);
    return found;
}

// A check of a template field: the template carries no single-instance manager.
auto NoManagerInside(TemplateRef PoolManager::*field) {
    // The member pointer is captured by value, so one check serves all four template fields and
    // the lambda can outlive this call.
    return [field](const PoolManager& pool, CheckReport& report) {
        const TemplateRef& ref = pool.*field;
        // An unset or unbuildable template is passed over here; this check speaks only about what
        // a built copy contains.
        if (!ref.IsSet()) return;
        SceneObject* copy = report.BuiltTemplate(ref.name);
        if (!copy) return;
        std::string manager = ManagerIn<GameManager, PreferenceManager, SceneSystem, PoolManager>(*copy, report);
        if (!manager.empty())
            report.Problem("template \"" + ref.name + "\" carries a " + manager +
                           ", which a scene keeps one of: its copies would remove themselves");
    };
}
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
        .Expect(NoManagerInside(&PoolManager::wallPieceTemplate))
        .Add("characterTemplate", &PoolManager::characterTemplate)
        .RequiredWhen(persons, "while characterPoolSize is above 0")
        .TemplateCarriesBelow<Animator>("the crowd sets its Speed")
        .Expect(NoManagerInside(&PoolManager::characterTemplate))
        .Expect([](const PoolManager& pool, CheckReport& report) {
            // The crowd recolours a person through either kind of renderer.
            if (!pool.characterTemplate.IsSet()) return;
            // Either renderer is enough; the problem is reported only when both are absent.
            SceneObject* person = report.BuiltTemplate(pool.characterTemplate.name);
            if (person && !person->GetComponentInChildren<SkinnedMeshRenderer>(true) &&
                !person->GetComponentInChildren<MeshRenderer>(true))
                report.Problem("template \"" + pool.characterTemplate.name + "\" has no SkinnedMeshRenderer or " +
                               "MeshRenderer on its root or below (the crowd colours it)");
        })
        .Add("hitParticleTemplate", &PoolManager::hitParticleTemplate)
        .RequiredWhen(hits, "while hitParticlePoolSize is above 0")
        .TemplateCarries<ParticleSystem>("the burst it plays")
        .Expect(NoManagerInside(&PoolManager::hitParticleTemplate))
        .Add("gateParticleTemplate", &PoolManager::gateParticleTemplate)
        .RequiredWhen(gates, "while gateParticlePoolSize is above 0")
        .TemplateCarries<ParticleSystem>("the burst it plays")
        .Expect(NoManagerInside(&PoolManager::gateParticleTemplate))
        .Add("wallPoolSize", &PoolManager::wallPoolSize).Range(0, kMaxPoolSize)
        .Add("characterPoolSize", &PoolManager::characterPoolSize).Range(0, kMaxPoolSize)
        .Add("hitParticlePoolSize", &PoolManager::hitParticlePoolSize).Range(0, kMaxPoolSize)
        .Add("gateParticlePoolSize", &PoolManager::gateParticlePoolSize).Range(0, kMaxPoolSize);
    f.Check([](const PoolManager& pool, CheckReport& report) {
        // Pieces take the main camera when the pool makes them, on its creation.
        if (!report.ChecksWholeScene() || pool.wallPoolSize <= 0 || !pool.wallPieceTemplate.IsSet()) return;
        // Two separate problems are told apart here: no main camera at all, and one that is
        // created too late for the pool.
        Camera* camera = Camera::MainOnceCreated(report);
        if (!camera) {
            report.Problem("the scene has no main camera; wall pieces end by their distance from it");
            return;
        }
        // A camera at position 7 with the pool at 4 is reported, since the wall pieces would be
        // made before it exists.
        if (report.SceneOrder(camera->Object()) > report.SceneOrder(pool.Object()))
            report.Problem("the main camera \"" + camera->Object().Path() +
                           "\" comes after the pool in scene order; the pool makes its wall pieces on creation, "
                           "before that camera exists (move the camera above the pool)");
    });
}

void PoolManager::OnCreated() {
    // A pool that is refused as the single instance stops here, so it never builds a second set of
    // objects.
    if (!RegisterSingleInstance(*this, Instance)) return;
    CreateAllPools();
}

// Emptying the queues first means a refill cannot mix old handles with new ones. The objects
// behind the old handles are not destroyed here.
void PoolManager::CreateAllPools() {
    wallPiecePool.clear();
    personPool.clear();
    hitParticlePool.clear();
    gateParticlePool.clear();
    // The loader's first error line, should a template not build: the reason the pool names.
    firstError_.clear();
    // Only the first error text is kept, so later errors cannot cover the cause. The listener
    // captures this and has to be removed once the filling is over, or it would go on recording
    // unrelated errors.
    int listener = Log::AddListener([this](LogLevel level, const std::string& text) {
        if (level == LogLevel::Error && firstError_.empty()) firstError_ = text;
    });
    CreateWallPieces();
    CreatePersons();
    CreateParticles(hitParticleTemplate, hitParticleHolder, hitParticlePoolSize, "Hit_Particle_",
                    EPoolObjectTypes::HitParticle, hitParticlePool);
    CreateParticles(gateParticleTemplate, gateParticleHolder, gateParticlePoolSize, "Gate_Particle_",
                    EPoolObjectTypes::GateParticle, gateParticlePool);
    Log::RemoveListener(listener);
}

// These strings repeat the names given in DeclareFields, so a message points to the field to edit;
// keep the two in step. The default branch serves GateParticle.
const char* PoolManager::FieldOf(EPoolObjectTypes type) {
    switch (type) {
        case EPoolObjectTypes::Wall: return "wallPieceTemplate";
        case EPoolObjectTypes::Person: return "characterTemplate";
        case EPoolObjectTypes::HitParticle: return "hitParticleTemplate";
        default: return "gateParticleTemplate";
    }
}

// Calls made once per copy, with indices rising from 0, before the next copy is made. Fill keeps
// no record of the copies, so the callback must queue each one itself.
void PoolManager::Fill(EPoolObjectTypes type, const TemplateRef& from, const Handle<SceneObject>& holder, int count,
                       const std::function<void(SceneObject&, int)>& made) {
    // A size of zero switches the kind off silently, even when its template is unset.
    if (count <= 0) return;
    const std::string where = "POOL: " + Object().Path() + ": PoolManager." + FieldOf(type) + ": ";
    if (!from.IsSet()) {
        // Thin data (validate says so): the kind stays empty and its takers get nothing.
        Log::Warning(where + "template reference is empty; that pool stays empty");
        return;
    }
    for (int i = 0; i < count; ++i) {
        // glm takes w first, so this quaternion is the identity and the copy starts unrotated.
        SceneObject* copy = GetScene().Instantiate(from.name, kSpawnPosition, glm::quat(1, 0, 0, 0), holder.Get());
        if (copy) {
            made(*copy, i);
            continue;
        }
        // Nothing is pooled later, so a pool its template cannot fill leaves a level that
        // cannot play as written: the run stops as on a scene that does not load.
        std::string why = !GetRuntime()->Loader().TemplateExists(from.name) ? "no template named \"" + from.name + "\""
                          : !firstError_.empty()
                              ? "template \"" + from.name + "\" does not build (" + firstError_ + ")"
                              : "each copy of template \"" + from.name +
                                    "\" removed itself on creation (it carries a manager the scene keeps one of)";
        // All earlier copies succeeded, so i is also the number made: a failure at i = 3 with a
        // count of 20 reads "3 of 20".
        std::string line = where + why + "; the pool holds " + std::to_string(i) + " of " + std::to_string(count);
        Log::Error(line);
        GetRuntime()->Fail(line);
        return;
    }
}

void PoolManager::CreateWallPieces() {
    PlayerController* drawing = GetScene().FindFirst<PlayerController>();
    // Idle pieces are inactive and every piece would find the same camera: look it up once.
    Camera* mainCamera = Camera::Main(GetScene());
    // Capturing locals by reference works because Fill runs the callback only before it returns.
    Fill(EPoolObjectTypes::Wall, wallPieceTemplate, wallPieceHolder, wallPoolSize, [&](SceneObject& piece, int) {
        wallPiecePool.push_back(HandleOf(piece));
        // A piece with a WallPiece is handed to Init and not switched off here; one without it is
        // deactivated directly.
        if (auto* wall = piece.GetComponent<WallPiece>())
            wall->Init(drawing, mainCamera);
        else
            piece.SetActive(false);  // idle pieces wait inactive
    });
}

void PoolManager::CreatePersons() {
    Fill(EPoolObjectTypes::Person, characterTemplate, characterHolder, characterPoolSize, [&](SceneObject& person, int i) {
        // The index makes the names unique within the pool: Person_0 to Person_199 at the default
        // size.
        person.SetName("Person_" + std::to_string(i));
        personPool.push_back(HandleOf(person));
        person.SetActive(false);
    });
}

// type and queue must belong together. The controller returns its burst by type, so a mismatch
// would drain this queue while another one grows.
void PoolManager::CreateParticles(const TemplateRef& from, const Handle<SceneObject>& holder, int count,
                                  const char* namePrefix, EPoolObjectTypes type, Queue& queue) {
    Fill(type, from, holder, count, [&](SceneObject& burst, int i) {
        burst.SetName(namePrefix + std::to_string(i));
        // The controller is added in code, which is why the template check asks only for a
        // ParticleSystem. Unlike persons, bursts are not deactivated here; they wait at
        // kSpawnPosition.
        auto& controller = burst.AddComponent<HitParticleController>();
        controller.SetPoolType(type);
        controller.Init();
        queue.push_back(HandleOf(burst));
    });
}

// The single mapping from kind to queue. An unknown kind gives null, which each caller has to
// handle.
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
    // Casting const away lets both overloads share one switch. The other overload only returns an
    // address, and the result becomes const again here.
    return const_cast<PoolManager*>(this)->QueueOf(type);
}

SceneObject* PoolManager::GetObjectFormPool(EPoolObjectTypes pooledObjectType) {
    Queue* queue = QueueOf(pooledObjectType);
    if (!queue) return nullptr;
    // An empty queue is an ordinary outcome that takers must expect; only the wall kind logs it.
    if (queue->empty()) {
        if (pooledObjectType == EPoolObjectTypes::Wall) Log::Warning("Wall Pool is empty");
        return nullptr;
    }
    Handle<SceneObject> front = queue->front();
    // The entry is removed before the handle is resolved, so if its object no longer exists the
    // caller gets null and the dead entry is gone.
    queue->pop_front();
    return front.Get();
}

// An object returned twice would sit in the queue twice and be handed to two takers, so return
// each one once per taking. An unknown kind is ignored.
void PoolManager::ReinsertObjectToPool(EPoolObjectTypes pooledObjecType, SceneObject& poolObj) {
    if (Queue* queue = QueueOf(pooledObjecType)) queue->push_back(HandleOf(poolObj));
}

// Counts queued handles without resolving them: 20 bursts with 3 taken give 17. An unknown kind
// counts as 0.
std::size_t PoolManager::IdleCount(EPoolObjectTypes type) const {
    const Queue* queue = QueueOf(type);
    return queue ? queue->size() : 0;
}

}  // namespace herd
