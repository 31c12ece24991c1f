/*
 * Checks how the render settings are read from JSON, first from parsed values and then through a
 * whole project file. The reader fills a settings object that already holds values and returns a
 * problem line, empty on success. Keys left out keep what the object held, and a refused value
 * changes nothing. Project loading passes such a problem on with the file's path in front.
 */
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/data/RenderSettings.h"
#include "platform/data/Project.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

using nlohmann::json;

TEST(RenderSettingsTest, KeysLeftOutKeepTheirDefaultsAndGivenOnesAreRead) {
    RenderSettings s;
    // An empty string means success, so a failure here prints the problem line itself.
    ASSERT_EQ(ReadRenderSettings(json::parse(R"({"outline": {"width": 3, "color": [1, 0, 0, 0.5]},
        "depthNormals": false, "shadows": {"enabled": true, "resolution": 2048}})"), s), "");
    EXPECT_FLOAT_EQ(s.outline.width, 3);
    EXPECT_FLOAT_EQ(s.outline.color.a, 0.5f);
    EXPECT_TRUE(s.outline.enabled) << "left out: the default";
    // Compared with a fresh object rather than a literal, so the test holds when the default is
    // changed.
    EXPECT_FLOAT_EQ(s.outline.depthThreshold, RenderSettings{}.outline.depthThreshold);
    EXPECT_FALSE(s.depthNormals);
    EXPECT_TRUE(s.ShadowMapsOn());
    EXPECT_EQ(s.shadows.resolution, 2048);
    EXPECT_FLOAT_EQ(s.shadows.distance, RenderSettings{}.shadows.distance);
}

TEST(RenderSettingsTest, ABadValueIsOneLineNamingItsKeyAndChangesNothing) {
    // Type is checked before range: 1e9 is a floating-point number to the JSON parser, so it is
    // refused as not whole, though it is also too large. 18446744073709551615 is the largest
    // unsigned 64-bit value, and must be refused by the range and not wrap into it.
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {R"([1])", "render: expected an object"},
        {R"({"outlines": {}})", "render.outlines: unknown key (outline, depthNormals, shadows)"},
        {R"({"outline": {"width": -1}})", "render.outline.width: must be 0 to 32, got -1"},
        {R"({"outline": {"width": "wide"}})", "render.outline.width: expected a number"},
        {R"({"outline": {"color": [2, 0, 0, 1]}})", "render.outline.color: each channel must be 0 to 1"},
        {R"({"outline": {"depthThreshold": 0}})", "render.outline.depthThreshold: must be 0.001 to 10, got 0"},
        {R"({"outline": {"enabled": 1}})", "render.outline.enabled: expected true or false"},
        {R"({"depthNormals": "yes"})", "render.depthNormals: expected true or false"},
        {R"({"shadows": {"resolution": 1e9}})", "render.shadows.resolution: expected a whole number"},
        {R"({"shadows": {"resolution": 32}})", "render.shadows.resolution: must be 64 to 8192, got 32"},
        {R"({"shadows": {"resolution": 18446744073709551615}})", "render.shadows.resolution: must be 64 to 8192"},
        {R"({"shadows": {"distance": 0}})", "render.shadows.distance: must be 1 to 1000, got 0"},
        {R"({"shadows": [true]})", "render.shadows: expected an object"},
    };
    for (const auto& c : cases) {
        RenderSettings s;
        // Set before the read, so that a reader which stored first and checked afterwards would be
        // caught: the row with width -1 would leave -1 here instead of 5.
        s.outline.width = 5;
        std::string problem = ReadRenderSettings(json::parse(c.text), s);
        // Only the start is compared, because a message may go on to quote the value it got.
        EXPECT_TRUE(problem.starts_with(c.line)) << c.text << " gave: " << problem;
        EXPECT_EQ(problem.find('\n'), std::string::npos);
        EXPECT_FLOAT_EQ(s.outline.width, 5) << c.text << ": a refused value leaves the settings as they were";
    }
}

TEST(RenderSettingsTest, TheProjectFileNamesItselfAndTheKeyOfABadRenderValue) {
    TempDir dir;
    const auto file = dir.Path() / "project.json";
    std::ofstream(file) << R"({"render": {"shadows": {"enabled": "on"}}, "scenes": []})";
    std::string error;
    EXPECT_FALSE(Project::Load(file, error));
    EXPECT_EQ(error, file.string() + ": render.shadows.enabled: expected true or false, got \"on\"");

    // Opening the stream again empties the file, so the second load sees only this text.
    std::ofstream(file) << R"({"scenes": []})";
    auto project = Project::Load(file, error);
    // Stops the test on failure, since the lines below dereference the project.
    ASSERT_TRUE(project) << error;
    EXPECT_FALSE(project->Render().ShadowMapsOn()) << "without a render key: blob shadows only";
    EXPECT_TRUE(project->Render().outline.enabled);
}

}  // namespace
}  // namespace herd::test
