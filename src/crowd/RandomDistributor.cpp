#include "crowd/RandomDistributor.h"

#include "crowd/PoissonDiscSampler.h"
#include "platform/scene/Transform.h"

namespace herd {

void RandomDistributor::DeclareFields(FieldList<RandomDistributor>& f) {
    f.Add("displayRadius", &RandomDistributor::displayRadius)
        .Add("sampleRegion", &RandomDistributor::sampleRegion)
        .Add("radius", &RandomDistributor::radius)
        .Add("acceptanceRadius", &RandomDistributor::acceptanceRadius)
        .Add("rejectionSamples", &RandomDistributor::rejectionSamples)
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
