/*
 * Bakes the printable ASCII characters of one font into a single distance-field texture and turns
 * strings into textured quads. Load must succeed first, with a GL context current: it fills the
 * glyph table, the baseline shift and the solid block's position that the other methods read.
 * Layout and Width both go through GlyphOf, so a measured width agrees with the laid-out one.
 */
#include "platform/render/gl/GlyphAtlas.h"

#include <algorithm>
#include <cstdint>

#include <stb_truetype.h>

#include "platform/render/TextMetrics.h"

namespace herd::gl {

namespace {

constexpr float kBakeHeight = 56.0f;  // pixels per line in the atlas
constexpr int kPadding = 6;           // distance field reach around each glyph
constexpr unsigned char kOnEdge = 128;
// Value lost per pixel of distance: 128 / 6 is about 21.3, so the field falls from 128 on the
// outline to 0 six pixels outside, right at the padding's end.
constexpr float kDistanceScale = 128.0f / kPadding;
constexpr int kAtlasSize = 1024;
constexpr int kSolidSize = 4;

}  // namespace

bool GlyphAtlas::Load(const std::string& fontFile, std::string& error) {
    const std::vector<unsigned char> font = ReadFontFile(fontFile);
    stbtt_fontinfo info;
    if (font.empty() || !stbtt_InitFont(&info, font.data(), stbtt_GetFontOffsetForIndex(font.data(), 0))) {
        error = "RENDER: " + fontFile + ": cannot read the font (install fonts-dejavu-core)";
        return false;
    }
    float scale = stbtt_ScaleForPixelHeight(&info, kBakeHeight);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // Centre the line box (ascent to descent) on the origin.
    baselineShift_ = -0.5f * (ascent + descent) * scale / kBakeHeight;

    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
    for (int y = 0; y < kSolidSize; ++y)
        for (int x = 0; x < kSolidSize; ++x) pixels[static_cast<std::size_t>(y) * kAtlasSize + x] = 255;
    // The block's centre, (2, 2) / 1024, lies two texels from its borders, so linear filtering
    // there reads just 255.
    solidUv_ = glm::vec2(kSolidSize * 0.5f) / static_cast<float>(kAtlasSize);

    // Shelves left to right, top to bottom.
    int penX = kSolidSize + 1, penY = 0, shelf = kSolidSize;
    for (int i = 0; i < 96; ++i) {
        // Slots 0 to 94 hold codes 32 to 126, and slot 95 holds '?' again as the fallback GlyphOf
        // picks.
        int codepoint = i < 95 ? 32 + i : '?';
        Glyph& g = glyphs_[static_cast<std::size_t>(i)];
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, codepoint, &advance, &bearing);
        g.advance = advance * scale / kBakeHeight;
        int w = 0, h = 0, xoff = 0, yoff = 0;
        unsigned char* sdf =
            stbtt_GetCodepointSDF(&info, scale, codepoint, kPadding, kOnEdge, kDistanceScale, &w, &h, &xoff, &yoff);
        // The advance is already stored, so a skipped glyph still moves the pen in Layout.
        if (!sdf) continue;  // a blank glyph such as the space
        if (penX + w + 1 > kAtlasSize) {
            penX = 0;
            penY += shelf + 1;
            shelf = 0;
        }
        if (penY + h > kAtlasSize) {
            stbtt_FreeSDF(sdf, nullptr);
            break;
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels[static_cast<std::size_t>(penY + y) * kAtlasSize + penX + x] = sdf[y * w + x];
        stbtt_FreeSDF(sdf, nullptr);
        // The atlas's row 0 is uploaded as the bottom row: v grows downwards in glyph space.
        g.uvMin = glm::vec2(penX, penY + h) / static_cast<float>(kAtlasSize);
        g.uvMax = glm::vec2(penX + w, penY) / static_cast<float>(kAtlasSize);
        // yoff runs down from the baseline to the bitmap's top, so with yoff -40 and h 46 the
        // quad's bottom is at -6 pixels, or -6 / 56 line heights.
        g.offset = glm::vec2(xoff, -(yoff + h)) / kBakeHeight;
        g.size = glm::vec2(w, h) / kBakeHeight;
        penX += w + 1;
        shelf = std::max(shelf, h);
    }

    texture_ = MakeTexture();
    glBindTexture(GL_TEXTURE_2D, texture_.Id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

const GlyphAtlas::Glyph& GlyphAtlas::GlyphOf(char c) const {
    // Through unsigned char, bytes above 127 can't turn negative; 'A' (65) gives slot 33, while a
    // tab gives slot 95.
    auto code = static_cast<unsigned char>(c);
    return glyphs_[code >= 32 && code < 127 ? code - 32u : 95u];
}

float GlyphAtlas::Width(std::string_view text) const {
    float width = 0.0f;
    for (char c : text) width += GlyphOf(c).advance;
    return width;
}

void GlyphAtlas::Layout(std::string_view text, std::vector<GlyphQuad>& out) const {
    // Starts half a width left of zero, so that the line is centred; quads are appended to out.
    float x = -0.5f * Width(text);
    for (char c : text) {
        const Glyph& g = GlyphOf(c);
        if (g.size.x > 0.0f) {
            glm::vec2 min(x + g.offset.x, baselineShift_ + g.offset.y);
            out.push_back({min, min + g.size, g.uvMin, g.uvMax});
        }
        x += g.advance;
    }
}

}  // namespace herd::gl
