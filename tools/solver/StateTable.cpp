#include "StateTable.h"

namespace solver {

namespace {
uint64_t mixed(uint64_t x) {
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDULL;
    x ^= x >> 33;
    x *= 0xC4CEB9FE1A85EC53ULL;
    return x ^ (x >> 33);
}
}  // namespace

bool StateTable::metBefore(uint64_t hash, long frame, uint32_t run, int moves) {
    uint64_t key = mixed(hash ^ mixed(static_cast<uint64_t>(frame) + 0x9E3779B97F4A7C15ULL));
    if (key == 0) key = 1;
    const uint64_t mine = (uint64_t(1) << 63) | (uint64_t(run) << 8) | static_cast<uint64_t>(moves & 0xFF);
    for (int probe = 0; probe < PROBES; ++probe) {
        Slot& slot = _slots[(key + static_cast<uint64_t>(probe)) & _mask];
        uint64_t found = slot.key.load(std::memory_order_acquire);
        if (found == 0) {
            uint64_t empty = 0;
            if (slot.key.compare_exchange_strong(empty, key, std::memory_order_acq_rel)) {
                slot.owner.store(mine, std::memory_order_release);
                return false;
            }
            found = empty;  // another run took the place just now
        }
        if (found != key) continue;
        const uint64_t owner = slot.owner.load(std::memory_order_acquire);
        if (owner == 0) return false;  // being written just now
        const uint32_t other = static_cast<uint32_t>(owner >> 8);
        const int otherMoves = static_cast<int>(owner & 0xFF);
        return other != run && otherMoves <= moves;
    }
    return false;
}

uint32_t runName(const std::vector<Move>& moves) {
    uint64_t h = 1469598103934665603ULL;
    for (const Move& m : moves) {
        for (long v : {m.frame, static_cast<long>(m.swap), static_cast<long>(m.a), static_cast<long>(m.b)}) {
            h ^= static_cast<uint64_t>(v);
            h *= 1099511628211ULL;
        }
    }
    return static_cast<uint32_t>(h ^ (h >> 32));
}

}  // namespace solver
