#pragma once

#include <cstdint>

#include "tools/Autoplayer.h"

namespace herd {

class Runtime;

// A player who draws now and then and not well: it sees a choice late, draws one
// stroke for it and often too short, sometimes turns the crowd the wrong way, and
// stops drawing after a few strokes a level. Clicks through the screens as the
// autoplayer does, through the pointer; a seed repeats its run exactly. What it
// wins shows how hard a level is for someone who is not trying hard.
class CasualPlayer : public Autoplayer {
public:
    explicit CasualPlayer(Runtime& runtime, std::int32_t seed = 1);

    static Flaws CasualFlaws();
};

}  // namespace herd
