// The level solver's warnings about a board: each small board of the fixture map has one fault and
// must give exactly its line; the clean boards give none; the shipped levels give what they give.
// The warnings only read the running level.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "BoardWarnings.h"
#include "engine/base/Application.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "frame/CommonConstant.h"
#include "frame/Random48.h"
#include "game/PlayTestSupport.h"
#include "level/LevelInfo1.h"
#include "play/PlayScene.h"

namespace {

// Starts small boards and shipped levels as running play scenes and compares what boardWarnings()
// returns with the lines listed for each. The rows of boards() serve two tests: BoardTable checks
// the lines of one row at a time, and OnlyReadsTheLevel plays every row twice, with and without
// the call, and compares the state hashes. Both go through start(), which changes settings shared
// by the whole program (map file, flags, random numbers, director), so it sets them anew for a
// board and the tests reset the director after use.
const std::string kBoardMap = enginetest::fixture("solver/board_warnings.tmx");

// A row sets one of the two level numbers and leaves the other 0; start() takes mapLevel when it
// is above 0. The warnings are the complete list, in the order returned.
struct Board {
    const char* name;
    int mapLevel;    // a level of the fixture map, or 0
    int tableLevel;  // a level of the built-in table, or 0
    std::vector<std::string> warnings;
};

// Google Test finds this by the argument's type, so it has to stay in Board's namespace. A failing
// row is then shown by its name.
void PrintTo(const Board& b, std::ostream* os) {
    *os << b.name;
}

// Rows count upwards and a room is placed by its lowest row and leftmost column. A 3x3 room at
// column 5, row 22 covers columns 5 to 7 and rows 22 to 24, so its hole at column 6, row 22 is in
// the floor, and a key at row 21 is just beneath it.
const std::vector<Board>& boards() {
    static const std::vector<Board> rows = {
        {"clean_board", 1, 0, {}},
        {"key_under_a_floor_hole",
         2,
         0,
         {"the key at column 6, row 21 lies right under the floor hole of room 1 (3x3 at column 5, row 22) "
          "at "
          "column 6, row 22: a man walking onto the hole steps over it; only one already falling drops onto "
          "the key"}},
        {"key_nothing_leads_to",
         3,
         0,
         {"the key at column 12, row 10 has no room beside, above or below it, and no move can bring one: "
          "nothing leads to it"}},
        {"key_inside_a_room",
         4,
         0,
         {"the key at column 3, row 23 lies inside room 0 (3x3 at column 2, row 22), not beside a door or "
          "under a hole: the room's cell is taken for the key's"}},
        {"key_outside_the_grid",
         5,
         0,
         {"the key at column -3, row 22 lies outside the 26x26 grid: no one can reach it"}},
        {"start_outside_the_grid",
         6,
         0,
         {"character 0 (the running man) starts at column -4, row 22, outside the 26x26 grid"}},
        {"room_no_other_room_can_swap_with",
         7,
         0,
         {"room 2 (6x3 at column 8, row 22) can be taken but never swapped: no other room the player can "
          "move "
          "has its size"}},
        {"nothing_to_do",
         8,
         0,
         {"the player has nothing to do: no two movable rooms share a size and no room turns"}},
        {"a_turning_room_is_something_to_do", 9, 0, {}},
        {"character_in_a_closed_cell",
         10,
         0,
         {"character 1 (a monster) starts at column 5, row 24, a closed cell of room 1 (3x3 at column 5, row "
          "22): inside the room's wall"}},
        {"two_characters_on_one_cell",
         11,
         0,
         {"character 1 (a monster) and character 0 (the running man) both start at column 1, row 22"}},
        {"no_running_man", 12, 0, {"the level has no running man: it can never be won"}},
        {"no_key", 13, 0, {"the level has no key: it can never be won"}},
        {"two_keys", 14, 0, {"the level has 2 keys: reaching any one of them wins"}},
        {"key_a_long_turning_room_can_reach", 15, 0, {}},
        // The shipped levels the solver is proven on.
        {"level_1", 0, 1, {}},
        {"level_38", 0, 38, {}},
        {"level_57", 0, 57, {}},
        {"level_114", 0, 114, {}},
    };
    return rows;
}

class BoardWarningsTest : public playtest::PlayTest {
protected:
    void TearDown() override {
        // A map board leaves the fixture map set in LevelInfo1, where it would outlive the test.
        LevelInfo1::setMapFile("LevelConfig.tmx");
        PlayTest::TearDown();
    }

    // Sets up the board's level and plays its first frame, as the solver reads it; false when the
    // level has no play scene.
    static bool start(const Board& b) {
        if (!prepareDirector(true)) return false;
        CommonConstant::isEndGame = false;
        // The same seed for every start lets two runs of one board draw the same random numbers;
        // OnlyReadsTheLevel compares such runs.
        Random48::shared().seed(1);
        CommonConstant::isTestVersion = b.mapLevel > 0;
        if (b.mapLevel > 0) LevelInfo1::setMapFile(kBoardMap);
        // The number alone does not tell the level: clean_board and level_1 both pass 1 here. The
        // test version flag and the map file set above tell them apart, so they come first.
        engine::Scene* scene = PlayScene::createScene(b.mapLevel > 0 ? b.mapLevel : b.tableLevel);
        if (!scene) return false;
        engine::Director::getInstance()->runWithScene(scene);
        engine::Director::getInstance()->mainLoop(enginetest::kFrame);
        return PlayScene::getRunningPlayScene() != nullptr;
    }
};

class BoardTable : public BoardWarningsTest, public ::testing::WithParamInterface<Board> {};

TEST_P(BoardTable, GivesItsWarnings) {
    const Board& b = GetParam();
    engine::LogCapture log;
    ASSERT_TRUE(start(b)) << log.text();
    const std::vector<std::string> warnings = boardWarnings();
    std::string all;
    for (const std::string& w : warnings)
        all += "  " + w + "\n";
    // Compares whole lists, so a missing, extra, reordered or reworded line fails.
    EXPECT_EQ(warnings, b.warnings) << "the board gave:\n" << all;
    engine::Director::getInstance()->reset();
}

INSTANTIATE_TEST_SUITE_P(Boards, BoardTable, ::testing::ValuesIn(boards()),
                         [](const ::testing::TestParamInfo<Board>& row) { return row.param.name; });

// Reading the warnings changes nothing of the level: the same state, and play goes on as it would have.
TEST_F(BoardWarningsTest, OnlyReadsTheLevel) {
    for (const Board& b : boards()) {
        SCOPED_TRACE(b.name);
        std::vector<uint64_t> runs[2];
        for (int withWarnings = 0; withWarnings < 2; ++withWarnings) {
            engine::LogCapture log;
            ASSERT_TRUE(start(b));
            uint64_t before = 0, after = 0;
            ASSERT_TRUE(PlayScene::getPlayStateHash(before));
            const std::string grid =
                PlayScene::_listCells.toText(0, PlayGrid::GRID_SIZE - 1, 0, PlayGrid::GRID_SIZE - 1);
            if (withWarnings) {
                boardWarnings();
                ASSERT_TRUE(PlayScene::getPlayStateHash(after));
                EXPECT_EQ(before, after);
                EXPECT_EQ(
                    PlayScene::_listCells.toText(0, PlayGrid::GRID_SIZE - 1, 0, PlayGrid::GRID_SIZE - 1),
                    grid);
            }
            // Playing on can bring out a change that the hash taken right after the call does not
            // show. A frame without a play state adds no hash, so a run that ends sooner gives a
            // shorter list and also fails the comparison.
            for (int frame = 0; frame < 120; ++frame) {
                engine::Director::getInstance()->mainLoop(enginetest::kFrame);
                uint64_t hash = 0;
                if (PlayScene::getPlayStateHash(hash)) runs[withWarnings].push_back(hash);
            }
            // Ends this run, so that the second one starts the board afresh.
            engine::Director::getInstance()->reset();
        }
        EXPECT_EQ(runs[0], runs[1]);
    }
}

// Without a running level the call must return an empty list; the reset first removes any scene
// still running.
TEST_F(BoardWarningsTest, NoPlaySceneNoWarnings) {
    engine::Director::getInstance()->reset();
    ASSERT_EQ(PlayScene::getRunningPlayScene(), nullptr);
    EXPECT_TRUE(boardWarnings().empty());
}

}  // namespace
