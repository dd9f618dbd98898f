#pragma once
// The process's one pseudo-random generator: the 48-bit linear congruential generator of the C
// library's drand48 family (x' = 0x5DEECE66D x + 0xB mod 2^48), written here so that a run seeded with
// --seed draws the same numbers on every machine. Seeded once at launch from --seed or the time;
// every random choice of the game (GameUtils::getRandomNumber) draws from it, on the engine's thread.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class Random48 {
public:
    // The process-wide generator.
    static Random48& shared();

    // Seeds as srand48 does: the low 32 bits of `seed` become the high bits of the state, the low
    // 16 bits are 0x330E.
    void seed(uint64_t seed);
    // Seeds the shared generator as the launch handler does: from the front end's --seed when one was
    // given, else from the current time in seconds. Returns the seed used.
    static uint64_t seedForLaunch();

    // The next non-negative 31-bit value (lrand48).
    int32_t nextInt31();
    // The next value in [0, 1) (drand48).
    double nextDouble();

    uint64_t getState() const { return _state; }

    // Tests of the game's random choices script what comes next: nextInt31 hands out these values,
    // in order, before it draws again (the state does not move for them). scriptedLeft() tells how
    // many are still waiting, so a test sees exactly how many draws a rule consumed.
    void script(const std::vector<int32_t>& values) { _script.assign(values.begin(), values.end()); }
    size_t scriptedLeft() const { return _script.size(); }

private:
    static constexpr uint64_t kMultiplier = 0x5DEECE66DULL;
    static constexpr uint64_t kIncrement = 0xBULL;
    static constexpr uint64_t kMask = (1ULL << 48) - 1;

    void advance() { _state = (kMultiplier * _state + kIncrement) & kMask; }

    // Unseeded the C library starts from this state too (srand48(0) gives it as well).
    uint64_t _state = 0x330EULL;
    std::deque<int32_t> _script;
};
