/*
 * Expands a key into the P-array and four S-boxes, which the constructor fills once and encrypt
 * and decrypt then only read. Both work in place on two halves, decrypt taking the P-entries in
 * the opposite order.
 */
#include "services/Blowfish.h"

#include <cstring>

#include "services/BlowfishTables.h"

Blowfish::Blowfish(const unsigned char* key, size_t length) {
    std::memcpy(_p, blowfish::kInitialP, sizeof(_p));
    std::memcpy(_s, blowfish::kInitialS, sizeof(_s));
    // Returns before the modulo below, which is undefined for a zero length.
    if (length == 0) return;

    // The key bytes, taken cyclically as big-endian words, are mixed into the P-array...
    size_t at = 0;
    // Key bytes 01 02 03 give the words 0x01020301, 0x02030102 and so on.
    for (uint32_t& entry : _p) {
        uint32_t word = 0;
        for (int i = 0; i < 4; ++i) {
            word = (word << 8) | key[at];
            at = (at + 1) % length;
        }
        entry ^= word;
    }
    // ...and then the cipher, run on its own output from the zero block, replaces every entry.
    uint32_t left = 0;
    uint32_t right = 0;
    // left and right carry over between pairs and into the S-box loop, so each step depends on all
    // entries replaced before it; the order is fixed.
    for (int i = 0; i < 18; i += 2) {
        encrypt(left, right);
        _p[i] = left;
        _p[i + 1] = right;
    }
    for (auto& box : _s) {
        for (int i = 0; i < 256; i += 2) {
            encrypt(left, right);
            box[i] = left;
            box[i + 1] = right;
        }
    }
}

uint32_t Blowfish::f(uint32_t x) const {
    return ((_s[0][x >> 24] + _s[1][(x >> 16) & 0xFF]) ^ _s[2][(x >> 8) & 0xFF]) + _s[3][x & 0xFF];
}

void Blowfish::encrypt(uint32_t& left, uint32_t& right) const {
    uint32_t l = left;
    uint32_t r = right;
    for (int round = 0; round < 16; round += 2) {
        l ^= _p[round];
        r ^= f(l);
        r ^= _p[round + 1];
        l ^= f(r);
    }
    l ^= _p[16];
    r ^= _p[17];
    // The halves leave crossed, so decrypt can start by removing _p[17] from the left one.
    left = r;
    right = l;
}

void Blowfish::decrypt(uint32_t& left, uint32_t& right) const {
    uint32_t l = left;
    uint32_t r = right;
    for (int round = 17; round > 1; round -= 2) {
        l ^= _p[round];
        r ^= f(l);
        r ^= _p[round - 1];
        l ^= f(r);
    }
    l ^= _p[1];
    r ^= _p[0];
    left = r;
    right = l;
}
