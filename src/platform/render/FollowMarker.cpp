/*
 * Each placement puts the marker's own object at the target's position plus the offset, then
 * stores that same point in the shared material, where drawing code can look it up by parameter
 * name. Placing happens on creation and again after each frame; deactivation and destruction take
 * the point out again.
 */
#include "platform/render/FollowMarker.h"

#include "platform/log/QuotedText.h"
#include "platform/scene/CheckReport.h"
#include "platform/scene/SceneObject.h"

namespace herd {

void FollowMarker::DeclareFields(FieldList<FollowMarker>& f) {
    f.Add("target", &FollowMarker::target).Required()
        .Add("offset", &FollowMarker::offset).Range(-1000, 1000)
        .Add("material", &FollowMarker::material)
        .Expect([](const FollowMarker& m, CheckReport& report) {
            if (!m.material.IsSet()) report.Problem("not set");
        })
        .Add("parameter", &FollowMarker::parameter)
        .Expect([](const FollowMarker& m, CheckReport& report) {
            if (m.parameter.empty()) report.Problem("not set");
        })
        .Check([](const FollowMarker& m, CheckReport& report) {
        if (!m.material.IsSet() || m.parameter.empty()) return;
        const auto& highlight = m.material->highlight;
        // Both names must agree: a highlight reading "crowd" finds no point when the marker writes
        // "player".
        if (!highlight || highlight->parameter != m.parameter)
            report.Problem("material " + QuoteText(m.material->name) + " shows no highlight at " +
                           QuoteText(m.parameter) + " (its \"highlight\" in materials.json names the parameter it reads)");
        });
}

void FollowMarker::Place() {
    SceneObject* followed = target.Get();
    // Without a target nothing moves, and the material keeps the point it last got.
    if (!followed) return;
    glm::vec3 at = followed->GetTransform().Position() + offset;
    GetTransform().SetPosition(at);
    if (material.IsSet() && !parameter.empty()) material->SetVector(parameter, at);
}

void FollowMarker::Clear() {
    if (material.IsSet() && !parameter.empty()) material->ClearVector(parameter);
}

}  // namespace herd
