#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Routine.h"

namespace herd {

// The saved coins on a screen text of its own object. On the pre-game screen it
// shows the total when the level starts (bCountUpOnWin false). On the win's total
// panel (bCountUpOnWin true), which only a win shows, it leaves the total the screens
// manager writes (the saved total before the win) standing for `countDelay` seconds,
// then counts it up to the new saved total over `countDuration` seconds while the
// player looks.
class CoinTotalText : public Component {
public:
    static void DeclareFields(FieldList<CoinTotalText>& f);

    // The win's total panel is shown only by a win: it counts up from then on.
    void OnActivated() override;
    void OnDeactivated() override { SetEvents(false); }

    void SceneStart();

    bool bCountUpOnWin = false;
    float countDelay = 0.6f;
    float countDuration = 1.2f;

private:
    void SetEvents(bool enable);
    Routine CO_CountUp();
};

// The number shown `t` of the way (0..1, eased) from `from` to `to`.
int CountUpValue(int from, int to, float t);

}  // namespace herd
