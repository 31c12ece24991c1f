#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace herd {

// Keeps the closing-view marker (the camera manager's second camera) at `offset`
// from the player crowd's follow point while the level is played, and leaves it
// where it was at the end. The camera manager reads the marker once, when the
// level ends, so the closing blend settles on where the crowd finished (the run
// on a win, the spot of the loss) instead of a place fixed at the track's start.
class ClosingView : public Component {
public:
    static void DeclareFields(FieldList<ClosingView>& f);

    void OnActivated() override { SetEvents(true); }
    void OnDeactivated() override { SetEvents(false); }
    void OnAfterFrame() override { Place(); }

    void GameStart() { bIsFollowing = true; }
    void GameEnd() { bIsFollowing = false; }

    // From the follow point; x is kept where the scene put the marker (the run lies
    // along the track's middle).
    glm::vec3 offset{0.0f, 7.0f, -9.0f};

private:
    void SetEvents(bool enable);
    void Place();

    bool bIsFollowing = false;
};

}  // namespace herd
