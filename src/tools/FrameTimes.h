#pragma once

#include <vector>

#include <nlohmann/json.hpp>

namespace herd {

// The wall times of measured frames and their summary, the same in the page and in the
// native benchmark so that the two figures are taken alike.
class FrameTimes {
public:
    void Add(double milliseconds) { times_.push_back(milliseconds); }
    std::size_t Count() const { return times_.size(); }
    // 0 with no frames.
    double MeanMs() const;
    // The middle frame's time (the mean of the two middle ones for an even count).
    double MedianMs() const;
    // The time that 95% of the frames keep to (nearest rank).
    double P95Ms() const;
    // {"frames", "meanMs", "medianMs", "p95Ms"}.
    nlohmann::json ToJson() const;

private:
    std::vector<double> Sorted() const;

    std::vector<double> times_;
};

}  // namespace herd
