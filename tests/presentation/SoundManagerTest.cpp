// Whole runs of the shipped game with sound: which effects the game plays for what happens,
// the mute choice kept across runs, and a run with no device.
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameHost.h"
#include "platform/audio/AudioDevice.h"
#include "platform/log/Log.h"
#include "platform/log/RunJournal.h"
#include "platform/ui/Button.h"
#include "presentation/SoundEffects.h"
#include "presentation/SoundSettings.h"
#include "support/TestGame.h"
#include "tools/Autoplayer.h"
#include "tools/ScreenClick.h"

namespace herd::test {
namespace {

namespace fs = std::filesystem;

// One request for a sound as the journal reported it. Refused requests are kept too, with played
// false, so a list of these shows what the game asked for and not only what was heard.
struct Sound {
    std::string name;
    bool played;
    double time;  // the game's clock when it was asked for
};

// A game as the window opens it, on OpenAL Soft's null device (real voices, no card) or
// with no device at all, recording every sound it asked for and the log's warnings.
class SoundRun {
public:
    // Throws when the game cannot be opened or started. Both subscriptions come after the last
    // throw, because a constructor that throws never runs the destructor that removes the log
    // listener. Entries made while the game starts are therefore not recorded.
    SoundRun(const fs::path& data, const StartPoint& start, bool device) {
        std::string error;
        host_ = GameHost::Open(AssetsDir(), data, error);
        if (!host_) throw std::runtime_error(error);
        if (device) {
            ::setenv("ALSOFT_DRIVERS", "null", 1);  // read once per process: the audio tests all ask for it
            host_->OpenSound();
        }
        if (!host_->Start(start, error)) throw std::runtime_error(error);
        journal_ = RunJournal::Subscribe([this](const JournalEntry& e) { Take(e); });
        log_ = Log::AddListener([this](LogLevel level, const std::string& text) {
            // Any level other than Info counts as a problem, so the tests can demand an empty
            // list.
            if (level != LogLevel::Info) problems.push_back(text);
        });
    }
    // Both callbacks hold this, and Take reads the clock through host_, so they are unhooked
    // before the host goes down. The log listener is a plain number that nothing else would
    // release.
    ~SoundRun() {
        Log::RemoveListener(log_);
        journal_.Reset();
        host_.reset();
    }

    Runtime& GetRuntime() { return host_->GetRuntime(); }

    // Frames of 1/60 s until a third of a second after the result (before the autoplayer's
    // next-level press), or `limit` frames.
    void PlayToTheEnd(bool autoplay, int limit = 60 * 150) {
        std::optional<Autoplayer> player;
        if (autoplay) player.emplace(GetRuntime(), 1);
        ScreenClicker clicker;
        // A result first seen in frame 500 lets the loop run through frame 519. Without a result
        // it stops at the limit, by default 60 * 150 = 9000 frames or 150 seconds of game time.
        for (int frame = 0; frame < limit && (resultFrame_ < 0 || frame < resultFrame_ + 20); ++frame) {
            if (player) player->BeforeFrame();
            clicker.BeforeFrame(GetRuntime());
            // Without an autoplayer somebody has to press start, so the click is tried each frame
            // until it succeeds, and started_ prevents a second one.
            if (!player && !started_) started_ = clicker.Click(GetRuntime(), kStartButtonName);
            GetRuntime().Frame(1.0 / 60.0);
            // The result arrives through Take while the frame runs, so the frame number can only
            // be noted afterwards.
            if (resultFrame_ < 0 && !result.empty()) resultFrame_ = frame;
        }
    }

    std::vector<Sound> Named(const std::string& name) const {
        std::vector<Sound> found;
        for (const Sound& s : sounds)
            if (s.name == name) found.push_back(s);
        return found;
    }
    bool PlayedAny(const std::string& name) const {
        for (const Sound& s : Named(name))
            if (s.played) return true;
        return false;
    }

    std::vector<Sound> sounds;
    std::map<std::string, int> moments;  // journal kinds (and gate gains and losses) seen
    std::vector<std::string> problems;
    std::string result;

private:
    // Sorts each journal entry into the record the tests read: sounds in order of request, the
    // latest win or lose event as the result, and tallies for the moments that may cause a sound.
    void Take(const JournalEntry& e) {
        if (e.kind == "sound") {
            sounds.push_back({e.data["name"], e.data["played"], GetRuntime().GetTime().UnscaledTime()});
        } else if (e.kind == "event") {
            const std::string name = e.data["name"];
            if (name == "OnWin" || name == "OnLose") result = name;
        } else if (e.kind == "crowdChange") {
            const std::string cause = e.data["cause"];
            // Counts entries and not crowd members: one entry with a count of -3 adds 1. Losses
            // from other causes are left out, as they must not raise the limit for the knock-out
            // sound.
            if ((cause == "obstacle" || cause == "enemy") && e.data["count"] < 0) ++moments["knockedOut"];
        } else if (e.kind == "gate") {
            const int count = e.data["count"];
            // A gate with count 5 adds to gain and one with -2 to loss. A gate that changes
            // nothing goes under its own key, so it allows neither sound.
            ++moments[count > 0 ? "gain" : count < 0 ? "loss" : "none"];
        } else {
            // Remaining kinds are tallied under their own names; the wallPlaced and multiplier
            // counts used by the tests come from here.
            ++moments[std::string(e.kind)];
        }
    }

    std::unique_ptr<GameHost> host_;
    JournalSubscription journal_;
    int log_ = 0;
    int resultFrame_ = -1;
    bool started_ = false;
};

// Joins the requests in order for failure messages and marks those that were not heard.
std::string Names(const std::vector<Sound>& sounds) {
    std::string all;
    for (const Sound& s : sounds) all += s.name + (s.played ? " " : "(silent) ");
    return all;
}

struct Scenario {
    const char* what;
    StartPoint start;
    bool autoplay;
    std::vector<const char*> expected;  // each played at least once
    // Null leaves the outcome unchecked, for scenes run only for the sounds on the way.
    const char* result;
};

TEST(SoundManager, EachMomentOfALevelPlaysItsEffectAndBurstsAreThinnedOut) {
    const fs::path samples = AssetsDir() / "scenes/samples";
    const Scenario scenarios[] = {
        {"level 2, autoplayed", {{}, 2}, true,
         {SoundNames::WALL_PLACED, SoundNames::GATE_GAIN, SoundNames::FINISH, SoundNames::END_MODULE, SoundNames::WIN},
         "OnWin"},
        {"every kind of gate, no drawing", {samples / "gates.json", {}}, false,
         {SoundNames::GATE_GAIN, SoundNames::GATE_LOSS}, nullptr},
        {"an obstacle and an enemy, no drawing", {samples / "enemies_obstacles.json", {}}, false,
         {SoundNames::KNOCKED_OUT}, nullptr},
        {"a crowd used up before the finish", {samples / "level_end_lose.json", {}}, false,
         {SoundNames::LOSE}, "OnLose"},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.what);
        // A fresh data folder for each scenario, so settings and progress saved by one run cannot
        // change the next.
        TempDir data;
        SoundRun run(data.Path(), s.start, true);
        run.PlayToTheEnd(s.autoplay);
        if (s.result) {
            EXPECT_EQ(run.result, s.result);
        }
        for (const char* name : s.expected) EXPECT_TRUE(run.PlayedAny(name)) << name << ": " << Names(run.sounds);
        EXPECT_TRUE(run.problems.empty()) << run.problems.front();

        for (const SoundEffect& effect : GameSoundEffects()) {
            const std::vector<Sound> asked = run.Named(effect.name);
            // Measures between successive requests, heard or not. Starting at 1 lets an effect
            // asked for once or not at all pass, and 1e-6 absorbs rounding in the summed frame
            // times.
            for (std::size_t i = 1; i < asked.size(); ++i)
                EXPECT_GE(asked[i].time - asked[i - 1].time, effect.minGap - 1e-6) << effect.name << " too soon again";
        }
        // Never more effects than moments; a crowd pouring through a gate is thinned out.
        EXPECT_LE(run.Named(SoundNames::GATE_GAIN).size(), static_cast<std::size_t>(run.moments["gain"]));
        // Indexing moments creates a missing kind with 0, so a scenario without a losing gate must
        // not ask for this sound at all.
        EXPECT_LE(run.Named(SoundNames::GATE_LOSS).size(), static_cast<std::size_t>(run.moments["loss"]));
        EXPECT_LE(run.Named(SoundNames::WALL_PLACED).size(), static_cast<std::size_t>(run.moments["wallPlaced"]));
        EXPECT_LE(run.Named(SoundNames::KNOCKED_OUT).size(), static_cast<std::size_t>(run.moments["knockedOut"]));
        EXPECT_LE(run.Named(SoundNames::FINISH).size(), 1u);
    }
}

TEST(SoundManager, EveryModuleOfTheEndRunSoundsAndTheWinComesAfterTheFinish) {
    TempDir data;
    SoundRun run(data.Path(), {{}, 1}, true);
    run.PlayToTheEnd(true);
    ASSERT_EQ(run.result, "OnWin");
    const std::vector<Sound> modules = run.Named(SoundNames::END_MODULE);
    // The first multiplier entry is the starting value, so 5 entries mean 4 modules. Without any
    // entry the right side is -1 and the check fails.
    EXPECT_EQ(static_cast<int>(modules.size()), run.moments["multiplier"] - 1) << "each module reached; not the initial value";
    // The list's size stands for "not found". It is never less than another position, so a missing
    // finish fails the order checks below.
    std::size_t finish = run.sounds.size(), win = run.sounds.size(), firstModule = run.sounds.size();
    for (std::size_t i = 0; i < run.sounds.size(); ++i) {
        if (run.sounds[i].name == SoundNames::FINISH) finish = i;
        if (run.sounds[i].name == SoundNames::WIN) win = i;
        // Keeps the earliest module, while finish and win keep their latest position. The order
        // check thus puts even the last finish before the first module.
        if (run.sounds[i].name == SoundNames::END_MODULE) firstModule = std::min(firstModule, i);
    }
    EXPECT_LT(finish, firstModule) << Names(run.sounds);
    EXPECT_LT(finish, win) << Names(run.sounds);
    // Needed besides the order check, which a missing win would pass because its position is then
    // the list's size.
    EXPECT_LT(win, run.sounds.size());
}

// Returns null when no such element is active or when it is not a Button, since dynamic_cast
// passes null through. The scene owns the button, so the pointer must not outlive the run it came
// from.
Button* SoundButton(Runtime& runtime) {
    const ScreenElement* element = ActiveElementNamed(runtime.CurrentScene(), "SoundButton", runtime.ScreenSize());
    return const_cast<Button*>(dynamic_cast<const Button*>(element));
}

TEST(SoundManager, TheMuteChoiceIsSavedAndTheNextRunStartsMuted) {
    TempDir data;
    {
        // The inner block destroys the first run before the second opens the same data folder.
        SoundRun first(data.Path(), {{}, 1}, true);
        // Three frames are enough to get the level going; the test needs the button, not a result.
        first.PlayToTheEnd(false, 3);
        Button* button = SoundButton(first.GetRuntime());
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->label, "SOUND ON") << "a fresh game has sound";
        ScreenClicker clicker;
        ASSERT_TRUE(clicker.Click(first.GetRuntime(), "SoundButton"));
        clicker.BeforeFrame(first.GetRuntime());
        first.GetRuntime().Frame(1.0 / 60.0);
        EXPECT_EQ(button->label, "SOUND OFF");
        EXPECT_TRUE(first.GetRuntime().Audio().Muted());
        // Asks the output directly, which shows that the output itself refuses while muted,
        // whatever the game's own sound code does.
        EXPECT_FALSE(first.GetRuntime().Audio().Play(SoundNames::WIN));
    }
    // Reads through a new store on the folder, so the value has to come from what the first run
    // saved and not from its memory.
    EXPECT_EQ(SettingsStore(data.Path()).Get(kSoundMutedKey), 1) << "written to settings.json at the click";

    // A second run on the same data folder: muted from its first frame, through a whole level.
    SoundRun second(data.Path(), {{}, 1}, true);
    second.PlayToTheEnd(true);
    ASSERT_EQ(second.result, "OnWin");
    EXPECT_TRUE(second.GetRuntime().Audio().Muted());
    EXPECT_FALSE(second.sounds.empty()) << "the game still asks";
    for (const Sound& s : second.sounds) EXPECT_FALSE(s.played) << s.name << " played while muted";
    // Looked up again because the earlier button belonged to the first run's scene.
    Button* button = SoundButton(second.GetRuntime());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->label, "SOUND OFF");

    // Turned on again, it plays.
    ScreenClicker clicker;
    ASSERT_TRUE(clicker.Click(second.GetRuntime(), "SoundButton"));
    clicker.BeforeFrame(second.GetRuntime());
    second.GetRuntime().Frame(1.0 / 60.0);
    EXPECT_EQ(button->label, "SOUND ON");
    EXPECT_FALSE(second.GetRuntime().Audio().Muted());
    EXPECT_EQ(SettingsStore(data.Path()).Get(kSoundMutedKey), 0);
}

// With device false OpenSound is never called. The game still asks for its sounds, and every
// request has to come back unplayed without a warning in the log.
TEST(SoundManager, WithNoDeviceALevelPlaysThroughSilentlyWithoutAProblem) {
    TempDir data;
    SoundRun run(data.Path(), {{}, 1}, false);
    run.PlayToTheEnd(true);
    EXPECT_EQ(run.result, "OnWin");
    EXPECT_FALSE(run.GetRuntime().Audio().HasDevice());
    EXPECT_FALSE(run.sounds.empty());
    for (const Sound& s : run.sounds) EXPECT_FALSE(s.played) << s.name;
    EXPECT_EQ(run.GetRuntime().Audio().Playing(), 0);
    EXPECT_TRUE(run.problems.empty()) << run.problems.front();
}

}  // namespace
}  // namespace herd::test
