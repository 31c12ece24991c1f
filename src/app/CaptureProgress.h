#pragma once

#include "app/RenderOptions.h"

namespace herd {

// "captured 120/600 frames" on one terminal line, redrawn in place while a
// capture folder fills. Silent unless stderr is a terminal and --capture is given,
// so logs and pipes never see it.
class CaptureProgress {
public:
    CaptureProgress(const RenderOptions& options, long long frames);
    ~CaptureProgress() { End(); }
    CaptureProgress(const CaptureProgress&) = delete;
    CaptureProgress& operator=(const CaptureProgress&) = delete;

    // Redraws the line when the count changed.
    void Show(long long captured);
    // Ends the line, so whatever is printed next starts on its own.
    void End();

private:
    bool enabled_ = false;
    long long total_ = 0;
    long long shown_ = -1;
};

}  // namespace herd
