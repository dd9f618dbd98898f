// The level solver's search and its timing of a solution, against the game itself: what it reports
// must be what a fresh run of the game does with the same moves.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameRun.h"
#include "Search.h"
#include "engine/base/Log.h"

namespace {

class SearchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::setLogSink([](const std::string&) {});
        _files = std::make_unique<solver::ScratchFiles>(QUORRIDOR_RESOURCES_DIR);
        ASSERT_EQ(_files->error(), "");
    }
    static void TearDownTestSuite() {
        engine::setLogSink(nullptr);
        _files.reset();
    }

    // How a fresh run of the game ends with these moves: "won", "lost" or "" (still playing).
    static std::string play(int level, const std::vector<solver::Move>& moves) {
        solver::Level l;
        l.level = level;
        solver::GameRun game(l);
        EXPECT_TRUE(game.ok());
        EXPECT_TRUE(game.addMoves(moves));
        while (game.frame() < 3600 && game.outcome().empty())
            game.step();
        return game.outcome();
    }

    static solver::Move swap(long frame, int a, int b) { return {frame, true, a, b}; }

    static std::unique_ptr<solver::ScratchFiles> _files;
};

std::unique_ptr<solver::ScratchFiles> SearchTest::_files;

TEST_F(SearchTest, AFoundSolutionWinsInAFreshRunAndTheLevelUntouchedEndsAsReported) {
    struct Row {
        int level;
        size_t moves;
        const char* untouched;
    };
    for (const Row& row : {Row{1, 1, "lost"}, Row{57, 1, "lost"}}) {
        SCOPED_TRACE(row.level);
        solver::SearchOptions o;
        o.level.level = row.level;
        o.jobs = 3;
        o.maxSeconds = 120;
        const solver::SearchResult r = solver::search(o);
        ASSERT_TRUE(r.found);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.crashed, 0);
        ASSERT_EQ(r.moves.size(), row.moves);
        EXPECT_EQ(play(row.level, r.moves), "won");
        // Every win it kept has as many moves, and wins too.
        ASSERT_FALSE(r.wins.empty());
        for (const auto& win : r.wins) {
            EXPECT_EQ(win.size(), row.moves);
            EXPECT_EQ(play(row.level, win), "won");
        }
        EXPECT_EQ(r.baseOutcome, row.untouched);
        EXPECT_EQ(play(row.level, {}), row.untouched);
        EXPECT_GT(r.baseEnd, 0);
        EXPECT_GT(r.states, 0);
        EXPECT_GT(r.frames, r.states);
        // Some swaps were possible when the finger went down and not when it was lifted (the running
        // man walked into a room meanwhile): those runs end at the drop, counted as refused.
        EXPECT_GT(r.refused, 0);
        EXPECT_LT(r.refused, r.states);
    }
}

TEST_F(SearchTest, OneRunAtATimeFindsTheSameWinsEveryTime) {
    solver::SearchOptions o;
    o.level.level = 38;
    o.jobs = 1;
    o.wins = 3;
    o.maxSeconds = 300;
    const solver::SearchResult first = solver::search(o);
    const solver::SearchResult second = solver::search(o);
    ASSERT_TRUE(first.found);
    ASSERT_TRUE(second.found);
    ASSERT_EQ(first.wins.size(), 3u);
    ASSERT_EQ(second.wins.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(solver::replayText(38, first.wins[i]), solver::replayText(38, second.wins[i])) << i;
    EXPECT_EQ(solver::replayText(38, first.moves), solver::replayText(38, first.wins[0]));
}

TEST_F(SearchTest, ASearchWithoutTheTimeToFinishSaysSo) {
    solver::SearchOptions o;
    o.level.level = 114;
    o.jobs = 2;
    o.maxSeconds = 0.2;
    const solver::SearchResult r = solver::search(o);
    EXPECT_FALSE(r.found);
    EXPECT_TRUE(r.timedOut);
    EXPECT_TRUE(r.moves.empty());
}

TEST_F(SearchTest, OneMoveIsNotEnoughForLevel114AndEveryOneMoveRunEnds) {
    solver::SearchOptions o;
    o.level.level = 114;
    o.jobs = 3;
    o.depth = 1;
    o.maxSeconds = 120;
    const solver::SearchResult r = solver::search(o);
    EXPECT_FALSE(r.found);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.depthCovered, 1);
    EXPECT_EQ(r.baseOutcome, "lost");
    EXPECT_EQ(r.baseEnd, 240);
    EXPECT_EQ(r.crashed, 0);
}

// A move's window is the run of start frames that still win with the other moves kept: the frames
// just outside it lose (or fall outside what was looked at), the ends of it win.
TEST_F(SearchTest, AMovesWindowAgreesWithFreshRunsAtItsEnds) {
    struct Row {
        int level;
        std::vector<solver::Move> moves;
    };
    const std::vector<Row> rows = {
        // The running man walks into room 0 soon after the start: a later swap of it is refused.
        {1, {swap(1, 0, 2)}},
        {1, {swap(121, 1, 2)}},
        // The fire moves on at 4 s: the second swap must have both its rooms sliding then.
        {114, {swap(121, 1, 5), swap(222, 1, 5), swap(773, 1, 5)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(solver::replayText(row.level, row.moves));
        solver::Level level;
        level.level = row.level;
        const std::vector<solver::MoveWindow> windows = solver::moveWindows(level, row.moves, 3600, 4, 60);
        ASSERT_EQ(windows.size(), row.moves.size());
        for (size_t i = 0; i < row.moves.size(); ++i) {
            SCOPED_TRACE(i);
            const solver::MoveWindow& w = windows[i];
            ASSERT_GE(w.first, 0);
            EXPECT_LE(w.first, row.moves[i].frame);
            EXPECT_GE(w.last, row.moves[i].frame);
            EXPECT_GE(w.winning, w.last - w.first + 1);
            auto with = [&](long frame) {
                std::vector<solver::Move> moves = row.moves;
                moves[i].frame = frame;
                return play(row.level, moves);
            };
            EXPECT_EQ(with(w.first), "won");
            EXPECT_EQ(with(w.last), "won");
            const long before = i == 0 ? 1 : solver::moveEnd(row.moves[i - 1]) + 1;
            const bool edgeBefore = w.first == before || w.first == row.moves[i].frame - 60;
            const bool edgeAfter =
                w.last == row.moves[i].frame + 60 ||
                (i + 1 < row.moves.size() &&
                 w.last + solver::moveEnd(row.moves[i]) - row.moves[i].frame + 1 >= row.moves[i + 1].frame);
            EXPECT_EQ(w.clipped, edgeBefore || edgeAfter);
            if (!edgeBefore) {
                EXPECT_NE(with(w.first - 1), "won");
            }
            if (!edgeAfter) {
                EXPECT_NE(with(w.last + 1), "won");
            }
        }
    }
    // The two facts the rows rest on.
    EXPECT_NE(play(1, {swap(7, 0, 2)}), "won");
    EXPECT_NE(play(114, {swap(121, 1, 5), swap(232, 1, 5), swap(773, 1, 5)}), "won");
}

}  // namespace
