/*
 * Summarises recorded frame times as mean, median and 95th percentile. The order statistics work
 * on a sorted copy, so the recorded order stays as it was and each call sorts anew.
 */
#include "tools/FrameTimes.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace herd {

std::vector<double> FrameTimes::Sorted() const {
    std::vector<double> sorted = times_;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

double FrameTimes::MeanMs() const {
    if (times_.empty()) return 0.0;
    return std::accumulate(times_.begin(), times_.end(), 0.0) / static_cast<double>(times_.size());
}

double FrameTimes::MedianMs() const {
    if (times_.empty()) return 0.0;
    const std::vector<double> sorted = Sorted();
    const std::size_t n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
}

double FrameTimes::P95Ms() const {
    if (times_.empty()) return 0.0;
    const std::vector<double> sorted = Sorted();
    // The rank counts from 1: 50 frames give ceil(47.5) = 48, which is index 47 of the sorted
    // times.
    const auto rank = static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(sorted.size())));
    return sorted[std::max<std::size_t>(rank, 1) - 1];
}

nlohmann::json FrameTimes::ToJson() const {
    return {{"frames", Count()}, {"meanMs", MeanMs()}, {"medianMs", MedianMs()}, {"p95Ms", P95Ms()}};
}

}  // namespace herd
