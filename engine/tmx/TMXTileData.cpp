/*
 * Turns the text of a layer's data into raw gids, and refuses it unless it yields exactly the
 * number of tiles the layer needs. decodeTileData picks the route: CSV text is split at commas and
 * each item goes through parseGid, while base64 text is stripped of blanks, decoded, inflated if
 * compressed, and then read four bytes per gid. Flip bits pass through untouched on both routes.
 * Nothing is kept between calls; a failure comes back as false, with decodeTileData and its
 * helpers putting the reason in the error string.
 */
#include "engine/tmx/TMXTileData.h"

#include <zlib.h>

#include <cctype>
#include <cstdlib>
#include <limits>

#include "engine/base/Base64.h"

namespace engine {
namespace tmx {

namespace {

bool isBlank(char c) {
    // The cast matters because isspace is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string trimmed(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Splits at commas and lets parseGid judge each item, so line breaks around numbers are harmless
// but an empty item in the middle is an error. With three tiles expected, "1,2,3," passes, while
// "1,,3" fails at item 2.
bool decodeCSV(const std::string& text, size_t expectedCount, std::vector<uint32_t>& gids,
               std::string& error) {
    gids.clear();
    gids.reserve(expectedCount);
    size_t start = 0;
    // The comparison includes size() because a trailing comma leaves start exactly there; find and
    // substr both accept that position and give the empty last item.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        bool last = comma == std::string::npos;
        std::string token = trimmed(text.substr(start, last ? std::string::npos : comma - start));
        // Some writers end the list with a comma (or the data is empty): an empty last item is no tile.
        if (token.empty() && last) break;
        uint32_t gid = 0;
        if (!parseGid(token, gid)) {
            error = "CSV item " + std::to_string(gids.size() + 1) + " is not a tile id: \"" +
                    token.substr(0, 20) + "\"";
            return false;
        }
        gids.push_back(gid);
        if (gids.size() > expectedCount) break;  // already wrong; no need to read a huge tail
        if (last) break;
        start = comma + 1;
    }
    if (gids.size() != expectedCount) {
        error = "CSV data holds " + std::string(gids.size() > expectedCount ? "more than " : "") +
                std::to_string(gids.size()) + " tiles, the layer needs " + std::to_string(expectedCount);
        return false;
    }
    return true;
}

}  // namespace

bool parseGid(const std::string& text, uint32_t& gid) {
    std::string token = trimmed(text);
    // Ten digits are enough for 4294967295, the largest 32-bit value, and keep the number far
    // inside what strtoull can hold. Leading zeros count towards the ten.
    if (token.empty() || token.size() > 10) return false;
    // strtoull alone would accept a sign or stop quietly at the first stray character, so every
    // character must be a digit before it runs.
    for (char c : token) {
        if (c < '0' || c > '9') return false;
    }
    unsigned long long value = std::strtoull(token.c_str(), nullptr, 10);
    if (value > std::numeric_limits<uint32_t>::max()) return false;
    gid = static_cast<uint32_t>(value);
    return true;
}

bool inflateExactly(const std::vector<unsigned char>& compressed, size_t expectedSize,
                    std::vector<unsigned char>& out, std::string& error) {
    // zlib counts its buffers in uInt, so larger sizes would be cut short by the casts below. The
    // expected size must also stay under the maximum to leave room for the extra byte.
    if (compressed.size() > std::numeric_limits<uInt>::max() ||
        expectedSize >= std::numeric_limits<uInt>::max()) {
        error = "compressed data too large";
        return false;
    }
    z_stream stream{};
    // 15 + 32: the largest window, with the zlib or gzip header recognised from the stream itself.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {
        error = "cannot start the zlib decoder";
        return false;
    }
    // One byte more than needed, so that a stream holding too much shows up as a full buffer.
    out.assign(expectedSize + 1, 0);
    // data() of an empty vector may be null, so zlib is given a real address with a length of
    // zero.
    static unsigned char emptyInput = 0;
    stream.next_in = compressed.empty() ? &emptyInput : const_cast<unsigned char*>(compressed.data());
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    int rc = inflate(&stream, Z_FINISH);
    size_t produced = out.size() - stream.avail_out;
    std::string zlibMessage = stream.msg ? stream.msg : "";
    inflateEnd(&stream);

    // With 16 bytes expected the buffer holds 17. A stream of 17 can still reach its end and is
    // refused here by its size; a longer one runs out of room and lands in the full-buffer case
    // below.
    if (rc == Z_STREAM_END) {
        if (produced != expectedSize) {
            error = "compressed data holds " + std::to_string(produced) + " bytes, the layer needs " +
                    std::to_string(expectedSize);
            return false;
        }
        out.resize(expectedSize);
        return true;
    }
    if (rc == Z_BUF_ERROR && stream.avail_out == 0) {
        error = "compressed data holds more than the layer's " + std::to_string(expectedSize) + " bytes";
    } else if (rc == Z_BUF_ERROR) {
        error = "compressed data is truncated (" + std::to_string(produced) + " of " +
                std::to_string(expectedSize) + " bytes)";
    } else {
        error = "compressed data is corrupt" + (zlibMessage.empty() ? "" : " (" + zlibMessage + ")");
    }
    out.clear();
    return false;
}

bool decodeTileData(const std::string& encoding, const std::string& compression, const std::string& text,
                    size_t expectedCount, std::vector<uint32_t>& gids, std::string& error) {
    gids.clear();
    if (encoding == "csv") {
        if (!compression.empty()) {
            error = "compression \"" + compression + "\" is only read with base64 data";
            return false;
        }
        return decodeCSV(text, expectedCount, gids, error);
    }
    if (encoding != "base64") {
        error = "unknown data encoding \"" + encoding + "\"";
        return false;
    }
    if (!compression.empty() && compression != "zlib" && compression != "gzip") {
        error = "unsupported data compression \"" + compression + "\"";
        return false;
    }

    // Tiled wraps the text in line breaks and indentation; they are not part of the data.
    std::string compact;
    compact.reserve(text.size());
    for (char c : text) {
        if (!isBlank(c)) compact += c;
    }
    std::vector<unsigned char> bytes;
    if (!base64Decode(compact, bytes)) {
        error = "the base64 data is not valid base64";
        return false;
    }
    // Each gid takes four bytes, so a layer of 100 tiles needs 400.
    const size_t expectedBytes = expectedCount * 4;
    if (!compression.empty()) {
        std::vector<unsigned char> inflated;
        if (!inflateExactly(bytes, expectedBytes, inflated, error)) return false;
        bytes.swap(inflated);
    } else if (bytes.size() != expectedBytes) {
        error = "base64 data holds " + std::to_string(bytes.size()) + " bytes, the layer needs " +
                std::to_string(expectedBytes);
        return false;
    }
    gids.resize(expectedCount);
    // Bytes are stored lowest first, and shifting them together gives the same result on any host
    // byte order. For example 05 00 00 80 becomes 0x80000005, tile 5 with the horizontal flip bit
    // set.
    for (size_t i = 0; i < expectedCount; ++i) {
        const unsigned char* b = &bytes[i * 4];
        gids[i] = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                  (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    }
    return true;
}

}  // namespace tmx
}  // namespace engine
