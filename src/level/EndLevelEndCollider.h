#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

namespace herd {

class SceneObject;

// The closing piece's catch volume: every player carrier that reaches it gives up
// its person. A person whose lane holds no block left (a gap between blocks, or
// blocks already used by others) would otherwise stand at the closing wall for
// ever, and the run would never end.
class EndLevelEndCollider : public Component {
public:
    static void DeclareFields(FieldList<EndLevelEndCollider>& f);

    void OnTriggerEntry(Collider& other) override;
    // A carrier may enter while its person is still flying to it: it is kept and
    // emptied once the person has landed.
    void OnFrame() override;

private:
    std::vector<Handle<SceneObject>> carriers;
};

}  // namespace herd
