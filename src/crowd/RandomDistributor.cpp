#include "crowd/RandomDistributor.h"

#include "crowd/PoissonDiscSampler.h"
#include "platform/scene/Transform.h"

namespace herd {

void RandomDistributor::DeclareFields(FieldList<RandomDistributor>& f) {
    // radius <= 0 and a negative side keep their thin-data behaviour (no points); only
    // sizes far beyond any track and tries beyond any use are refused.
    f.Add("displayRadius", &RandomDistributor::displayRadius).Size()
        .Add("sampleRegion", &RandomDistributor::sampleRegion).Max(kMaxRegionSide)
        .Add("radius", &RandomDistributor::radius)
        .Expect([](const RandomDistributor& d, CheckReport& report) {
            const long long cells = PoissonDiscSampler::GridCells(d.radius, d.sampleRegion, d.acceptanceRadius);
            if (cells > PoissonDiscSampler::kMaxGridCells)
                report.Problem("a radius of " + FormatNumber(d.radius) + " over this region needs more than " +
                               FormatNumber(static_cast<double>(PoissonDiscSampler::kMaxGridCells)) +
                               " grid cells, which the sampler does not hold (only the middle of the formation "
                               "would be sampled)");
        })
        .Add("acceptanceRadius", &RandomDistributor::acceptanceRadius).Min(0)
        .Add("rejectionSamples", &RandomDistributor::rejectionSamples).Range(0, kMaxRejectionSamples)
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
