/*
 * Binds fixed child-index paths in the screen tree to the manager's handles and switches those
 * screens as the level's events arrive. One table, Tree(), drives both the scene check and the
 * look-ups on scene start, so the two cannot disagree on a path. The handles are filled before
 * canvases, buttons or screens are touched; a path that leads nowhere leaves its handle empty, and
 * later code tests for that. Coins travel through the screen's texts: the crowd size is written as
 * text at the finish, then the win reads it back, multiplies it and adds the result to the saved
 * amount.
 */
#include "presentation/UIManager.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <span>
#include <variant>
#include <vector>

#include "core/EventManager.h"
#include "core/GameManager.h"
#include "core/NumberFormat.h"
#include "core/PreferenceManager.h"
#include "core/SceneSystem.h"
#include "core/SingleInstance.h"
#include "level/EndLevelManager.h"
#include "platform/log/Log.h"
#include "platform/log/QuotedText.h"
#include "platform/log/RunJournal.h"
#include "platform/scene/Scene.h"

namespace herd {

Handle<UIManager> UIManager::instance;

namespace {

using ObjectField = Handle<SceneObject> UIManager::*;
using ButtonField = Handle<Button> UIManager::*;
using TextField = Handle<ScreenText> UIManager::*;

// One element of the screen tree: child indices from `gameCanvas` down, and the
// field that keeps it (an object, or the button or screen text on that object).
struct TreeElement {
    // Each index picks a child of the object before it, so reordering siblings in the scene sends
    // the path to another object. {2, 1, 0} is child 0 of child 1 of the canvas's child 2.
    std::vector<int> path;
    const char* field;
    // The alternative held selects both what the scene check demands and what ReferenceSetter
    // stores: the object itself, or the component on it.
    std::variant<ObjectField, ButtonField, TextField> member;
};

// In the order the look-ups happen.
const std::vector<TreeElement>& Tree() {
    using U = UIManager;
    static const std::vector<TreeElement> tree = {
        {{0}, "logoCanvas", &U::logoCanvas},
        {{1}, "loadingCanvas", &U::loadingCanvas},
        {{2}, "inGameCanvas", &U::inGameCanvas},
        {{2, 1}, "restrictedInGameCanvas", &U::restrictedInGameCanvas},
        {{2, 1, 0}, "preGameParent", &U::preGameParent},
        {{2, 1, 0, 0}, "startButtonFullScreen", &U::startButtonFullScreen},
        {{2, 1, 0, 1}, "startButtonSmall", &U::startButtonSmall},
        {{2, 1, 0, 2}, "preGameTutorialParent", &U::preGameTutorialParent},
        {{2, 1, 1}, "inGameParent", &U::inGameParent},
        {{2, 1, 1, 0}, "inGameProgressParent", &U::inGameProgressParent},
        {{2, 1, 1, 1}, "healthBarParent", &U::healthBarParent},
        {{2, 1, 2}, "endGameParent", &U::endGameParent},
        {{2, 1, 2, 0}, "winGameParent", &U::winGameParent},
        {{2, 1, 2, 0, 1}, "nexLevelButton", &U::nexLevelButton},
        {{2, 1, 2, 1}, "loseGameParent", &U::loseGameParent},
        {{2, 1, 2, 1, 1}, "loseLevelButton", &U::loseLevelButton},
        {{2, 1, 2, 2, 0}, "unlockedItemParent", &U::unlockedItemParent},
        {{2, 1, 5, 0, 1}, "levelNumberText", &U::levelNumberText},
        {{2, 0}, "nonRestrictedInGameCanvas", &U::nonRestrictedInGameCanvas},
        {{2, 1, 3}, "storeParent", &U::storeParent},
        {{2, 1, 4}, "tutorialParent", &U::tutorialParent},
        {{2, 0, 0, 0}, "winGameBackground", &U::winGameBackground},
        {{2, 0, 0, 1}, "loseGameBackfround", &U::loseGameBackfround},
        {{2, 0, 0, 2}, "levelEndBackGround", &U::levelEndBackGround},
        {{2, 0, 0, 3}, "storeBackground", &U::storeBackground},
        {{2, 0, 0, 4}, "unlockedItemBackground", &U::unlockedItemBackground},
        {{2, 0, 0, 5}, "bannerBackground", &U::bannerBackground},
        {{2, 0, 1, 4}, "settingsTab", &U::settingsTab},
        {{2, 0, 2}, "totalCoinParentObject", &U::totalCoinParentObject},
        {{2, 0, 2, 1}, "totalCoinText", &U::totalCoinText},
        {{2, 0, 1, 0}, "storeOpenButton", &U::storeOpenButton},
        {{2, 0, 1, 1}, "storeCloseButton", &U::storeCloseButton},
        {{2, 0, 1, 2}, "restartButton", &U::restartButton},
        {{2, 0, 1, 3}, "skipLevelButton", &U::skipLevelButton},
        {{2, 0, 1, 4, 1}, "settingsButton", &U::settingsButton},
        {{2, 1, 2, 0, 4}, "winGameResultPanel", &U::winGameResultPanel},
        {{2, 1, 2, 0, 4, 1}, "earnedCoinsText", &U::earnedCoinsText},
        {{2, 1, 2, 0, 4, 3}, "multiplierText", &U::multiplierText},
        {{2, 1, 2, 0, 4, 4}, "resultCointText", &U::resultCointText},
    };
    return tree;
}

std::string PathText(std::span<const int> path) {
    std::string text;
    for (int index : path) text += (text.empty() ? "" : "/") + std::to_string(index);
    return text;
}

// The object at `path` below `root`, or null; `reached` tells how many steps exist.
SceneObject* Walk(SceneObject* root, std::span<const int> path, std::size_t* reached = nullptr) {
    SceneObject* at = root;
    std::size_t steps = 0;
    for (int index : path) {
        if (!at) break;
        at = at->Child(index);
        if (at) ++steps;
    }
    // After a failed walk this count is also the position of the first missing index: with no
    // child 5 below 2/1, the path 2/1/5/0/1 stops at 2.
    if (reached) *reached = steps;
    return at;
}

// A decimal integer, optionally signed and padded with spaces; nothing else.
bool ReadInteger(std::string_view text, int& value) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // from_chars accepts a leading minus but no plus, so the plus is dropped first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const char* end = text.data() + text.size();
    // Digits followed by other characters still land in `value` before the check below rejects
    // them: "12a" stores 12 and returns false. Callers must therefore set their own fallback on
    // failure.
    auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end;
}

// Adds in 64 bits, where two ints cannot overflow, then clamps: 2147483647 + 1 stays 2147483647.
int SaturatedSum(int a, int b) {
    const std::int64_t sum = std::int64_t(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return int(sum);
}

// What the scene check asks of one element: its path exists and carries its kind.
void CheckElement(const UIManager& manager, const TreeElement& element, std::set<std::string>& missing,
                  CheckReport& report) {
    std::size_t reached = 0;
    // With a non-null root, a null result means `reached` is smaller than the path's length, which
    // keeps first(reached + 1) below in range.
    SceneObject* at = Walk(manager.gameCanvas.Get(), element.path, &reached);
    const std::string where = PathText(element.path) + " (" + element.field + ")";
    if (!at) {
        // Everything below a missing child is missing too: name the child once.
        const std::string gap = PathText(std::span(element.path).first(reached + 1));
        if (missing.insert(gap).second)
            report.Problem(where + ": no child " + gap + " below " + QuoteText(manager.gameCanvas->Path(), 200));
        return;
    }
    if (std::holds_alternative<ButtonField>(element.member) && !at->GetComponent<Button>())
        report.Problem(where + ": " + QuoteText(at->Path(), 200) + " carries no Button");
    if (std::holds_alternative<TextField>(element.member) && !at->GetComponent<ScreenText>())
        report.Problem(where + ": " + QuoteText(at->Path(), 200) + " carries no ScreenText");
}

}  // namespace

int WinResult(float multiplier, int earned) {
    // Above 2^24 a float cannot hold every int, so large amounts may shift slightly: 16777217
    // becomes 16777216.
    const float product = multiplier * float(earned);
    // An infinite multiplier times 0 earned gives NaN, which neither comparison below would catch.
    if (std::isnan(product)) return 0;
    // As a float this literal is 2147483648, so the test catches the first value that no longer
    // fits; converting that to int would be undefined.
    if (product >= 2147483647.0f) return std::numeric_limits<int>::max();
    if (product <= -2147483648.0f) return std::numeric_limits<int>::min();
    return int(std::nearbyint(product));  // the default rounding: a half to even
}

void UIManager::DeclareFields(FieldList<UIManager>& f) {
    f.Add("gameCanvas", &UIManager::gameCanvas).Required().Expect([](const UIManager& manager, CheckReport& report) {
        // CheckElement dereferences the canvas, so an unset one has to end the check here.
        if (!manager.gameCanvas.Get()) return;
        std::set<std::string> missing;
        for (const TreeElement& element : Tree()) CheckElement(manager, element, missing, report);
        // SceneStart hides only the common parent of the two result screens, and neither result
        // handler hides the other's screen. One saved as active would therefore appear together
        // with the other result.
        if (SceneObject* win = Walk(manager.gameCanvas.Get(), std::vector{2, 1, 2, 0}); win && win->ActiveSelf())
            report.Problem("2/1/2/0 (winGameParent) must start hidden");
        if (SceneObject* lose = Walk(manager.gameCanvas.Get(), std::vector{2, 1, 2, 1}); lose && lose->ActiveSelf())
            report.Problem("2/1/2/1 (loseGameParent) must start hidden");
    });
}

void UIManager::OnCreated() { RegisterSingleInstance(*this, instance); }

void UIManager::SetEvents(bool enable) {
    // One table serves activation and deactivation alike, so a handler added here is covered in
    // both directions.
    static constexpr EventBinding<UIManager> kEvents[] = {
        {EventManager::OnSceneStart, &UIManager::SceneStart},
        {EventManager::OnGameStart, &UIManager::GameStart},
        {EventManager::OnWin, &UIManager::GameWin},
        {EventManager::OnLose, &UIManager::GameLose},
        {EventManager::OnEndLevelPreperationsEnd, &UIManager::FinishLinePassed},
    };
    SetEventBindings(*this, kEvents, enable);
}

void UIManager::SceneStart() {
    // The look-ups come first because everything after them works through the handles they fill.
    ReferenceSetter();
    CanvasSetter();
    ButtonSetter();
    Show(endGameParent, false);
    Show(inGameParent, false);
    Show(totalCoinParentObject, false);
    Show(preGameParent, true, "preGame");
    // Hiding the end screen hides both of its screens: tools hear that too.
    if (endGameParent.Get()) {
        // Hiding the parent leaves each child's own active flag alone, so these records are
        // written directly instead of through Show.
        if (winGameParent.Get()) RunJournal::Write("screen", {{"name", "win"}, {"shown", false}}, &GetScene(), this);
        if (loseGameParent.Get()) RunJournal::Write("screen", {{"name", "lose"}, {"shown", false}}, &GetScene(), this);
    }
}

void UIManager::ReferenceSetter() {
    SceneObject* root = gameCanvas.Get();
    for (const TreeElement& element : Tree()) {
        SceneObject* at = Walk(root, element.path);
        // The generic lambda is compiled once per field kind. Each field is overwritten even when
        // its path is missing, so no handle from an earlier scene start survives.
        std::visit(
            [&](auto member) {
                using Field = std::remove_reference_t<decltype(this->*member)>;
                if constexpr (std::is_same_v<Field, Handle<SceneObject>>)
                    this->*member = HandleOf(at);
                else
                    this->*member = HandleOf(at ? at->GetComponent<typename IsHandle<Field>::Target>() : nullptr);
            },
            element.member);
    }
}

void UIManager::CanvasSetter() {
    const SceneSystem* flow = SceneSystem::instance.Get();
    // Without a scene type to go by, the three canvases keep the state they already have.
    if (!flow || flow->sceneType == SceneTypes::None) return;
    Show(logoCanvas, flow->sceneType == SceneTypes::Logo);
    Show(loadingCanvas, flow->sceneType == SceneTypes::Loading);
    Show(inGameCanvas, flow->sceneType == SceneTypes::Game);
}

void UIManager::ButtonSetter() {
    auto connect = [this](const Handle<Button>& button, void (*onClick)(UIManager&)) {
        Button* b = button.Get();
        if (!b) return;
        // Scene start may run again on the same buttons; without this, one click would run its
        // action twice. It also drops listeners added elsewhere, so those must be added after
        // scene start.
        b->RemoveAllListeners();
        b->AddListener(*this, [this, onClick] { onClick(*this); });
    };
    // The new level is saved before the scene-end event goes out, so a listener that reads the
    // saved level gets the next one. At the largest int the level stays put.
    connect(nexLevelButton, [](UIManager&) {
        if (PreferenceManager* saved = PreferenceManager::instance.Get())
            saved->SetCurrentLevel(SaturatedSum(saved->CurrentLevel(), 1));
        EventManager::SceneEndEvent();
    });
    connect(restartButton, [](UIManager&) {
        if (SceneSystem* flow = SceneSystem::instance.Get()) flow->LoadLevel();
    });
    // Retry announces the scene's end before loading, while restart loads without that event.
    // Neither changes the saved level.
    connect(loseLevelButton, [](UIManager&) {
        EventManager::SceneEndEvent();
        if (SceneSystem* flow = SceneSystem::instance.Get()) flow->LoadLevel();
    });
    connect(startButtonFullScreen, [](UIManager&) { EventManager::GameStartEvent(); });
}

void UIManager::GameStart() { Show(preGameParent, false, "preGame"); }

// Has to run before GameWin: the text written here is the only place the win takes its earned
// amount from. With no crowd or no text object, the text stays as it was.
void UIManager::FinishLinePassed() {
    const GameManager* game = GameManager::instance.Get();
    const Crowd* crowd = game ? game->PlayerCrowd() : nullptr;
    ScreenText* earned = earnedCoinsText.Get();
    if (crowd && earned) earned->SetText(std::to_string(crowd->CrowdSize()));
}

// Reads the amount back from the screen. A missing text object counts as 0 silently, while text
// that is not an integer counts as 0 with a warning.
int UIManager::EarnedCoins() const {
    const ScreenText* text = earnedCoinsText.Get();
    if (!text) return 0;
    int earned = 0;
    if (ReadInteger(text->Text(), earned)) return earned;
    Log::Warning(GetScene().Name() + ": " + PrintableText(text->Object().Path()) + ": earned coins text " +
                 QuoteText(text->Text()) + " is not an integer; the win counts 0 earned");
    return 0;
}

// Each call pays once more, so the win event must come once per win. With 37 persons and a
// multiplier of 1.5, the product 55.5 rounds to 56; 100 saved coins become 156, while the total on
// screen shows the 100 from before.
void UIManager::GameWin() {
    Show(endGameParent, true);
    Show(winGameParent, true, "win");
    Show(totalCoinParentObject, true);
    const int earned = EarnedCoins();
    const EndLevelManager* run = EndLevelManager::Instance.Get();
    const float m = run ? run->TotalMultiplierEarned() : 0.0f;
    // Only the label is cut to one decimal; the result below uses the full multiplier.
    if (ScreenText* text = multiplierText.Get()) text->SetText("x" + FormatFixed(m, 1));
    const int result = WinResult(m, earned);
    ScreenText* resultText = resultCointText.Get();
    if (resultText) resultText->SetText(std::to_string(result));
    PreferenceManager* saved = PreferenceManager::instance.Get();
    // Without saved preferences the result is still displayed, but nothing is paid and the total's
    // text is left alone.
    if (!saved) return;
    const int before = saved->GetCurrentCoinAmount();
    if (ScreenText* total = totalCoinText.Get()) total->SetText(std::to_string(before));
    int won = result;
    // The payout follows the text on screen when there is one, so the player gets the number
    // shown; otherwise the computed result is paid directly.
    if (resultText && !ReadInteger(resultText->Text(), won)) won = 0;
    saved->SetCurrentCoins(SaturatedSum(before, won));
}

void UIManager::GameLose() {
    Show(endGameParent, true);
    Show(loseGameParent, true, "lose");
}

void UIManager::Show(const Handle<SceneObject>& screen, bool shown, const char* journalName) {
    SceneObject* object = screen.Get();
    // A missing screen is neither switched nor journalled, so a record here means the object
    // existed.
    if (!object) return;
    object->SetActive(shown);
    if (journalName) RunJournal::Write("screen", {{"name", journalName}, {"shown", shown}}, &GetScene(), this);
}

}  // namespace herd
