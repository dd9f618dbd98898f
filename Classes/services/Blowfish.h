#pragma once
// The Blowfish block cipher (16 rounds, the standard tables and key schedule) on 32-bit halves.
// The saved progress uses it; the block layout and the padding are the progress format's business
// (GameProgress), so this class only turns two words into two words.
//
// Written here rather than taken from libcrypto because OpenSSL 3 deprecates its low-level
// Blowfish calls and its EVP Blowfish lives in the legacy provider, which a player's system may
// not load.

#include <cstddef>
#include <cstdint>

class Blowfish {
public:
    // Keys of any length from 1 byte are used cyclically; an empty key leaves the initial tables
    // (callers refuse empty keys before getting here).
    Blowfish(const unsigned char* key, size_t length);

    void encrypt(uint32_t& left, uint32_t& right) const;
    void decrypt(uint32_t& left, uint32_t& right) const;

private:
    uint32_t f(uint32_t x) const;

    uint32_t _p[18];
    uint32_t _s[4][256];
};
