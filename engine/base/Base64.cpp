/*
 * Converts between bytes and Base64 text, three bytes to four characters at a time, by packing
 * each group into a 24-bit number and cutting it into 6-bit or 8-bit pieces. The malloc variant of
 * the decoder wraps the vector one, so both accept the same text.
 */
#include "engine/base/Base64.h"

#include <cstdlib>
#include <cstring>

namespace engine {

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int decodeChar(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
}  // namespace

std::string base64Encode(const unsigned char* data, size_t length) {
    std::string out;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((length + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < length; i += 3) {
        unsigned v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One or two bytes are left over. The single byte 77 gives the indices 19 and 16, so the text
    // is "TQ==".
    if (i < length) {
        unsigned v = data[i] << 16;
        if (i + 1 < length) v |= data[i + 1] << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += (i + 1 < length) ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Empty text succeeds with no bytes. On false, out may already hold the groups decoded before the
// bad one.
bool base64Decode(const std::string& text, std::vector<unsigned char>& out) {
    out.clear();
    size_t n = text.size();
    if (n % 4 != 0) return false;
    out.reserve(n / 4 * 3);
    for (size_t i = 0; i < n; i += 4) {
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            unsigned char c = static_cast<unsigned char>(text[i + k]);
            if (c == '=') {
                // Padding only in the last group, in its last one or two places.
                if (i + 4 != n || k < 2) return false;
                // Padding counts as zero bits so the packing below still works; pad then tells how
                // many of the three bytes to leave out.
                v[k] = 0;
                ++pad;
            } else {
                // A character after "=" is refused, as in "AB=C".
                if (pad > 0) return false;
                v[k] = decodeChar(c);
                if (v[k] < 0) return false;
            }
        }
        unsigned bits = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
        out.push_back(static_cast<unsigned char>((bits >> 16) & 255));
        if (pad < 2) out.push_back(static_cast<unsigned char>((bits >> 8) & 255));
        if (pad < 1) out.push_back(static_cast<unsigned char>(bits & 255));
    }
    return true;
}

int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out) {
    *out = nullptr;
    std::vector<unsigned char> bytes;
    // Valid text that decodes to no bytes ends here too, so a result of 0 always comes with a null
    // pointer.
    if (!in || !base64Decode(std::string(reinterpret_cast<const char*>(in), inLength), bytes) ||
        bytes.empty())
        return 0;
    *out = static_cast<unsigned char*>(std::malloc(bytes.size()));
    if (!*out) return 0;
    std::memcpy(*out, bytes.data(), bytes.size());
    return static_cast<int>(bytes.size());
}

}  // namespace engine
