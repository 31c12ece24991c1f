/*
 * Turns the drawing and capture options into a RenderOptions, one option per call, and lays the
 * shadow override over the project's settings. A bad value goes to the command line's Fail and
 * leaves its field as it was, so a caller has to look at the failure state and not only at the
 * returned bool. Rules that span several options are checked separately, once all of them have
 * been read.
 */
#include "app/RenderOptions.h"

#include <algorithm>
#include <charconv>

#include "app/CommandLine.h"
#include "platform/log/QuotedText.h"
#include "platform/data/RenderSettings.h"

namespace herd {

// The lines both commands share, after each one's own --size line.
#define HERDLINE_RENDER_HELP_TAIL \
    "  --capture DIR     write every drawn frame to DIR/frame_NNNNNN.png (NNNNNN is the\n" \
    "                    frame number, from 0); DIR is created\n" \
    "  --capture-every K with --capture, write only frames whose number is a multiple of K\n" \
    "  --screenshot FRAME=FILE\n" \
    "                    write frame number FRAME to FILE (PNG); may be repeated\n" \
    "  --shadow-resolution N\n" \
    "                    shadow maps of N x N texels for this run (64 to 8192), or 0\n" \
    "                    for none (persons keep their blob shadows); the default\n" \
    "                    comes from project.json's render.shadows\n" \
    "  --screen WxH, --screenshot-after N FILE\n" \
    "                    older spellings, still read: --screen is --size, and\n" \
    "                    --screenshot-after N FILE is --screenshot N-1=FILE\n"

// Adjacent string literals join into one, which lets the shared lines sit between this command's
// own first and last lines. The macro therefore must not end in a comma or semicolon.
const char* const kSimRenderHelp =
    "  --size WxH        the virtual screen in pixels (default 1080x1920, portrait);\n"
    "                    frames are drawn at this size\n" HERDLINE_RENDER_HELP_TAIL
    "                    Drawing happens only when --capture or --screenshot asks for\n"
    "                    frames; the report then gains \"render\": {drawCalls, triangles},\n"
    "                    each the largest of any frame.\n";

const char* const kPlayRenderHelp =
    "  --size WxH        the window's size in pixels (default 540x960)\n" HERDLINE_RENDER_HELP_TAIL
    "                    With --screenshot, play ends once its last screenshot is written.\n";

#undef HERDLINE_RENDER_HELP_TAIL

namespace {

// The whole text must be a decimal number: from_chars skips no spaces and takes no plus sign, and
// the end check refuses leftovers. "12px", "" and a number too large for long long all give
// nullopt, while "-5" gives -5 and is left to the caller's range check.
std::optional<long long> WholeNumber(const std::string& text) {
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Splits at the first 'x': "540x960" gives 540 and 960, while "540x960x2" leaves "960x2" as the
// height, which WholeNumber refuses.
std::optional<glm::ivec2> ParseSize(CommandLine& cl, const std::string& name) {
    auto text = cl.Value(name);
    if (!text) return std::nullopt;
    std::size_t x = text->find('x');
    auto w = x == std::string::npos ? std::nullopt : WholeNumber(text->substr(0, x));
    auto h = x == std::string::npos ? std::nullopt : WholeNumber(text->substr(x + 1));
    constexpr long long kMin = 16, kMax = 8192;
    if (!w || !h || *w < kMin || *w > kMax || *h < kMin || *h > kMax) {
        cl.Fail(name + " expects WIDTHxHEIGHT, each from 16 to 8192 pixels, got '" + PrintableText(*text, 80) + "'");
        return std::nullopt;
    }
    // Both numbers are at most 8192 here, so narrowing them to int loses nothing.
    return glm::ivec2(static_cast<int>(*w), static_cast<int>(*h));
}

void ParseCapture(const std::string& arg, CommandLine& cl, RenderOptions& o) {
    if (arg == "--capture") {
        if (auto v = cl.Value(arg)) o.captureDir = *v;
    } else if (auto every = cl.Integer(arg, 1, 1'000'000'000)) {
        o.captureEvery = *every;
        // captureEvery is 1 by default, so its value cannot tell whether the option was given. The
        // flag lets CheckRenderOptions refuse even "--capture-every 1" when there is no folder.
        o.captureEveryGiven = true;
    }
}

// 0 turns shadow maps off; otherwise a size the renderer can draw.
void ParseShadowResolution(const std::string& arg, CommandLine& cl, RenderOptions& o) {
    auto text = cl.Value(arg);
    if (!text) return;
    auto n = WholeNumber(*text);
    // Zero is let through on its own, since the lower bound would refuse it.
    if (!n || (*n != 0 && (*n < kMinShadowResolution || *n > kMaxShadowResolution))) {
        cl.Fail(arg + " expects 0 (no shadow maps) or a size from " + std::to_string(kMinShadowResolution) + " to " +
                std::to_string(kMaxShadowResolution) + ", got '" + PrintableText(*text, 80) + "'");
        return;
    }
    o.shadowResolution = static_cast<int>(*n);
}

}  // namespace

// Works on its own copy of the settings. Without the option they come back unchanged; 0 switches
// shadows off but keeps the project's resolution, and 2048 switches them on at that size even
// where the project has them off.
RenderSettings ApplyRenderOptions(RenderSettings settings, const RenderOptions& options) {
    if (options.shadowResolution) {
        settings.shadows.enabled = *options.shadowResolution > 0;
        if (*options.shadowResolution > 0) settings.shadows.resolution = *options.shadowResolution;
    }
    return settings;
}

bool ParseRenderOption(const std::string& arg, CommandLine& cl, RenderOptions& o) {
    if (arg == "--capture" || arg == "--capture-every") {
        ParseCapture(arg, cl, o);
    } else if (arg == "--size" || arg == "--screen") {
        if (auto size = ParseSize(cl, arg)) o.screen = *size;
    } else if (arg == "--shadow-resolution") {
        ParseShadowResolution(arg, cl, o);
    } else if (arg == "--screenshot") {
        auto text = cl.Value(arg);
        // The option was recognised although its value is missing. Returning false would make the
        // caller report an unknown option as well.
        if (!text) return true;
        std::size_t eq = text->find('=');
        auto frame = eq == std::string::npos ? std::nullopt : WholeNumber(text->substr(0, eq));
        // Without '=' the frame is empty, so the test stops before eq + 1 could wrap around. The
        // last part refuses an empty file name; "10=a=b.png" splits at the first '=' and names the
        // file "a=b.png".
        if (!frame || *frame < 0 || eq + 1 >= text->size()) {
            cl.Fail(arg + " expects FRAME=FILE with a frame number from 0, got '" + PrintableText(*text, 80) + "'");
            return true;
        }
        o.screenshots.push_back({*frame, text->substr(eq + 1)});
    } else if (arg == "--screenshot-after") {
        auto frames = cl.Integer(arg, 1, 100'000'000);
        if (!frames) return true;
        auto file = cl.Value(arg);
        if (!file) return true;
        // This spelling counts frames from 1, so N = 1 means frame 0. The minimum of 1 keeps the
        // result from going negative.
        o.screenshots.push_back({*frames - 1, *file});
    } else {
        return false;
    }
    return true;
}

std::optional<long long> LastScreenshotFrame(const RenderOptions& o) {
    std::optional<long long> last;
    // Requests stay in command-line order, so the last one need not be the highest: frames 30 and
    // 5 give 30.
    for (const ScreenshotRequest& shot : o.screenshots) last = last ? std::max(*last, shot.frame) : shot.frame;
    return last;
}

void CheckRenderOptions(CommandLine& cl, const RenderOptions& o) {
    if (o.captureEveryGiven && !o.captureDir) cl.Fail("--capture-every needs --capture DIR");
}

}  // namespace herd
