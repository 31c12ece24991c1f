#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/GameHost.h"

namespace herd {

// What the page's address asks of a run, as `herdline sim` takes it from its command line:
//   ?autoplay=SEED        the autoplayer plays (the player's save kept, as in play)
//   ?level=N, ?scene=PATH where to start (PATH inside the packed assets, e.g.
//                         scenes/samples/crowd300.json)
//   ?fps=F                each animation frame advances exactly 1/F s of game time
//   ?start-game-at=FRAME  the start button is pressed at that frame
//   ?frames=N             the run holds after N frames, the last one left on the canvas
//   ?measure=FRAME        from that frame on, each frame waits for the GPU and its time is kept
// Any of the last five makes a designer's run: it plays on a data folder of its own in memory
// and never reads or writes the player's saved progress. Names it does not know are left to
// the page (a shared link may carry some).
struct PageOptions {
    std::optional<std::int32_t> autoplaySeed;
    StartPoint start;
    std::optional<int> fps;
    std::optional<long long> startGameAt;
    std::optional<long long> frames;
    std::optional<long long> measureFrom;

    bool IsDesignerRun() const;
};

// The options of a query ("?level=1&fps=60"), or nothing with `error` set to one line that
// names the option and its value. PATH may not leave the assets folder.
std::optional<PageOptions> ParsePageQuery(const std::string& query, const std::string& assetsDir, std::string& error);

}  // namespace herd
