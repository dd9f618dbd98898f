// The play field's rules as one table: a row per rule, each row one headless run of a small level (a
// level of the scenario map, or of the built-in table) with its expected outcome, the frame window the
// outcome is fixed in, the log lines it must write, and checks of the state where it matters. Every row
// is its own CTest test ("Scenarios/ScenarioTest.Row/<name>").

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Application.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "frame/CommonConstant.h"
#include "frame/Random48.h"
#include "game/PlayTestSupport.h"
#include "level/LevelInfo1.h"
#include "play/PlayScene.h"
#include "rooms/RoomSprite.h"

namespace {

const std::string kScenarioMap = enginetest::fixture("scenarios/scenarios.tmx");

// What one run of a row saw.
struct RunResult {
    bool hasScene = false;
    std::string outcome = "none";
    int endFrame = -1;             // the frame whose step fixed the outcome
    std::vector<uint64_t> hashes;  // the play state after every frame
    std::string log;
};

struct Scenario {
    const char* name;
    const char* rule;  // what the row pins, in the game's terms
    int mapLevel;      // a level of the scenario map, or 0
    int tableLevel;    // a level of the built-in table, or 0
    int frames;        // how long the row runs
    bool hasScene;     // whether the level can be played at all
    const char* outcome;
    int firstEndFrame, lastEndFrame;  // the window the outcome is fixed in (-1: never)
    std::vector<const char*> logs;    // lines (or parts of lines) the run writes
    int seeds = 0;                    // > 0: run seeds 1..seeds twice each; the same seed, the same hashes
    std::function<void()> checkSetUp = nullptr;  // the board right after set-up
    // The player's moves, as in-process calls of the swap's core, each made before its frame's step.
    std::vector<std::pair<int, std::function<void(PlayScene*)>>> moves = {};
    std::function<void(int frame)> checkFrame = nullptr;  // the state after every frame's step
};

// Swaps rooms a and b of the running level, as a drop of a onto b does.
std::function<void(PlayScene*)> swap(int a, int b) {
    return [a, b](PlayScene* scene) {
        RoomSprite* roomA = PlayScene::_listRooms.at(static_cast<size_t>(a));
        RoomSprite* roomB = PlayScene::_listRooms.at(static_cast<size_t>(b));
        ASSERT_TRUE(scene->checkIsCanSwapRoom(roomA, roomB));
        scene->swapRoom(roomA, roomB);
    };
}

void PrintTo(const Scenario& s, std::ostream* os) {
    *os << s.name;
}

std::string cell(int row, int column) {
    return std::string(1, PlayGrid::cellChar(PlayScene::_listCells.getCellType(row, column)));
}

const std::vector<Scenario>& scenarios() {
    static const std::vector<Scenario> rows = {
        {"bad_map_level_runs_with_its_bad_parts_skipped",
         "rooms reaching past the grid, a character outside it, an item in no room and a key above it are "
         "logged and skipped; the rest of the level plays",
         1,
         0,
         600,
         true,
         "none",
         -1,
         -1,
         {"reaches past the grid; skipped", "lies in no room; skipped", "lies outside the grid",
          "a character starts outside the grid"},
         0,
         [] {
             ASSERT_EQ(PlayScene::_listRooms.size(), 1u);
             EXPECT_EQ(PlayScene::_listCells.toText(22, 22, 6, 8), "DFD\n");
         }},
        {"level_missing_from_the_table_gives_no_scene",
         "a level the built-in table lacks gives no play scene, with a log line, and nothing crashes",
         0,
         2,
         0,
         false,
         "none",
         -1,
         -1,
         {"level 2 has no record"}},
        {"running_man_on_the_key_wins",
         "a running man standing on the key's cell wins the level in the first frames of play",
         2,
         0,
         120,
         true,
         "won",
         0,
         2,
         {"won after"},
         0,
         [] { EXPECT_EQ(cell(22, 1), "K"); }},
        {"key_beside_the_running_man_is_no_win",
         "the key's cell next to the running man's start cell does not end the level",
         3,
         0,
         600,
         true,
         "none",
         -1,
         -1,
         {},
         0,
         [] {
             EXPECT_EQ(cell(22, 0), "K");
             EXPECT_EQ(cell(22, 1), "x");
         }},
        {"moving_neighbours_read_closed_for_29_updates",
         "two rooms swapped at frame 60 close both places at once; their cells read closed through the "
         "updates "
         "of frames 60 to 88 and are laid at the new places in frame 89",
         0,
         1,
         120,
         true,
         "none",
         -1,
         -1,
         {},
         0,
         nullptr,
         {{60, swap(1, 2)}},
         [](int frame) {
             const std::string cells = PlayScene::_listCells.toText(22, 24, 5, 10);
             if (frame < 60) {
                 ASSERT_EQ(cells, "SSSSSS\nDSSSSD\nFFDDFF\n") << frame;
             } else if (frame <= 88) {
                 ASSERT_EQ(cells, "------\n------\n------\n") << frame;
             } else {
                 ASSERT_EQ(cells, "SSSSSS\nSSDDSS\nDFFFFD\n") << frame;
             }
         }},
        {"level_1_swap_opens_the_way_to_the_key",
         "level 1 with its second and third rooms swapped at 1 s: the running man passes the doors that now "
         "pair, takes the stairs and reaches the key at about 12.5 s",
         0,
         1,
         1200,
         true,
         "won",
         746,
         750,
         {"won after"},
         0,
         nullptr,
         {{60, swap(1, 2)}},
         [](int frame) {
             // On the staircases his feet follow the stair's profile, and he does climb them.
             static float highest = 0;
             if (frame == 0) highest = 0;
             RunningSprite* runningMan = PlayScene::_listRunningMan.at(0);
             RoomSprite* room = PlayScene::findRoomByPosition(runningMan->getPosition());
             if (room && !runningMan->isVerticalMoving() && !runningMan->isPlayingSpecialMove() &&
                 room->isHaveStairAtPosX(runningMan->getPositionX())) {
                 const float stair = room->getHeightOfStair(runningMan->getPosition());
                 ASSERT_NEAR(runningMan->getBottomPosition().y, stair, 0.01f) << frame;
                 highest = std::max(highest, stair - room->getPositionY());
             }
             if (frame == 740) {
                 ASSERT_GE(highest, 73.0f) << "never up a staircase";  // one unit: floor to raised door
             }
         }},
        {"level_1_untouched_keeps_the_man_in_the_first_room",
         "level 1 left alone: the running man walks to and fro in the first room, whose right door faces a "
         "floor cell, and never leaves it",
         0,
         1,
         3600,
         true,
         "none",
         -1,
         -1,
         {},
         0,
         nullptr,
         {},
         [](int frame) {
             if (frame < 60) return;
             const float x = PlayScene::_listRunningMan.at(0)->getPositionX();
             ASSERT_GE(x, 1.0f * 73) << frame;
             ASSERT_LE(x, 5.0f * 73 - 20) << frame;
         }},
        {"holes_in_pairs_are_dropped_through",
         "a running man walking onto a floor hole over a ceiling hole drops through both, lands in the room "
         "below and runs left out of its door to the key; once his feet have left the upper floor they never "
         "stand on it again",
         4,
         0,
         900,
         true,
         "won",
         377,
         381,
         {"won after"},
         0,
         nullptr,
         {},
         [](int frame) {
             static bool fell = false;
             if (frame == 0) fell = false;
             const float feet = PlayScene::_listRunningMan.at(0)->getBottomPosition().y;
             if (feet < 22 * 73 - 1) fell = true;
             if (fell) {
                 ASSERT_LT(feet, 22 * 73 - 1) << frame;
             }
         }},
        {"a_monster_once_inside_never_walks_out_again",
         "a psycho starting outside the building walks in through the left door; once inside it turns at "
         "both "
         "doors and its centre never again stands in the start columns",
         5,
         0,
         1800,
         true,
         "none",
         -1,
         -1,
         {},
         0,
         nullptr,
         {},
         [](int frame) {
             RunningSprite* psycho = PlayScene::_listRunningCharacters.at(0);
             if (psycho->isEnterAnyRoom()) {
                 ASSERT_GE(psycho->getPositionX(), 2 * 73) << frame;
             }
             if (frame == 1799) {
                 ASSERT_TRUE(psycho->isEnterAnyRoom());
             }
         }},
        {"the_running_man_never_walks_out_of_the_building",
         "the running man starting outside walks in and then turns at the left door too",
         6,
         0,
         1800,
         true,
         "none",
         -1,
         -1,
         {},
         0,
         nullptr,
         {},
         [](int frame) {
             RunningSprite* runningMan = PlayScene::_listRunningMan.at(0);
             if (runningMan->isEnterAnyRoom()) {
                 ASSERT_GE(runningMan->getPositionX(), 2 * 73) << frame;
             }
             if (frame == 1799) {
                 ASSERT_TRUE(runningMan->isEnterAnyRoom());
             }
         }},
        {"a_monster_turns_one_step_before_the_key",
         "a psycho walking through a door towards the key's cell turns back before it; its centre never "
         "stands "
         "in the key's cell",
         7,
         0,
         1800,
         true,
         "none",
         -1,
         -1,
         {},
         0,
         nullptr,
         {},
         [](int frame) {
             RunningSprite* psycho = PlayScene::_listRunningCharacters.at(0);
             ASSERT_NE(PlayScene::getCellType(PlayScene::getCellIndex(psycho->getPosition())),
                       CELL_TYPE::GOAL)
                 << frame;
         }},
        {"the_running_man_walks_into_the_key",
         "the running man alone walks through the same door into the key's cell and wins",
         8,
         0,
         900,
         true,
         "won",
         223,
         227,
         {"won after"}},
        {"a_floor_hole_over_nothing_is_walked_over",
         "a floor hole with no room below is walked over: the running man never drops out of the building",
         9,
         0,
         900,
         true,
         "none",
         -1,
         -1,
         {},
         0,
         nullptr,
         {},
         [](int frame) {
             static float furthest = 0;
             if (frame == 0) furthest = 0;
             RunningSprite* runningMan = PlayScene::_listRunningMan.at(0);
             furthest = std::max(furthest, runningMan->getPositionX());
             ASSERT_GE(runningMan->getBottomPosition().y, 22 * 73 - 0.5f) << frame;
             if (frame == 899) {
                 ASSERT_GT(furthest, 7 * 73) << "never passed the hole";
             }
         }},
        {"a_raised_door_over_a_drop_is_jumped_from",
         "the running man climbs a staircase to a raised door, passes into the next room's raised door, "
         "jumps "
         "from it in a curve, lands on that room's floor (not below it) and runs on to the right",
         10,
         0,
         900,
         true,
         "none",
         -1,
         -1,
         {"nhan vat di chuyen ngang cua thong Horizontal nhay xuong"},
         0,
         nullptr,
         {},
         [](int frame) {
             static bool jumped = false;
             static bool landed = false;
             if (frame == 0) jumped = landed = false;
             RunningSprite* runningMan = PlayScene::_listRunningMan.at(0);
             if (runningMan->getActionByTag(RunningSprite::TAG_JUMP_FROM_MIDDLE_ROOM)) jumped = true;
             const float feet = runningMan->getBottomPosition().y;
             if (runningMan->isEnterAnyRoom()) {
                 ASSERT_GE(feet, 22 * 73 - 0.5f) << frame;
             }
             if (jumped && runningMan->getPositionX() > 5 * 73 && std::fabs(feet - 22 * 73) < 0.5f &&
                 runningMan->isRunningRight())
                 landed = true;
             if (frame == 899) {
                 ASSERT_TRUE(jumped) << "no jump from the raised door";
                 ASSERT_TRUE(landed) << "no landing on the next room's floor, running right";
             }
         }},
        {"level_1_repeats",
         "level 1 played 60 s for seeds 1 to 20 gives the same states for the same seed, sound on or off",
         0,
         1,
         3600,
         true,
         "none",
         -1,
         -1,
         {},
         20},
        {"level_38_repeats",
         "level 38 played 60 s for seeds 1 to 20 gives the same states for the same seed, sound on or off",
         0,
         38,
         3600,
         true,
         "none",
         -1,
         -1,
         {},
         20},
        {"level_57_repeats",
         "level 57 played 60 s for seeds 1 to 20 gives the same states for the same seed, sound on or off",
         0,
         57,
         3600,
         true,
         "none",
         -1,
         -1,
         {},
         20},
        {"level_114_repeats",
         "level 114 played 60 s for seeds 1 to 20 gives the same states for the same seed, sound on or off",
         0,
         114,
         3600,
         true,
         "none",
         -1,
         -1,
         {},
         20},
    };
    return rows;
}

class ScenarioTest : public playtest::PlayTest, public ::testing::WithParamInterface<Scenario> {
protected:
    void TearDown() override {
        LevelInfo1::setMapFile("LevelConfig.tmx");
        PlayTest::TearDown();
    }

    static RunResult play(const Scenario& s, uint64_t seed) {
        RunResult run;
        engine::LogCapture log;
        EXPECT_TRUE(prepareDirector(true));
        engine::Application::runReport() = engine::RunReport();
        CommonConstant::isEndGame = false;
        Random48::shared().seed(seed);
        CommonConstant::isTestVersion = s.mapLevel > 0;
        if (s.mapLevel > 0) LevelInfo1::setMapFile(kScenarioMap);
        engine::Scene* scene = PlayScene::createScene(s.mapLevel > 0 ? s.mapLevel : s.tableLevel);
        run.hasScene = scene != nullptr;
        if (scene) {
            engine::Director::getInstance()->runWithScene(scene);
            if (s.checkSetUp) s.checkSetUp();
            for (int frame = 0; frame < s.frames; ++frame) {
                for (const auto& move : s.moves) {
                    if (move.first == frame) move.second(PlayScene::getRunningPlayScene());
                }
                engine::Director::getInstance()->mainLoop(enginetest::kFrame);
                if (s.checkFrame) s.checkFrame(frame);
                uint64_t hash = 0;
                if (PlayScene::getPlayStateHash(hash)) run.hashes.push_back(hash);
                if (run.endFrame < 0 && engine::Application::runReport().outcome != "none")
                    run.endFrame = frame;
            }
        }
        run.outcome = engine::Application::runReport().outcome;
        engine::Director::getInstance()->reset();
        run.log = log.text();
        return run;
    }
};

TEST_P(ScenarioTest, Row) {
    const Scenario& s = GetParam();
    SCOPED_TRACE(s.rule);
    RunResult run = play(s, 1);
    ASSERT_EQ(run.hasScene, s.hasScene) << run.log;
    EXPECT_EQ(run.outcome, s.outcome);
    if (s.firstEndFrame < 0) {
        EXPECT_EQ(run.endFrame, -1);
    } else {
        EXPECT_GE(run.endFrame, s.firstEndFrame);
        EXPECT_LE(run.endFrame, s.lastEndFrame);
    }
    for (const char* line : s.logs)
        EXPECT_NE(run.log.find(line), std::string::npos) << "missing log line: " << line << "\n" << run.log;
    if (s.hasScene) {
        EXPECT_EQ(run.hashes.size(), static_cast<size_t>(s.frames));
    }
    for (int seed = 1; seed <= s.seeds; ++seed) {
        RunResult first = play(s, static_cast<uint64_t>(seed));
        RunResult second = play(s, static_cast<uint64_t>(seed));
        // Sound off draws the same numbers: the same states again.
        CommonConstant::isSoundOn = false;
        RunResult silent = play(s, static_cast<uint64_t>(seed));
        CommonConstant::isSoundOn = true;
        for (const RunResult* other : {&second, &silent}) {
            ASSERT_EQ(first.hashes.size(), other->hashes.size()) << "seed " << seed;
            for (size_t frame = 0; frame < first.hashes.size(); ++frame)
                ASSERT_EQ(first.hashes[frame], other->hashes[frame])
                    << "seed " << seed << ", frame " << frame;
            EXPECT_EQ(first.outcome, other->outcome) << "seed " << seed;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ScenarioTest, ::testing::ValuesIn(scenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& row) { return row.param.name; });

}  // namespace
