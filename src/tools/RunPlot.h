#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace herd {

// The player crowd's size over its distance along the track, drawn as an SVG page
// from a sim report alone (crowdPath, crowd, gates, changes, enemies, neutralCrowds, events,
// result, multiplier, coins). Of a run that saw several scenes it draws the one in
// which the result came (else the last one).
std::string RunPlotSvg(const nlohmann::json& report);

}  // namespace herd
