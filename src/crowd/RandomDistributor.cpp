#include "crowd/RandomDistributor.h"

#include "crowd/PoissonDiscSampler.h"
#include "platform/scene/Transform.h"

namespace herd {

void RandomDistributor::DeclareFields(FieldList<RandomDistributor>& f) {
    // radius and sampleRegion keep their thin-data behaviour (no points) rather than a range.
    f.Add("displayRadius", &RandomDistributor::displayRadius).Min(0)
        .Add("sampleRegion", &RandomDistributor::sampleRegion)
        .Add("radius", &RandomDistributor::radius)
        .Add("acceptanceRadius", &RandomDistributor::acceptanceRadius).Min(0)
        .Add("rejectionSamples", &RandomDistributor::rejectionSamples).Min(0)
        .Add("seed", &RandomDistributor::seed);
}

void RandomDistributor::GenerateRandomPoints() {
    poissonPoints3D.clear();
    const std::vector<glm::vec2> points =
        PoissonDiscSampler::GeneratePoints(radius, sampleRegion, rejectionSamples, seed, acceptanceRadius);
    // Half the distributor's world height: consumers add their own position on top.
    const float worldHeight = GetTransform().Position().y;
    const float height = worldHeight - worldHeight / 2.0f;
    for (const glm::vec2& p : points)
        poissonPoints3D.emplace_back(p.x - sampleRegion.x / 2.0f, height, p.y - sampleRegion.y / 2.0f);
}

}  // namespace herd
