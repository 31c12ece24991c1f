/*
 * Measures text on the CPU from a table of 96 character advances. Default fills the table once
 * from the font file, and Width then only sums entries, without kerning.
 */
#include "platform/render/TextMetrics.h"

#include <fstream>
#include <vector>

#include <stb_truetype.h>

namespace herd {

namespace {

constexpr float kFallbackAdvance = 0.6f;

}  // namespace

const TextMetrics& TextMetrics::Default() {
    static const TextMetrics metrics = [] {
        TextMetrics m;
        // Filled first, so the early return below still leaves a usable table.
        m.advance_.fill(kFallbackAdvance);
        const std::vector<unsigned char> font = ReadFontFile(HERDLINE_FONT_FILE);
        stbtt_fontinfo info;
        if (font.empty() || !stbtt_InitFont(&info, font.data(), stbtt_GetFontOffsetForIndex(font.data(), 0))) return m;
        // One unit is one line height, as the glyph atlas bakes it.
        const float scale = stbtt_ScaleForPixelHeight(&info, 1.0f);
        // Slots 0 to 94 hold codes 32 to 126; slot 95 holds '?'.
        for (int i = 0; i < 96; ++i) {
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&info, i < 95 ? 32 + i : '?', &advance, &bearing);
            m.advance_[static_cast<std::size_t>(i)] = static_cast<float>(advance) * scale;
        }
        return m;
    }();
    return metrics;
}

std::vector<unsigned char> ReadFontFile(const std::string& file) {
    // Opening at the end makes tellg give the size.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const std::streamoff size = in.tellg();
    if (size <= 0) return {};
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
    return bytes;
}

float TextMetrics::Width(std::string_view text) const {
    float width = 0.0f;
    for (char c : text) {
        const auto code = static_cast<unsigned char>(c);
        // 'A' (65) reads slot 33. Bytes outside 32 to 126 read slot 95, so a two-byte UTF-8
        // character counts as two '?'.
        width += advance_[code >= 32 && code < 127 ? code - 32u : 95u];
    }
    return width;
}

}  // namespace herd
