#pragma once
// Decoding of a tile layer's <data> text into global tile ids, for every encoding Tiled writes
// (CSV, base64 plain, base64 with zlib or gzip). The XML <tile gid> form is read by the parser.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
namespace tmx {

// Tiled keeps a tile's flips in the top bits of its global id; the low bits name the tile.
constexpr uint32_t kFlippedHorizontally = 0x80000000u;
constexpr uint32_t kFlippedVertically = 0x40000000u;
constexpr uint32_t kFlippedDiagonally = 0x20000000u;
constexpr uint32_t kRotatedHexagonal120 = 0x10000000u;
constexpr uint32_t kFlagsMask = 0xF0000000u;
constexpr uint32_t kGidMask = 0x0FFFFFFFu;

inline uint32_t stripFlags(uint32_t gid) {
    return gid & kGidMask;
}

// Reads one unsigned 32-bit decimal number (surrounding blanks allowed); false on anything else.
bool parseGid(const std::string& text, uint32_t& gid);

// Decodes `text` (the content of <data>) into exactly `expectedCount` raw gids, flip bits kept.
// `encoding` is "csv" or "base64"; `compression` is "" or, with base64, "zlib" or "gzip". On failure
// returns false and says why in `error` (the data is then unusable: the caller refuses the layer).
bool decodeTileData(const std::string& encoding, const std::string& compression, const std::string& text,
                    size_t expectedCount, std::vector<uint32_t>& gids, std::string& error);

// Inflates a zlib or gzip stream (the header is detected) that must hold exactly `expectedSize` bytes.
bool inflateExactly(const std::vector<unsigned char>& compressed, size_t expectedSize,
                    std::vector<unsigned char>& out, std::string& error);

}  // namespace tmx
}  // namespace engine
