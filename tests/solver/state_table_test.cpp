// The table of states the runs of a search have reached: a run stops only on a state another run
// with no more moves reached first on the same frame, never on its own, and a full neighbourhood
// keeps nothing rather than stopping anyone.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "StateTable.h"

namespace {

struct FreeMemory {
    void operator()(void* p) const { std::free(p); }
};

class StateTableTest : public ::testing::Test {
protected:
    explicit StateTableTest(size_t slots = 1024)
        : _memory(std::calloc(1, solver::StateTable::bytesFor(slots))), _table(_memory.get(), slots) {}
    std::unique_ptr<void, FreeMemory> _memory;
    solver::StateTable _table;
};

TEST_F(StateTableTest, ARunStopsOnlyWhereAnotherWithNoMoreMovesHasBeen) {
    // The first run to reach a state: run 7 with 2 moves, state 0xabc on frame 100.
    ASSERT_FALSE(_table.metBefore(0xabc, 100, 7, 2));
    struct Row {
        const char* name;
        uint64_t hash;
        long frame;
        uint32_t run;
        int moves;
        bool stops;
    };
    const std::vector<Row> rows = {
        {"the same run again (its own line replayed)", 0xabc, 100, 7, 2, false},
        {"another run with as many moves", 0xabc, 100, 8, 2, true},
        {"another run with more moves", 0xabc, 100, 9, 3, true},
        {"another run with fewer moves: its future has more to try", 0xabc, 100, 10, 1, false},
        {"the same state on another frame", 0xabc, 110, 11, 2, false},
        {"another state on the same frame", 0xabd, 100, 12, 2, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(_table.metBefore(row.hash, row.frame, row.run, row.moves), row.stops);
    }
    // The first comer keeps the state: the run with fewer moves above did not take it over.
    EXPECT_TRUE(_table.metBefore(0xabc, 100, 13, 2));
    EXPECT_FALSE(_table.metBefore(0xabc, 100, 7, 2));
}

class SmallStateTableTest : public StateTableTest {
protected:
    SmallStateTableTest() : StateTableTest(solver::StateTable::PROBES) {}
};

TEST_F(SmallStateTableTest, AFullTableKeepsNoMoreStatesAndStopsNobodyOnThem) {
    // As many states as places: every place taken.
    for (uint64_t state = 1; state <= static_cast<uint64_t>(solver::StateTable::PROBES); ++state)
        EXPECT_FALSE(_table.metBefore(state, 5, 1, 2)) << state;
    EXPECT_FALSE(_table.metBefore(0xfeed, 5, 1, 2));
    EXPECT_FALSE(_table.metBefore(0xfeed, 5, 2, 2)) << "a state that found no place was not kept";
    EXPECT_TRUE(_table.metBefore(3, 5, 2, 2)) << "the states kept are still found";
}

TEST(RunName, DiffersWithAnyPartOfAnyMove) {
    const std::vector<solver::Move> moves = {{1, true, 1, 3}, {619, true, 1, 3}};
    const uint32_t name = solver::runName(moves);
    EXPECT_EQ(name, solver::runName(moves));
    for (size_t part = 0; part < 4; ++part) {
        std::vector<solver::Move> other = moves;
        solver::Move& m = other.back();
        if (part == 0) m.frame += 1;
        if (part == 1) m.swap = false;
        if (part == 2) m.a = 2;
        if (part == 3) m.b = 4;
        EXPECT_NE(solver::runName(other), name) << part;
    }
    EXPECT_NE(solver::runName({moves.front()}), name);
}

}  // namespace
