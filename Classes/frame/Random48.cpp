/*
 * Draws the game's random numbers from one shared 48-bit state: seeding sets it, and a draw that
 * is not scripted steps it before reading it, so equal seeds give equal sequences.
 */
#include "frame/Random48.h"

#include <ctime>

#include "engine/base/Application.h"

Random48& Random48::shared() {
    static Random48 generator;
    return generator;
}

void Random48::seed(uint64_t seed) {
    // Seed 1, for example, gives the state 0x1330E.
    _state = ((seed & 0xFFFFFFFFULL) << 16) | 0x330EULL;
}

uint64_t Random48::seedForLaunch() {
    const engine::LaunchOptions& options = engine::Application::launchOptions();
    const uint64_t value = options.hasSeed ? options.seed : static_cast<uint64_t>(std::time(nullptr));
    shared().seed(value);
    return value;
}

int32_t Random48::nextInt31() {
    if (!_script.empty()) {
        const int32_t value = _script.front();
        _script.pop_front();
        return value;
    }
    advance();
    // Bits 17 to 47 make 31 bits, so no result is negative.
    return static_cast<int32_t>(_state >> 17);
}

double Random48::nextDouble() {
    // Not scripted: nothing in play draws a double.
    advance();
    return static_cast<double>(_state) / static_cast<double>(1ULL << 48);
}
