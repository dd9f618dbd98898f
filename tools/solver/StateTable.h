#pragma once
// The states the runs of a search have reached, shared by all its processes. A run that reaches, on
// the same frame, a play state (the trace's hash) that another run with no more moves than it has
// already reached would play on exactly as that one does, so it stops there; its branches up to that
// frame are still tried. An open-addressed table over shared memory, filled with compare-and-swap;
// when the places a state may take are full, it is not kept (and nobody stops on it).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "GameRun.h"

namespace solver {

class StateTable {
public:
    struct Slot {
        std::atomic<uint64_t> key;    // 0: empty
        std::atomic<uint64_t> owner;  // 0 while being written; else 1 << 63 | run << 8 | moves
    };
    static_assert(std::atomic<uint64_t>::is_always_lock_free, "the table is shared between processes");

    // The bytes a table of `slots` places needs (a power of two).
    static size_t bytesFor(size_t slots) { return slots * sizeof(Slot); }
    // Over `memory`, zero-filled, of bytesFor(slots) bytes.
    StateTable(void* memory, size_t slots) : _slots(static_cast<Slot*>(memory)), _mask(slots - 1) {}

    // Keeps the state of `frame` as run `run`'s, made with `moves` moves, unless it is kept already;
    // true when another run with no more moves reached it first.
    bool metBefore(uint64_t hash, long frame, uint32_t run, int moves);

    // How many places a state may take, from its own on.
    static constexpr int PROBES = 32;

private:
    Slot* _slots;
    size_t _mask;
};

// A run's name in the table: made from its moves.
uint32_t runName(const std::vector<Move>& moves);

}  // namespace solver
