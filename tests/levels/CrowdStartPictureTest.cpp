#include <cmath>

#include <gtest/gtest.h>

#include "support/Pictures.h"
#include "support/RunHerdline.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

namespace fs = std::filesystem;

// The first second of the 1,000-person sample as a player sees it, held against
// the pictures drawn before the physics and crowd bookkeeping was made cheaper
// (tests/levels/pictures): the persons appear where they did and gather into the
// same formation. Compared in cells of 10 x 10 pixels, so a person a pixel off
// passes but a person missing, moved by its own width, or a formation of another
// shape does not.
constexpr int kCell = 10;
constexpr float kCellTolerance = 0.06f;  // mean of |difference| per channel, 0..1
constexpr double kCellsAllowedOff = 0.02;
// The screen's own buttons and level bar sit in the top band and change with the screens'
// work, not the crowd's; the crowd is drawn below it, so only that part is compared.
constexpr int kTopBandPixels = 90;

double CellDifference(const FrameImage& a, const FrameImage& b, int cx, int cy) {
    double sum = 0.0;
    int n = 0;
    for (int y = cy * kCell; y < std::min((cy + 1) * kCell, a.height); ++y)
        for (int x = cx * kCell; x < std::min((cx + 1) * kCell, a.width); ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width) + static_cast<std::size_t>(x)) * 4;
            for (int c = 0; c < 3; ++c) sum += std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) / 255.0;
            n += 3;
        }
    return n ? sum / n : 0.0;
}

// The share of cells whose colours differ beyond the tolerance.
double CellsOff(const FrameImage& a, const FrameImage& b) {
    int off = 0, cells = 0;
    for (int cy = kTopBandPixels / kCell; cy * kCell < a.height; ++cy)
        for (int cx = 0; cx * kCell < a.width; ++cx, ++cells)
            if (CellDifference(a, b, cx, cy) > kCellTolerance) ++off;
    return cells ? static_cast<double>(off) / cells : 1.0;
}

FrameImage Read(const fs::path& file) {
    FrameImage image;
    std::string error;
    EXPECT_TRUE(ReadImage(file, image, error)) << error;
    return image;
}

class CrowdStartPicture : public NeedsHeadlessGL {
protected:
    TempDir dir;
};

TEST_F(CrowdStartPicture, TheFirstSecondOfA1000PersonStartLooksAsBefore) {
    const fs::path pictures = fs::path(HERDLINE_SOURCE_DIR) / "tests/levels/pictures";
    const fs::path scene = AssetsDir() / "scenes/samples/crowd1000.json";
    // Frame 1 is the level's first (frame 0 loads it); the start is pressed on it.
    RunResult run = RunHerdline("sim --scene " + scene.string() + " --start-game-at 1 --screen 270x480 --frames 62" +
                                " --data-dir " + dir.Path().string() + " --screenshot 1=" + (dir.Path() / "0.png").string() +
                                " --screenshot 31=" + (dir.Path() / "30.png").string() +
                                " --screenshot 61=" + (dir.Path() / "60.png").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* frame : {"0", "30", "60"}) {
        SCOPED_TRACE(std::string("frame ") + frame);
        const FrameImage now = Read(dir.Path() / (std::string(frame) + ".png"));
        const FrameImage before = Read(pictures / ("crowd1000_frame" + std::string(frame) + ".png"));
        ASSERT_EQ(now.width, before.width);
        ASSERT_EQ(now.height, before.height);
        EXPECT_LE(CellsOff(now, before), kCellsAllowedOff);
    }
    // The comparison tells frames apart: the crowd gathers between frame 0 and 60.
    EXPECT_GT(CellsOff(Read(pictures / "crowd1000_frame0.png"), Read(pictures / "crowd1000_frame60.png")), 0.1);
}

}  // namespace
}  // namespace herd::test
