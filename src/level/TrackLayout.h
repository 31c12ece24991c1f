#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/scene/SceneObject.h"

namespace herd {

// Lays out a track from its length and width when it is created: the ground
// from the track's origin along +z, an edge along each side and a wall across
// the far end, so a level names two numbers instead of four transforms.
// Edge and wall thickness and every height stay as the parts' own scale says.
class TrackLayout : public Component {
public:
    static void DeclareFields(FieldList<TrackLayout>& f);

    void OnCreated() override { Layout(); }
    void Layout();

    // Both count as at least kMinimumSize metres.
    float Length() const;
    float Width() const;

    float length = 240.0f;  // metres of ground along +z
    float width = 12.0f;    // metres between the edges' inner faces
    Handle<SceneObject> ground;
    Handle<SceneObject> leftEdge;
    Handle<SceneObject> rightEdge;
    Handle<SceneObject> endWall;

    static constexpr float kMinimumSize = 1.0f;
};

}  // namespace herd
