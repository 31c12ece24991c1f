#pragma once

namespace herd {

// What one frame cost the GPU interface: every draw call issued, and the
// triangles they drew (instances included).
struct RenderStats {
    int drawCalls = 0;
    long long triangles = 0;
};

}  // namespace herd
