/*
 * Sets up an Autoplayer with fixed limits and error chances; the playing itself stays in the base
 * class.
 */
#include "tools/CasualPlayer.h"

namespace herd {

// CasualFlaws is static, so it can run before the base is built.
CasualPlayer::CasualPlayer(Runtime& runtime, std::int32_t seed) : Autoplayer(runtime, seed, CasualFlaws()) {}

Autoplayer::Flaws CasualPlayer::CasualFlaws() {
    Flaws f;
    f.strokesPerLevel = 4;
    f.strokesPerChoice = 1;
    f.noticeNearest = 8.0f;
    f.noticeFarthest = 13.0f;
    f.shortestStroke = 0.5f;
    f.wrongSideChance = 0.15f;
    return f;
}

}  // namespace herd
