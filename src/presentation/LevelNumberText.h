#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace herd {

// Writes "LEVEL N", the saved level number, into the screen text on its object when
// the level starts. The screens manager leaves its level-number text unwritten (a
// level scene serves every number that cycles onto it); this fills it beside it.
class LevelNumberText : public Component {
public:
    static void DeclareFields(FieldList<LevelNumberText>& f);

    void OnActivated() override { SetEvents(true); }
    void OnDeactivated() override { SetEvents(false); }

    void SceneStart();

private:
    void SetEvents(bool enable);
};

}  // namespace herd
