// The page's address as outside input: every option it knows, and one line for a bad value.
#include <gtest/gtest.h>

#include "app/PageOptions.h"

namespace herd {
namespace {

// Covers decoding (%2F becomes a slash), the joining of the scene to the assets folder, and
// unknown keys such as utm_source, which are passed over without an error. What makes a designer's
// run is that an option is given, not its value: start-game-at=0 and measure=0 count too.
TEST(PageOptionsTest, ReadsTheOptionsOfTheAddress) {
    std::string error;
    auto o = ParsePageQuery("?scene=scenes%2Fsamples/crowd300.json&fps=60&start-game-at=60&measure=120&frames=720&utm_source=x",
                            "/assets", error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->start.sceneFile, "/assets/scenes/samples/crowd300.json");
    EXPECT_EQ(o->fps, 60);
    EXPECT_EQ(o->startGameAt, 60);
    EXPECT_EQ(o->measureFrom, 120);
    EXPECT_EQ(o->frames, 720);
    EXPECT_FALSE(o->autoplaySeed);
    EXPECT_TRUE(o->IsDesignerRun());

    // The player's page and the autoplayer's keep the player's save.
    for (const char* query : {"", "?", "?autoplay=7", "?fbclid=abc&x"}) {
        // An empty query, a lone question mark and a key without a value all have to parse.
        auto player = ParsePageQuery(query, "/assets", error);
        ASSERT_TRUE(player) << query << ": " << error;
        EXPECT_FALSE(player->IsDesignerRun()) << query;
    }
    // The result can be dereferenced directly because the loop above has already required this
    // query to parse.
    EXPECT_EQ(ParsePageQuery("?autoplay=7", "/assets", error)->autoplaySeed, 7);
    // Each option alone makes a designer's run.
    for (const char* query : {"?level=2", "?scene=a.json", "?fps=30", "?start-game-at=0", "?frames=1", "?measure=0"})
        EXPECT_TRUE(ParsePageQuery(query, "/assets", error)->IsDesignerRun()) << query;
}

TEST(PageOptionsTest, ABadValueIsOneLineNamingTheOption) {
    struct Case {
        const char* query;
        const char* names;  // in the line
    };
    // Numbers must be plain whole digits, so 60.5 and 1e3 are refused, as is a value too large
    // such as 99999999999. The scene cases show that the path is judged after decoding: %2Fdata is
    // refused as an absolute path. In the last case %0a decodes to a newline, which must not reach
    // the message.
    const Case cases[] = {
        {"?level=0", "level expects a whole number from 1"},
        {"?level=two", "got \"two\""},
        {"?fps=0", "fps expects a whole number from 1 to 1000"},
        {"?fps=60.5", "fps expects"},
        {"?frames=-1", "frames expects"},
        {"?start-game-at=", "start-game-at expects"},
        {"?measure=1e3", "measure expects"},
        {"?autoplay=99999999999", "autoplay expects"},
        {"?scene=../../data/settings.json", "scene expects a file inside the game's assets"},
        {"?scene=%2Fdata%2Fsettings.json", "scene expects a file inside"},
        {"?scene=", "scene expects"},
        {"?level=1&scene=a.json", "give level or scene, not both"},
        {"?level=%0a1", "level expects"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParsePageQuery(c.query, "/assets", error)) << c.query;
        EXPECT_NE(error.find("the page's address: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.names), std::string::npos) << c.query << " -> " << error;
        // A value from the address may be quoted in the error, so this keeps it from splitting the
        // line.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace herd
