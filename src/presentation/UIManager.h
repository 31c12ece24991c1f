#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScreenText.h"

namespace herd {

// Runs a level's screens: finds them below `gameCanvas` by child index, shows the
// pre-game screen on scene start, hides it when play begins, shows the win or lose
// screen at the end, pays the win into the saved coins and connects the four
// buttons (start, next level, retry, restart).
class UIManager : public Component {
public:
    static Handle<UIManager> instance;

    static void DeclareFields(FieldList<UIManager>& f);

    void OnCreated() override;
    void OnActivated() override { SetEvents(true); }
    void OnDeactivated() override { SetEvents(false); }

    void SceneStart();
    void GameStart();
    void GameWin();
    void GameLose();
    void FinishLinePassed();

    void ReferenceSetter();
    void CanvasSetter();
    void ButtonSetter();

    Handle<SceneObject> gameCanvas;

    // Found on scene start; see the tree in UIManager.cpp.
    Handle<SceneObject> logoCanvas;
    Handle<SceneObject> loadingCanvas;
    Handle<SceneObject> inGameCanvas;
    Handle<SceneObject> restrictedInGameCanvas;
    Handle<SceneObject> preGameParent;
    Handle<Button> startButtonFullScreen;
    Handle<Button> startButtonSmall;
    Handle<SceneObject> preGameTutorialParent;
    Handle<SceneObject> inGameParent;
    Handle<SceneObject> inGameProgressParent;
    Handle<SceneObject> healthBarParent;
    Handle<SceneObject> endGameParent;
    Handle<SceneObject> winGameParent;
    Handle<Button> nexLevelButton;
    Handle<SceneObject> loseGameParent;
    Handle<Button> loseLevelButton;
    Handle<SceneObject> unlockedItemParent;
    Handle<ScreenText> levelNumberText;
    Handle<SceneObject> nonRestrictedInGameCanvas;
    Handle<SceneObject> storeParent;
    Handle<SceneObject> tutorialParent;
    Handle<SceneObject> winGameBackground;
    Handle<SceneObject> loseGameBackfround;
    Handle<SceneObject> levelEndBackGround;
    Handle<SceneObject> storeBackground;
    Handle<SceneObject> unlockedItemBackground;
    Handle<SceneObject> bannerBackground;
    Handle<SceneObject> settingsTab;
    Handle<SceneObject> totalCoinParentObject;
    Handle<ScreenText> totalCoinText;
    Handle<Button> storeOpenButton;
    Handle<Button> storeCloseButton;
    Handle<Button> restartButton;
    Handle<Button> skipLevelButton;
    Handle<Button> settingsButton;
    Handle<SceneObject> winGameResultPanel;
    Handle<ScreenText> earnedCoinsText;
    Handle<ScreenText> multiplierText;
    Handle<ScreenText> resultCointText;

private:
    void SetEvents(bool enable);
    // Shows or hides a screen; the three the tools follow are journalled by name.
    void Show(const Handle<SceneObject>& screen, bool shown, const char* journalName = nullptr);
    int EarnedCoins() const;
};

// The win screen's result: `multiplier` x `earned` rounded to the nearest integer,
// a half to the even neighbour (7.5 gives 8, 4.5 gives 4); held within int.
int WinResult(float multiplier, int earned);

}  // namespace herd
