#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/gl/GlObjects.h"

namespace herd::gl {

// A quad of text: corners in line-height units (x right, y up, baseline-relative
// origin given by the layout) and its place in the atlas.
struct GlyphQuad {
    glm::vec2 min, max;
    glm::vec2 uvMin, uvMax;
};

// Printable ASCII of one font as signed distance fields (from stb_truetype) in
// one single-channel texture, plus a solid block for filled rectangles.
class GlyphAtlas {
public:
    // Reads and bakes the font; false with `error` naming the file when it cannot.
    bool Load(const std::string& fontFile, std::string& error);

    // Lays a line out centred on (0, 0): one unit is one line height. Characters
    // outside printable ASCII show as '?'.
    void Layout(std::string_view text, std::vector<GlyphQuad>& out) const;
    // Width of a laid-out line, in line heights.
    float Width(std::string_view text) const;
    // Texture coordinates of a texel that is inside everywhere (for rectangles).
    glm::vec2 SolidUv() const { return solidUv_; }
    GLuint TextureId() const { return texture_.Id(); }

private:
    struct Glyph {
        glm::vec2 offset{0.0f}, size{0.0f};  // line heights, y up from the baseline
        glm::vec2 uvMin{0.0f}, uvMax{0.0f};
        float advance = 0.0f;
    };
    const Glyph& GlyphOf(char c) const;

    std::array<Glyph, 96> glyphs_{};  // ' ' .. '~', then the fallback
    Texture texture_;
    glm::vec2 solidUv_{0.0f};
    float baselineShift_ = 0.0f;  // from the line's middle to the baseline
};

}  // namespace herd::gl
