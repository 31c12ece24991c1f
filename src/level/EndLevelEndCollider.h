#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

namespace herd {

class Crowd;
class SceneObject;

// The closing piece's catch volume: every player carrier that reaches it gives up
// its person. A person whose lane holds no block left (a gap between blocks, or
// blocks already used by others) would otherwise stand at the closing wall for
// ever, and the run would never end. A person that cannot reach it either (pressed
// against a used block, or knocked off the track before the finish) is given up once
// the crowd has made no way and lost nobody for kStallSeconds.
class EndLevelEndCollider : public Component {
public:
    static void DeclareFields(FieldList<EndLevelEndCollider>& f);

    void OnTriggerEntry(Collider& other) override;
    // A carrier may enter while its person is still flying to it: it is kept and
    // emptied once the person has landed.
    void OnFrame() override;

    // Far longer than a person takes from one module to the next.
    static constexpr float kStallSeconds = 3.0f;
    // Less than this forward in kStallSeconds is no way made.
    static constexpr float kStallDistance = 0.25f;

private:
    void GiveUpStalledPersons(Crowd& crowd);

    std::vector<Handle<SceneObject>> carriers;
    float stalledFor = 0.0f;
    float farthestZ = 0.0f;
    int lastSize = -1;
};

}  // namespace herd
