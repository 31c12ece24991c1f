#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace herd {

// The widths of the game's font, without a GPU: what a laid-out line of text spans,
// in line heights, as the renderer lays it out. Layout code (labels that keep clear
// of each other) and tests measure with it.
class TextMetrics {
public:
    // The font the renderer draws with, read once; an unreadable font measures every
    // character at a typical bold digit's width.
    static const TextMetrics& Default();

    float Width(std::string_view text) const;

private:
    std::array<float, 96> advance_{};  // ' ' .. '~', then the fallback '?'
};

// A font file's bytes in one read (empty when it cannot be read): the level's first frame
// measures labels, and reading the font a character at a time cost it about 3 ms.
std::vector<unsigned char> ReadFontFile(const std::string& file);

}  // namespace herd
