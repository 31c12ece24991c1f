/*
 * Keeps a one-line count of captured frames on stderr, rewritten through a carriage return until
 * End() closes it for good.
 */
#include "app/CaptureProgress.h"

#include <cstdio>

#include <unistd.h>

namespace herd {

// Rounds the total up because frame 0 counts: 10 frames at every 4th give (10 + 3) / 4 = 3.
CaptureProgress::CaptureProgress(const RenderOptions& options, long long frames)
    : enabled_(options.captureDir && frames > 0 && ::isatty(STDERR_FILENO)),
      // Frames 0, K, 2K, ... below `frames`.
      total_(options.captureEvery > 0 ? (frames + options.captureEvery - 1) / options.captureEvery : frames) {}

void CaptureProgress::Show(long long captured) {
    if (!enabled_ || captured == shown_) return;
    shown_ = captured;
    std::fprintf(stderr, "\rcaptured %lld/%lld frames", captured, total_);
    std::fflush(stderr);
}

void CaptureProgress::End() {
    if (enabled_ && shown_ >= 0) std::fputc('\n', stderr);
    enabled_ = false;
}

}  // namespace herd
