/*
 * Collects a run's journal entries into JSON arrays and hands them out as one report. Take is
 * called by the journal subscription, drops entries of other scenes and sorts the rest by kind,
 * passing results, scene changes and crowd entries to the Note methods. These share the tracked
 * player crowd, the open frame and the multiplier, and NoteScene resets that state for the next
 * level while the arrays keep growing. AfterFrame adds the crowd's path by sampling instead, and
 * ToJson joins everything with values read from the runtime at that moment.
 */
#include "tools/RunReport.h"

#include "core/ConstantContainer.h"
#include "crowd/CrowdController.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/Runtime.h"

namespace herd {

using nlohmann::json;

namespace {
constexpr long long kPathEvery = 10;

// The three keys also decide which screens are recorded, as Take ignores names that are not among
// them.
json NoScreenShown() { return json{{"preGame", false}, {"win", false}, {"lose", false}}; }
}  // namespace

// The callback holds `this`, so the object must stay where it is. The subscription is the last
// member to be set up, so the arrays exist before an entry can arrive.
RunReport::RunReport(Runtime& runtime)
    : runtime_(runtime),
      screens_(NoScreenShown()),
      subscription_(RunJournal::Subscribe([this](const JournalEntry& e) { Take(e); })) {
    // The settings were opened with the runtime, before anyone listened: their warnings come first.
    for (const std::string& line : runtime_.Settings().StartupWarnings())
        log_.push_back(json{{"frame", Frame()}, {"level", "warning"}, {"text", line}});
}

// Entries of no scene (event raises, log lines) are the whole process's, as the
// events hub and the log are; the others count only from this runtime's scene.
bool RunReport::IsMine(const JournalEntry& entry) const {
    // Compared by address with the scene current when the entry arrives.
    return !entry.scene || entry.scene == &runtime_.CurrentScene();
}

long long RunReport::Frame() const { return runtime_.GetTime().FrameCount(); }

json RunReport::Stamp() const { return json{{"frame", Frame()}, {"time", runtime_.GetTime().ScaledTime()}}; }

// Kinds not named here are ignored. Fields read with at() are required, and a missing one throws;
// `reads`, an analytics name and the screen fields are optional.
void RunReport::Take(const JournalEntry& entry) {
    if (!IsMine(entry)) return;
    const json& data = entry.data;
    if (entry.kind == "event") {
        json record = Stamp();
        record["name"] = data.at("name");
        events_.push_back(std::move(record));
        NoteResult(data.at("name"));
    } else if (entry.kind == "scene") {
        NoteScene(data);
    } else if (entry.kind == "log") {
        log_.push_back(json{{"frame", Frame()}, {"level", data.at("level")}, {"text", data.at("text")}});
    } else if (entry.kind == "crowdSize") {
        NoteCrowdSize(entry);
    } else if (entry.kind == "crowdChange") {
        NoteCrowdChange(entry);
    } else if (entry.kind == "wallPlaced") {
        // Placed and ended pieces share one array; a placed one carries a position, an ended one a
        // name.
        walls_.push_back(json{{"frame", Frame()}, {"position", data.at("position")}});
    } else if (entry.kind == "wallEnded") {
        walls_.push_back(json{{"frame", Frame()}, {"name", data.at("name")}});
    } else if (entry.kind == "gate") {
        json record{{"frame", Frame()}, {"name", data.at("name")}, {"kind", data.at("kind")}, {"count", data.at("count")}};
        if (data.contains("reads")) record["reads"] = data["reads"];
        gates_.push_back(std::move(record));
    } else if (entry.kind == "multiplier") {
        // Overwritten each time, so the last value counts.
        multiplier_ = data.at("value");
    } else if (entry.kind == "obstacle") {
        obstacles_.push_back(json{{"frame", Frame()}, {"name", data.at("name")}, {"what", data.at("what")}});
    } else if (entry.kind == "enemy") {
        enemies_.push_back(
            json{{"frame", Frame()}, {"name", data.at("name")}, {"what", data.at("what")}, {"position", data.at("position")}});
    } else if (entry.kind == "neutralCrowd") {
        neutralCrowds_.push_back(json{{"frame", Frame()}, {"name", data.at("name")}, {"position", data.at("position")},
                                      {"size", data.at("size")}});
    } else if (entry.kind == "analytics") {
        json record{{"frame", Frame()}, {"kind", data.at("kind")}};
        if (data.contains("name")) record["name"] = data["name"];
        analytics_.push_back(std::move(record));
    } else if (entry.kind == "screen") {
        const std::string name = data.value("name", "");
        // A missing or non-boolean `shown` leaves the screen's last state as it was.
        if (screens_.contains(name) && data.value("shown", json()).is_boolean()) screens_[name] = data["shown"];
    }
}

// Other events return early. A later result replaces an earlier one, and the multiplier is copied
// so that neither a new scene nor a later entry changes what this result earned.
void RunReport::NoteResult(const json& eventName) {
    const char* result = eventName == "OnWin" ? "won" : eventName == "OnLose" ? "lost" : nullptr;
    if (!result) return;
    result_ = result;
    resultFrame_ = Frame();
    resultMultiplier_ = multiplier_;
}

bool RunReport::ResultKnownFor(long long frames) const {
    // After a result on frame 100 the count reads 101 once that frame is over, with no whole frame
    // since. Asking for 30 frames is therefore true from a count of 131.
    return resultFrame_ && Frame() >= *resultFrame_ + 1 + frames;
}

void RunReport::NoteScene(const json& data) {
    json record = Stamp();
    record["buildIndex"] = data.at("buildIndex");
    record["name"] = data.at("name");
    scenes_.push_back(std::move(record));
    // The next player crowd to report is tracked afresh. With -1 as the size before, even a first
    // size of 0 gets an entry, and with no open frame it cannot overwrite the last entry of the
    // old scene.
    playerCrowd_.Reset();
    sizeBefore_ = -1;
    openFrame_.reset();
    // The result stays: it is the run's latest, also after the next level was loaded.
    multiplier_ = nullptr;
    screens_ = NoScreenShown();
}

// Say the size before was 10. On frame 50 a size of 12 adds an entry, 9 changes that entry, and 10
// removes it again, as the frame then changed nothing.
void RunReport::NoteCrowdSize(const JournalEntry& entry) {
    if (entry.data.at("type") != "Player") return;
    // A source that is null or of another type gives null and is skipped.
    const auto* crowd = dynamic_cast<const CrowdController*>(entry.source);
    if (!crowd) return;
    if (!PlayerCrowd()) playerCrowd_ = HandleOf(*crowd);
    if (PlayerCrowd() != crowd) return;  // a second player crowd: the first one is reported

    const int size = entry.data.at("size");
    const long long frame = Frame();
    if (openFrame_ && *openFrame_ != frame) {
        // The open entry belongs to an earlier frame, so its size is final and becomes the one to
        // compare with.
        sizeBefore_ = crowd_.back()["size"];
        openFrame_.reset();
    }
    if (openFrame_) {
        if (size != sizeBefore_) {
            crowd_.back()["size"] = size;
        } else {  // back where the frame began: no change to report
            crowd_.erase(crowd_.size() - 1);
            openFrame_.reset();
        }
    } else if (size != sizeBefore_) {
        crowd_.push_back(json{{"frame", frame}, {"size", size}});
        openFrame_ = frame;
    }
}

// One entry per cause and name and frame: a slider knocking out five persons in one
// frame is one change of -5.
void RunReport::NoteCrowdChange(const JournalEntry& entry) {
    // The crowd becomes known through its first size entry, so changes before that are not
    // recorded. The null check comes first, or an entry without a source would match a crowd that
    // is gone.
    if (!PlayerCrowd() || entry.source != PlayerCrowd()) return;
    const json& data = entry.data;
    const long long frame = Frame();
    // Walks back from the newest entry and stops at the first one of another frame, so just this
    // frame's changes are compared.
    for (std::size_t i = changes_.size(); i-- > 0 && changes_[i]["frame"] == frame;) {
        json& same = changes_[i];
        if (same["cause"] != data.at("cause") || same["name"] != data.at("name")) continue;
        same["count"] = same["count"].get<int>() + data.at("count").get<int>();
        // Gains and losses that cancel out within the frame leave no entry.
        if (same["count"] == 0) changes_.erase(i);
        return;
    }
    json record{{"frame", frame}};
    // Other fields, such as a position, are copied as they come; on a merge those of the first
    // entry stay.
    for (const auto& [key, value] : data.items())
        if (key != "crowd" && key != "type") record[key] = value;
    changes_.push_back(std::move(record));
}

const CrowdController* RunReport::PlayerCrowd() const {
    return playerCrowd_.Get();
}

void RunReport::AfterFrame() {
    // The count has already moved on when this runs, so the frame just finished is one less: a
    // count of 11 samples frame 10.
    const long long frame = Frame() - 1;
    if (frame % kPathEvery != 0) return;
    // Without a crowd or a follow body nothing is added, so the path can start late or have gaps.
    if (const CrowdController* crowd = PlayerCrowd())
        if (const RigidBody* follow = crowd->FollowBody()) {
            glm::vec3 p = follow->GetTransform().Position();
            crowdPath_.push_back(json{{"frame", frame}, {"position", {p.x, p.y, p.z}}});
        }
}

// Changes nothing in the recorder, so it can be called during a run; the newest `crowd` entry may
// then still change within its frame.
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
    report["gates"] = gates_;
    report["changes"] = changes_;
    report["result"] = result_;
    // With a result known, the multiplier that level earned, also once the next level loaded.
    report["multiplier"] = resultFrame_ ? resultMultiplier_ : multiplier_;
    report["obstacles"] = obstacles_;
    report["enemies"] = enemies_;
    report["neutralCrowds"] = neutralCrowds_;
    report["analytics"] = analytics_;
    report["screens"] = screens_;
    report["coins"] = runtime_.Settings().GetInt(ConstantContainer::StoredSettingNames::COIN, 0);
    // Starts as an object, so a run without settings reports {} and not null.
    json settings = json::object();
    for (const auto& [key, value] : runtime_.Settings().All()) settings[key] = value;
    report["settings"] = std::move(settings);
    // `render` and `failure` are present just when there is something to tell, so readers must
    // check for the keys.
    if (render_) report["render"] = json{{"drawCalls", render_->drawCalls}, {"triangles", render_->triangles}};
    if (runtime_.Failed()) report["failure"] = runtime_.Failure();
    return report;
}

}  // namespace herd
