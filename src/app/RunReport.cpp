/*
 * Gathers a run's history into JSON arrays while it happens. Callbacks append event raises, scene
 * changes and log lines, while AfterFrame compares the crowd and the walls with what it saw last
 * and appends the differences. A scene change resets that remembered state, and ToJson puts the
 * arrays together with the settings as they are at that moment.
 */
#include "app/RunReport.h"

#include "core/EventManager.h"
#include "core/GameManager.h"
#include "crowd/CrowdController.h"
#include "drawing/WallPiece.h"
#include "platform/physics/RigidBody.h"
#include "platform/log/Log.h"
#include "platform/runtime/Runtime.h"

namespace herd {

using nlohmann::json;

RunReport::RunReport(Runtime& runtime) : runtime_(runtime) {
    EventManager::SetRaiseObserver([this](const GameEvent& event) {
        json entry = Stamp();
        entry["name"] = event.Name();
        events_.push_back(std::move(entry));
    });
    runtime_.OnSceneChanged([this](Scene& scene) {
        json entry = Stamp();
        entry["buildIndex"] = scene.BuildIndex();
        entry["name"] = scene.Name();
        scenes_.push_back(std::move(entry));
        // Pieces are known by address, and a new scene's pieces may reuse the addresses of
        // destroyed ones, so old states must not carry over.
        pieces_.clear();
        // No real size equals -1, so the new scene's first sample is recorded even if the crowd is
        // as large as before.
        lastCrowdSize_ = -1;
    });
    logListener_ = Log::AddListener([this](LogLevel level, const std::string& text) {
        json entry;
        entry["frame"] = runtime_.GetTime().FrameCount();
        entry["level"] = LogLevelName(level);
        entry["text"] = text;
        log_.push_back(std::move(entry));
    });
}

RunReport::~RunReport() {
    EventManager::SetRaiseObserver(nullptr);
    Log::RemoveListener(logListener_);
}

json RunReport::Stamp() const {
    return json{{"frame", runtime_.GetTime().FrameCount()}, {"time", runtime_.GetTime().ScaledTime()}};
}

namespace {

// The level's player crowd: the game state's, else the first active one in the scene.
CrowdController* PlayerCrowdOf(Scene& scene) {
    // The game state may belong to another scene, so its crowd counts only when both are in the
    // scene asked about.
    if (GameManager* gm = GameManager::instance.Get(); gm && &gm->GetScene() == &scene)
        if (auto* crowd = dynamic_cast<CrowdController*>(gm->PlayerCrowd())) return crowd;
    for (CrowdController* crowd : scene.FindAll<CrowdController>())
        if (crowd->CrowdType() == ECrowdType::Player) return crowd;
    return nullptr;
}

constexpr long long kPathEvery = 10;

}  // namespace

void RunReport::AfterFrame() {
    // The counter has already moved past the frame just run: after the first frame it reads 1, and
    // the samples belong to frame 0.
    const long long frame = runtime_.GetTime().FrameCount() - 1;
    SampleCrowd(frame);
    SampleWalls(frame);
}

// Writes two kinds of entry into one array: one with a position when a piece was activated, one
// with a name when it stopped standing. A piece not seen before starts from zero activations and
// not standing.
void RunReport::SampleWalls(long long frame) {
    std::vector<WallPiece*> all;  // idle pieces are inactive: include them
    for (SceneObject* root : runtime_.CurrentScene().Roots())
        for (WallPiece* piece : root->GetComponentsInChildren<WallPiece>(true)) all.push_back(piece);
    for (WallPiece* piece : all) {
        PieceState& known = pieces_[piece];
        // Comparing counts catches a piece that was taken down and reused between two samples,
        // which a look at IsStanding alone would miss. Several activations between samples still
        // give one entry.
        if (piece->ActivationCount() != known.activations) {
            glm::vec3 p = piece->GetTransform().Position();
            walls_.push_back(json{{"frame", frame}, {"position", {p.x, p.y, p.z}}});
        }
        if (known.standing && (!piece->IsStanding() || piece->ActivationCount() != known.activations))
            walls_.push_back(json{{"frame", frame}, {"name", piece->Object().Name()}});
        known = {piece->ActivationCount(), piece->IsStanding()};
    }
}

void RunReport::SampleCrowd(long long frame) {
    CrowdController* crowd = PlayerCrowdOf(runtime_.CurrentScene());
    if (!crowd) return;
    // Sizes 5, 5, 7 on frames 0 to 2 give two entries, for frames 0 and 2.
    if (crowd->CrowdSize() != lastCrowdSize_) {
        lastCrowdSize_ = crowd->CrowdSize();
        crowd_.push_back(json{{"frame", frame}, {"size", lastCrowdSize_}});
    }
    // The path is sampled by frame number, at 0, 10, 20 and so on, whether or not the crowd's size
    // changed.
    if (frame % kPathEvery == 0)
        if (RigidBody* follow = crowd->FollowBody()) {
            glm::vec3 p = follow->GetTransform().Position();
            crowdPath_.push_back(json{{"frame", frame}, {"position", {p.x, p.y, p.z}}});
        }
}

json RunReport::ToJson(int fps) const {
    json report;
    report["frames"] = runtime_.GetTime().FrameCount();
    report["fps"] = fps;
    json build = json::array();
    for (const BuildEntry& entry : runtime_.GetProject().BuildList()) build.push_back(entry.name);
    report["build"] = std::move(build);
    report["events"] = events_;
    report["scenes"] = scenes_;
    report["log"] = log_;
    report["crowd"] = crowd_;
    report["crowdPath"] = crowdPath_;
    report["walls"] = walls_;
    json settings = json::object();
    for (const auto& [key, value] : runtime_.Settings().All()) settings[key] = value;
    report["settings"] = std::move(settings);
    // The keys "render" and "failure" exist only when there is something to tell, so readers must
    // test for them.
    if (render_) report["render"] = json{{"drawCalls", render_->drawCalls}, {"triangles", render_->triangles}};
    if (runtime_.Failed()) report["failure"] = runtime_.Failure();
    return report;
}

}  // namespace herd
