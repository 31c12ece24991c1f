#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "crowd/PoissonDiscSampler.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace herd {

// A formation's point set: sampled once on creation and kept as offsets centred
// on the formation's middle, which crowds add to their own position.
class RandomDistributor : public Component {
public:
    // Bounds of the fields: a side in metres, and tries per point.
    static constexpr double kMaxRegionSide = 1000.0;
    static constexpr int kMaxRejectionSamples = PoissonDiscSampler::kMaxTriesPerPoint;

    static void DeclareFields(FieldList<RandomDistributor>& f);

    void OnCreated() override { GenerateRandomPoints(); }

    // Clears and refills the same list, so holders of a reference see the new points.
    void GenerateRandomPoints();

    std::vector<glm::vec3>& PoissonPoints3D() { return poissonPoints3D; }
    float PoissonRadius() const { return radius; }
    float AcceptanceRadius() const { return acceptanceRadius; }

    float displayRadius = 1.0f;
    glm::vec2 sampleRegion{1.0f, 1.0f};
    float radius = 1.0f;
    float acceptanceRadius = 1.0f;
    int rejectionSamples = 30;
    int seed = 0;

private:
    std::vector<glm::vec3> poissonPoints3D;
};

}  // namespace herd
