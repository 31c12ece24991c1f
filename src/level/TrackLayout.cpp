/*
 * Places and scales the four parts of a track from its length and width. Layout reads both through
 * the clamping getters and writes local transforms, so the result is relative to the track's
 * parent object. Thickness, depth and heights are read from the parts and written back unchanged,
 * so running it again gives the same track. A part whose handle is empty is skipped.
 */
#include "level/TrackLayout.h"

#include <algorithm>

#include "platform/scene/Transform.h"

namespace herd {

void TrackLayout::DeclareFields(FieldList<TrackLayout>& f) {
    f.Add("length", &TrackLayout::length).PositiveSize()
        .Add("width", &TrackLayout::width).PositiveSize()
        .Add("ground", &TrackLayout::ground).Required()
        .Add("leftEdge", &TrackLayout::leftEdge).Required()
        .Add("rightEdge", &TrackLayout::rightEdge).Required()
        .Add("endWall", &TrackLayout::endWall).Required();
}

float TrackLayout::Length() const { return std::max(length, kMinimumSize); }
float TrackLayout::Width() const { return std::max(width, kMinimumSize); }

void TrackLayout::Layout() {
    const float l = Length();
    const float w = Width();
    if (SceneObject* g = ground.Get()) {
        Transform& t = g->GetTransform();
        // Parts are centred on their position: a length of 240 puts the ground's centre at z 120,
        // so it runs from 0 to 240.
        t.SetLocalPosition({0.0f, t.LocalPosition().y, 0.5f * l});
        t.SetLocalScale({w, t.LocalScale().y, l});
    }
    // Edges stand outside the ground's width, so the whole width stays free to run on.
    const float sides[] = {-1.0f, 1.0f};
    SceneObject* edges[] = {leftEdge.Get(), rightEdge.Get()};
    for (int i = 0; i < 2; ++i) {
        if (!edges[i]) continue;
        Transform& t = edges[i]->GetTransform();
        const float thickness = t.LocalScale().x;
        // With width 12 and thickness 1 the centres lie at x -6.5 and 6.5, which puts the inner
        // faces at -6 and 6.
        t.SetLocalPosition({sides[i] * 0.5f * (w + thickness), t.LocalPosition().y, 0.5f * l});
        t.SetLocalScale({thickness, t.LocalScale().y, l});
    }
    // The end wall stands on the last stretch of ground, from edge to edge.
    if (SceneObject* e = endWall.Get()) {
        Transform& t = e->GetTransform();
        const float depth = t.LocalScale().z;
        // With length 240 and depth 2 the centre is at z 239, so the wall fills 238 to 240 and
        // ends flush with the ground.
        t.SetLocalPosition({0.0f, t.LocalPosition().y, l - 0.5f * depth});
        t.SetLocalScale({w, t.LocalScale().y, depth});
    }
}

}  // namespace herd
