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

#include "characters/RunningSprite.h"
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
#include "skeleton/SkeletonAnimation.h"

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
    const char* map = nullptr;  // the map of mapLevel in the fixtures' scenarios/ (default: scenarios.tmx)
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

// A frame check: once the character has entered a room its centre never again stands in the start
// columns left of the building (x under two cells), and by the last frame (1799) it is inside.
std::function<void(int frame)> staysInsideOnceIn(RunningSprite* (*who)()) {
    return [who](int frame) {
        RunningSprite* character = who();
        if (character->isEnterAnyRoom()) {
            ASSERT_GE(character->getPositionX(), 2 * 73) << frame;
        }
        if (frame == 1799) {
            ASSERT_TRUE(character->isEnterAnyRoom());
        }
    };
}

// A frame check of the grid's bottom and left edges: the running man's feet never go below the grid
// (row 0's floor is its bottom), his box never more than a step left of it, he never jumps up more
// than a step in a frame, and `atEnd` holds at the last frame.
std::function<void(int frame)> staysOnTheGrid(int frames, std::function<void(RunningSprite*)> atEnd) {
    return [frames, atEnd](int frame) {
        static float lastY = 0;
        RunningSprite* man = PlayScene::_listRunningMan.at(0);
        ASSERT_GE(man->getBottomPosition().y, -0.01f) << frame;
        ASSERT_GE(man->getLeftPosition().x, -2.0f) << frame;
        if (frame > 0) {
            ASSERT_LE(man->getPositionY() - lastY, 2.0f) << "a jump up at frame " << frame;
        }
        lastY = man->getPositionY();
        if (frame == frames - 1) atEnd(man);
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
         135,
         0,
         false,
         "none",
         -1,
         -1,
         {"level 135 has no record"}},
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
         "floor cell, and never leaves it, until the monster behind him catches him and the level is lost",
         0,
         1,
         3600,
         true,
         "lost",
         376,
         380,
         {"the running man is dead"},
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
         staysInsideOnceIn([] { return PlayScene::_listRunningCharacters.at(0); })},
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
         staysInsideOnceIn([] { return PlayScene::_listRunningMan.at(0); })},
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
        {"the_grid_bottom_is_a_floor",
         "the running man drops through a floor hole into a room in row 0 and lands on its floor; its "
         "floor hole, with nothing under it, is walked over, and he never goes below the grid",
         11,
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
         staysOnTheGrid(900,
                        [](RunningSprite* man) {
                            EXPECT_NEAR(man->getBottomPosition().y, 0.0f, 0.01f) << "not on row 0's floor";
                            EXPECT_TRUE(man->isHorizontalMoving());
                        })},
        {"the_grid_left_edge_is_a_wall",
         "the running man in a room in column 0 turns at its left door, which has nothing left of it, "
         "with his box still on the grid",
         12,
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
         staysOnTheGrid(900,
                        [](RunningSprite* man) {
                            EXPECT_GE(man->getPositionX(), 0.0f);
                            EXPECT_LE(man->getPositionX(), 3 * CommonConstant::UNIT_SIZE.width);
                        })},
        {"level_1_repeats",
         "level 1 played 60 s for seeds 1 to 20 gives the same states for the same seed, sound on or off; "
         "left alone, the running man is lost",
         0,
         1,
         3600,
         true,
         "lost",
         375,
         381,
         {},
         20},
        {"level_38_repeats",
         "level 38 played 60 s for seeds 1 to 20 gives the same states for the same seed, sound on or off; "
         "left alone, the running man is lost",
         0,
         38,
         3600,
         true,
         "lost",
         415,
         421,
         {},
         20},
        {"level_57_repeats",
         "level 57 played 60 s for seeds 1 to 20 gives the same states for the same seed, sound on or off; "
         "left alone, the running man is lost",
         0,
         57,
         3600,
         true,
         "lost",
         742,
         748,
         {},
         20},
        {"level_114_repeats",
         "level 114 played 60 s for seeds 1 to 20 gives the same states for the same seed, sound on or off; "
         "left alone, the running man is lost",
         0,
         114,
         3600,
         true,
         "lost",
         237,
         243,
         {},
         20},
    };
    return rows;
}

// ---- fights and special rooms --------------------------------------------------------------------------
// Rows on the map scenarios/fights.tmx (written by make_fight_fixtures.py). A watch records, frame by
// frame, when each character of the level (in list order at the first frame) got its dead flag, left the
// list of those in play and left the board, and what the views played.

struct FightWatch {
    std::vector<RunningSprite*> characters;  // retained from the first frame to the last
    std::vector<int> deadFrame, erasedFrame, removedFrame;
    std::vector<std::string> firstAnimation;  // the first side-view animation seen after the dead flag
    int firstAxeFrame = -1, axeLostFrame = -1;

    void begin() {
        release();
        for (size_t i = 0; i < PlayScene::_listRunningCharacters.size(); ++i) {
            RunningSprite* c = PlayScene::_listRunningCharacters.at(i);
            c->retain();
            characters.push_back(c);
        }
        deadFrame.assign(characters.size(), -1);
        erasedFrame.assign(characters.size(), -1);
        removedFrame.assign(characters.size(), -1);
        firstAnimation.assign(characters.size(), "");
        firstAxeFrame = axeLostFrame = -1;
    }
    void observe(int frame) {
        for (size_t i = 0; i < characters.size(); ++i) {
            RunningSprite* c = characters[i];
            if (deadFrame[i] < 0 && c->isDeath()) {
                deadFrame[i] = frame;
                if (c->getSideView()) firstAnimation[i] = c->getSideView()->getCurrentAnimationName();
            }
            if (erasedFrame[i] < 0 && !PlayScene::_listRunningCharacters.contains(c)) erasedFrame[i] = frame;
            if (removedFrame[i] < 0 && !c->getParent()) removedFrame[i] = frame;
            if (c->isRunningMan()) {
                if (firstAxeFrame < 0 && c->isHaveAxe()) firstAxeFrame = frame;
                if (firstAxeFrame >= 0 && axeLostFrame < 0 && !c->isHaveAxe()) axeLostFrame = frame;
            }
        }
    }
    void release() {
        for (RunningSprite* c : characters)
            c->release();
        characters.clear();
    }
};

FightWatch& watch() {
    static FightWatch w;
    return w;
}

// Watches every frame; `atEnd` checks the record after the last frame of a row of `frames` frames.
std::function<void(int)> watched(int frames, std::function<void(const FightWatch&)> atEnd) {
    return [frames, atEnd](int frame) {
        if (frame == 0) watch().begin();
        watch().observe(frame);
        if (frame == frames - 1) {
            atEnd(watch());
            watch().release();
        }
    };
}

RoomSprite* roomAt(size_t index) {
    return PlayScene::_listRooms.at(index);
}

// The scene a row's move acted on, for the row's later frames.
PlayScene*& heldScene() {
    static PlayScene* scene = nullptr;
    return scene;
}

RoomSprite* roomAtCell(int row, int column) {
    RoomSprite* room = PlayScene::getRoomForBasicCell(row, column);
    EXPECT_NE(room, nullptr) << "no room at row " << row << ", column " << column;
    return room;
}

// The running man meets head-on a character of a kind the game lacks: it plays as the nearest kind, in
// that kind's skeleton, so its hit lands and the level is lost as with a psycho.
Scenario unknownKindMeetsTheManHeadOn(const char* name, int mapLevel, const char* kindLog,
                                      const char* skeleton) {
    return {name,
            "a character of a kind the game lacks plays as the nearest kind, in its skeleton: met head-on, "
            "it kills the running man and the level ends lost",
            mapLevel,
            0,
            600,
            true,
            "lost",
            100,
            400,
            {kindLog, "the running man is dead"},
            0,
            [skeleton] {
                ASSERT_EQ(PlayScene::_listRunningCharacters.size(), 2u);
                RunningSprite* other = PlayScene::_listRunningCharacters.at(1);
                EXPECT_EQ(other->getSkeletonFileName(), skeleton);
                ASSERT_NE(other->getSideView(), nullptr);
                EXPECT_TRUE(other->getSideView()->isLoaded());
                EXPECT_TRUE(other->getClimbView()->isLoaded());
            },
            {},
            watched(600,
                    [](const FightWatch& w) {
                        ASSERT_EQ(w.characters.size(), 2u);
                        ASSERT_GE(w.deadFrame[0], 0);
                        EXPECT_EQ(w.deadFrame[1], -1);
                        EXPECT_GE(w.erasedFrame[0], 0) << "the man's death never completed";
                    }),
            "fights.tmx"};
}

std::vector<Scenario> fightScenarios() {
    const char* map = "fights.tmx";
    return {
        unknownKindMeetsTheManHeadOn("monster_of_level_7_plays_as_the_samurai", 17,
                                     "monster level 7 does not exist; it fights as level 3", "Monster_3"),
        unknownKindMeetsTheManHeadOn("monster_of_level_0_plays_as_the_psycho", 18,
                                     "monster level 0 does not exist; it fights as level 1", "Monster_1"),
        unknownKindMeetsTheManHeadOn("neutral_of_type_9_plays_as_neutral_2", 19,
                                     "neutral type 9 does not exist; it fights as type 2", "Neutral_2"),
        {"man_without_axe_meets_a_monster_head_on",
         "the running man without the axe meets a psycho head-on: he stops for his death, the psycho's hit "
         "kills him, and the level is lost when his death animation completes, not at the hit",
         1,
         0,
         600,
         true,
         "lost",
         100,
         400,
         {"the running man is dead"},
         0,
         nullptr,
         {},
         watched(600,
                 [](const FightWatch& w) {
                     ASSERT_EQ(w.characters.size(), 2u);
                     ASSERT_GE(w.deadFrame[0], 0);
                     EXPECT_EQ(w.firstAnimation[0], "stop");
                     // Dead flag at the meeting, hit 20 frames later, death 60 frames after that.
                     EXPECT_NEAR(w.erasedFrame[0] - w.deadFrame[0], 80, 3);
                     EXPECT_EQ(w.deadFrame[1], -1);
                     EXPECT_FALSE(CommonConstant::isDeadBack);
                 }),
         map},
        {"equal_monsters_kill_each_other",
         "two psychos meeting head-on both strike; equal strength: both die and leave the board a second "
         "after their deaths",
         2,
         0,
         600,
         true,
         "none",
         -1,
         -1,
         {},
         0,
         nullptr,
         {},
         watched(600,
                 [](const FightWatch& w) {
                     ASSERT_EQ(w.characters.size(), 2u);
                     for (size_t i = 0; i < 2; ++i) {
                         ASSERT_GE(w.deadFrame[i], 0) << i;
                         ASSERT_GE(w.erasedFrame[i], 0) << i;
                         EXPECT_NEAR(w.removedFrame[i] - w.erasedFrame[i], 60, 2) << i;
                     }
                     EXPECT_EQ(w.deadFrame[0], w.deadFrame[1]);
                     EXPECT_TRUE(PlayScene::_listRunningCharacters.empty());
                 }),
         map},
        {"stronger_monster_kills_the_weaker",
         "a wolverine (2) and a samurai (3) meet head-on: the samurai's hit kills the wolverine, the "
         "wolverine's kills nobody",
         3,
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
         watched(900,
                 [](const FightWatch& w) {
                     ASSERT_EQ(w.characters.size(), 2u);
                     EXPECT_GE(w.deadFrame[0], 0);
                     EXPECT_GE(w.removedFrame[0], 0);
                     EXPECT_EQ(w.deadFrame[1], -1);
                     EXPECT_TRUE(PlayScene::_listRunningCharacters.contains(w.characters[1]));
                 }),
         map},
        {"thorns_kill_at_once",
         "the running man walking onto the thorns of his first room dies at once, seen from the back: the "
         "level is lost in that frame, before his death animation ends",
         4,
         0,
         300,
         true,
         "lost",
         20,
         120,
         {"the running man dies on thorns", "di chuyen vao o chong"},
         0,
         nullptr,
         {},
         watched(300,
                 [](const FightWatch& w) {
                     ASSERT_EQ(w.characters.size(), 1u);
                     EXPECT_EQ(w.firstAnimation[0], "death_back");
                     EXPECT_TRUE(CommonConstant::isDeadBack);
                 }),
         map},
        {"fire_moves_through_openings_only",
         "a burning room passes its fire after 4 s through its ceiling hole into the room above, not "
         "through its door into a dark room, not through a wall, and goes out",
         5,
         0,
         300,
         true,
         "none",
         -1,
         -1,
         {},
         0,
         [] {
             ASSERT_EQ(PlayScene::_listRooms.size(), 4u);
             EXPECT_TRUE(roomAtCell(19, 5)->isFiringRoom());
             EXPECT_TRUE(roomAtCell(19, 8)->isHibernateRoom());
         },
         {},
         [](int frame) {
             static int spread = -1;
             if (frame == 0) spread = -1;
             RoomSprite* source = roomAtCell(19, 5);
             RoomSprite* above = roomAtCell(22, 5);
             if (spread < 0 && above->isFiringRoom()) spread = frame;
             // Whoever burns, the dark room and the room behind the wall never do.
             ASSERT_FALSE(roomAtCell(19, 8)->isFiringRoom()) << frame;
             ASSERT_FALSE(roomAtCell(19, 2)->isFiringRoom()) << frame;
             if (spread < 0) {
                 ASSERT_TRUE(source->isFiringRoom()) << frame;
             }
             if (frame == 299) {
                 // The timers run from the scene's entry: 4 s, 240 frames.
                 EXPECT_NEAR(spread, 239, 2);
                 EXPECT_FALSE(source->isFiringRoom());
                 EXPECT_TRUE(above->isFiringRoom());
             }
         },
         map},
        {"switch_lights_the_building_and_wakes_sleepers_once",
         "the switch lights a dark room far away; the neutral sleeping there starts that frame, the psycho "
         "waiting there for its start time does not start early",
         6,
         0,
         600,
         true,
         "none",
         -1,
         -1,
         {},
         0,
         [] { EXPECT_TRUE(roomAt(1)->isHibernateRoom()); },
         {},
         watched(600,
                 [](const FightWatch& w) {
                     ASSERT_EQ(w.characters.size(), 3u);
                     EXPECT_FALSE(roomAt(0)->isSwitchRoom());
                     EXPECT_FALSE(roomAt(1)->isHibernateRoom());
                     RunningSprite* neutral =
                         w.characters[1]->isNeutral() ? w.characters[1] : w.characters[2];
                     RunningSprite* psycho = neutral == w.characters[1] ? w.characters[2] : w.characters[1];
                     EXPECT_FALSE(neutral->isFreeze());
                     EXPECT_TRUE(psycho->isFreeze());
                 }),
         map},
        {"man_with_axe_overtaken_turns_and_kills",
         "the running man takes the axe on his way; a faster psycho overtakes him from behind: he turns, "
         "kills it with his one blow, and goes on to the key",
         8,
         0,
         1800,
         true,
         "won",
         100,
         1700,
         {"won after"},
         0,
         nullptr,
         {},
         watched(1800,
                 [](const FightWatch& w) {
                     ASSERT_EQ(w.characters.size(), 2u);
                     ASSERT_GE(w.firstAxeFrame, 0);
                     EXPECT_GT(w.axeLostFrame, w.firstAxeFrame);
                     // The blow is struck when they meet: the axe is gone then, the psycho dies at the hit.
                     EXPECT_NEAR(w.deadFrame[1] - w.axeLostFrame, 20, 2);
                     EXPECT_EQ(w.deadFrame[0], -1);
                     EXPECT_GE(w.removedFrame[1], 0);
                 }),
         map},
        {"monsters_in_facing_doors_fight",
         "two psychos meet in the facing doors of two rooms side by side: they fight and both die",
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
         watched(900,
                 [](const FightWatch& w) {
                     ASSERT_EQ(w.characters.size(), 2u);
                     EXPECT_GE(w.deadFrame[0], 0);
                     EXPECT_GE(w.deadFrame[1], 0);
                 }),
         map},
        {"no_fight_through_a_wall",
         "the running man and a psycho whose boxes overlap through the wall between two rooms do not "
         "fight",
         10,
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
             static int overlaps = 0;
             if (frame == 0) overlaps = 0;
             ASSERT_EQ(PlayScene::_listRunningCharacters.size(), 2u);
             RunningSprite* man = PlayScene::_listRunningMan.at(0);
             RunningSprite* psycho = PlayScene::_listRunningCharacters.at(1);
             if (!psycho->isFreeze() && man->getCollisionRect().intersectsRect(psycho->getCollisionRect()))
                 ++overlaps;
             ASSERT_FALSE(man->isDeath()) << frame;
             ASSERT_FALSE(psycho->isDeath()) << frame;
             if (frame == 1799) {
                 EXPECT_GT(overlaps, 0) << "the two never met at the wall";
             }
         },
         map},
        {"teleport_sends_to_the_partner_pad",
         "the running man reaching the pad of his room comes out at the centre of the other pad of its "
         "colour; both pads are used up",
         7,
         0,
         600,
         true,
         "none",
         -1,
         -1,
         {},
         0,
         [] {
             EXPECT_TRUE(roomAtCell(22, 2)->isTeleportRoom());
             EXPECT_TRUE(roomAtCell(16, 10)->isTeleportRoom());
         },
         {},
         [](int frame) {
             static int sent = -1;
             if (frame == 0) sent = -1;
             RunningSprite* man = PlayScene::_listRunningMan.at(0);
             const float unit = CommonConstant::UNIT_SIZE.width;
             if (sent < 0 && man->getPositionX() > 10 * unit) {
                 sent = frame;
                 EXPECT_NEAR(man->getPositionX(), 11.5f * unit, 2.0f);
                 EXPECT_NEAR(man->getBottomPosition().y, 16 * CommonConstant::UNIT_SIZE.height, 1.0f);
                 EXPECT_FALSE(roomAtCell(22, 2)->isTeleportRoom());
                 EXPECT_FALSE(roomAtCell(16, 10)->isTeleportRoom());
             }
             if (frame == 599) {
                 EXPECT_GE(sent, 0) << "never teleported";
             }
         },
         map},
        {"teleport_to_a_held_partner_works_as_usual",
         "a finger holds the partner pad's room (picked up, not dropped) when the running man reaches his "
         "pad: a held room stays open, so he comes out at once at the pad's centre and runs on, and the "
         "hold is let go as he is in the held room",
         7,
         0,
         600,
         true,
         "none",
         -1,
         -1,
         {},
         0,
         nullptr,
         {{100,
           [](PlayScene* scene) {
               RoomSprite* partner = roomAtCell(16, 10);
               const engine::Vec2 grip = partner->getGlobalCenterRoomPos();
               scene->processTouchBegin(grip);
               scene->processTouchMove(grip + engine::Vec2(4, 0));
               ASSERT_EQ(scene->getSelectedRoom(), partner) << "the partner's room was not taken";
               heldScene() = scene;
           }}},
         [](int frame) {
             static int sent = -1;
             if (frame == 0) sent = -1;
             if (frame < 100) return;
             RunningSprite* man = PlayScene::_listRunningMan.at(0);
             const float unit = CommonConstant::UNIT_SIZE.width;
             if (sent < 0) {
                 ASSERT_FALSE(man->isFreeze()) << "parked at a room that is only held, frame " << frame;
                 if (man->getPositionX() > 10 * unit) {
                     sent = frame;
                     EXPECT_NEAR(man->getPositionX(), 11.5f * unit, 2.0f);
                     EXPECT_TRUE(man->isCharacterVisible());
                 }
             } else if (frame == sent + 2) {
                 EXPECT_EQ(heldScene()->getSelectedRoom(), nullptr) << "the hold outlived the man walking in";
             }
             if (frame == 599) {
                 EXPECT_GE(sent, 0) << "never teleported";
             }
         },
         map},
        {"teleport_parks_at_a_sliding_partner",
         "the partner pad's room is sliding in a swap when the running man reaches his pad: he waits "
         "unseen until it lands, then stands at its centre in its new place and runs on",
         7,
         0,
         600,
         true,
         "none",
         -1,
         -1,
         {},
         0,
         nullptr,
         {{120,
           [](PlayScene* scene) {
               RoomSprite* partner = roomAtCell(16, 10);
               RoomSprite* other = roomAtCell(16, 14);
               ASSERT_TRUE(scene->checkIsCanSwapRoom(partner, other));
               scene->swapRoom(partner, other);
           }}},
         [](int frame) {
             static int parked = -1, out = -1;
             if (frame == 0) parked = out = -1;
             if (frame < 120) return;
             RunningSprite* man = PlayScene::_listRunningMan.at(0);
             const float unit = CommonConstant::UNIT_SIZE.width;
             if (parked < 0 && man->isFreeze()) {
                 parked = frame;
                 EXPECT_FALSE(man->isCharacterVisible());
                 EXPECT_NEAR(frame, 130, 3);
             }
             if (parked >= 0 && out < 0 && !man->isFreeze()) {
                 out = frame;
                 // Out when the slide ends (0.5 s after the swap), at the pad's new place.
                 EXPECT_NEAR(frame, 150, 2);
                 EXPECT_TRUE(man->isCharacterVisible());
                 EXPECT_NEAR(man->getPositionX(), 15.5f * unit, 3.0f);
             }
             if (frame == 599) {
                 EXPECT_GE(parked, 0) << "never parked";
                 EXPECT_GE(out, 0) << "never came out";
             }
         },
         map},
        {"blow_cut_by_fire_still_lands",
         "a psycho swinging at the running man in the facing door is caught by fire before its hit: its "
         "blow lands all the same, the man dies and the level is lost when his death completes",
         11,
         0,
         900,
         true,
         "lost",
         265,
         276,
         {"a blow cut short lands", "the running man is dead"},
         0,
         nullptr,
         {},
         [](int frame) {
             static int swing = -1;
             if (frame == 0) {
                 watch().begin();
                 swing = -1;
             }
             watch().observe(frame);
             const FightWatch& w = watch();
             RunningSprite* man = w.characters.at(0);
             RunningSprite* psycho = w.characters.at(1);
             if (swing < 0 && psycho->isAttacking()) {
                 swing = frame;
                 // In facing doors of two rooms.
                 EXPECT_EQ(PlayScene::getCellType(PlayScene::getCellIndex(man->getPosition())),
                           CELL_TYPE::DOOR);
                 EXPECT_EQ(PlayScene::getCellType(PlayScene::getCellIndex(psycho->getPosition())),
                           CELL_TYPE::DOOR);
             }
             if (frame == w.deadFrame[1]) {
                 // The man's room does not burn.
                 EXPECT_FALSE(roomAtCell(22, 2)->isFiringRoom());
                 EXPECT_TRUE(roomAtCell(22, 5)->isFiringRoom());
             }
             if (frame == 899) {
                 EXPECT_NEAR(swing, 203, 3);
                 // The fire kills the psycho before its hit would have come (20 frames into the swing)...
                 EXPECT_GT(w.deadFrame[1], swing);
                 EXPECT_LT(w.deadFrame[1], swing + 20);
                 // ...and the man dies of the blow then (his death completes a second later).
                 EXPECT_NEAR(w.erasedFrame[0] - w.deadFrame[1], 60, 2);
                 watch().release();
             }
         },
         map},
        {"dark_start_waits_for_the_light",
         "a psycho whose start time comes while its room is dark stays frozen and unseen; the switch, used "
         "at about 3.5 s, lights the room and starts it, once",
         12,
         0,
         600,
         true,
         "none",
         -1,
         -1,
         {"a monster waits in a dark room"},
         0,
         nullptr,
         {},
         [](int frame) {
             static int lit = -1, started = -1, starts = 0;
             static bool wasFrozen = true;
             if (frame == 0) {
                 lit = started = -1;
                 starts = 0;
                 wasFrozen = true;
             }
             RunningSprite* psycho = PlayScene::_listRunningCharacters.at(1);
             if (lit < 0 && !roomAtCell(16, 10)->isHibernateRoom()) lit = frame;
             if (wasFrozen && !psycho->isFreeze()) {
                 ++starts;
                 if (started < 0) started = frame;
             }
             wasFrozen = psycho->isFreeze();
             if (lit < 0) {
                 ASSERT_TRUE(psycho->isFreeze()) << frame;
                 ASSERT_FALSE(psycho->isCharacterVisible()) << frame;
             }
             if (frame == 599) {
                 EXPECT_NEAR(lit, 210, 30);
                 EXPECT_EQ(started, lit);
                 EXPECT_EQ(starts, 1);
             }
         },
         map},
        {"dark_start_without_a_switch_never_moves",
         "the same psycho with no switch in the building sleeps for the whole run",
         13,
         0,
         900,
         true,
         "none",
         -1,
         -1,
         {"a monster waits in a dark room"},
         0,
         nullptr,
         {},
         [](int frame) {
             static engine::Vec2 start;
             RunningSprite* psycho = PlayScene::_listRunningCharacters.at(1);
             if (frame == 0) start = psycho->getPosition();
             ASSERT_TRUE(psycho->isFreeze()) << frame;
             ASSERT_FALSE(psycho->isCharacterVisible()) << frame;
             ASSERT_EQ(psycho->getPosition(), start) << frame;
         },
         map},
        {"level_57_swap_with_switch_and_fight_repeats",
         "level 57 with its rooms 3 and 5 swapped at 1 s (the switch and the monster in play) gives the "
         "same states for the same seed, twice and with sound off",
         0,
         57,
         1800,
         true,
         "won",
         857,
         863,
         {},
         7,
         nullptr,
         {{60, swap(3, 5)}}},
        {"climber_knocked_off_by_a_lower_walker",
         "a psycho climbing a ladder is met by another walking on the floor below: the climber lets go and "
         "drops, and the ladder is locked for it",
         14,
         0,
         600,
         true,
         "none",
         -1,
         -1,
         {"tiếp tục di chuyển"},
         0,
         nullptr,
         {},
         [](int frame) {
             static int climbed = -1, dropped = -1;
             if (frame == 0) {
                 climbed = dropped = -1;
                 watch().begin();
             }
             RunningSprite* climber = watch().characters.at(0);
             RunningSprite* walker = watch().characters.at(1);
             if (climbed < 0 && climber->isClimbUp()) climbed = frame;
             if (climbed >= 0 && dropped < 0 && climber->isFallingDown()) {
                 dropped = frame;
                 EXPECT_LT(walker->getBottomPosition().y, climber->getBottomPosition().y);
                 EXPECT_TRUE(walker->isRunningRight());
                 EXPECT_EQ(roomAtCell(19, 5)->getLockLadderCounter(climber), 1);
             }
             if (frame == 599) {
                 EXPECT_NEAR(climbed, 131, 3);
                 EXPECT_NEAR(dropped, 177, 3);
                 watch().release();
             }
         },
         map},
        {"wolverine_climbing_into_a_closed_ceiling_is_pushed_back",
         "a wolverine climbing by steps up a ladder under a ceiling hole with no room above is pushed "
         "back into its room and climbs down",
         15,
         0,
         900,
         true,
         "none",
         -1,
         -1,
         {"Prevent go out map with climb up"},
         0,
         nullptr,
         {},
         [](int frame) {
             static int climbed = -1, down = -1, steps = 0;
             static float top = 0;
             if (frame == 0) {
                 climbed = down = -1;
                 steps = 0;
                 top = 0;
             }
             RunningSprite* wolverine = PlayScene::_listRunningCharacters.at(0);
             if (climbed < 0 && wolverine->isClimbUp()) climbed = frame;
             if (wolverine->getActionByTag(RunningSprite::TAG_WOLVERINE_CLIMB)) ++steps;
             if (climbed >= 0 && down < 0 && wolverine->isClimbDown()) down = frame;
             top = std::max(top, wolverine->getTopPosition().y);
             if (frame == 899) {
                 EXPECT_NEAR(climbed, 179, 3);
                 EXPECT_GT(down, climbed);
                 EXPECT_GT(steps, 0) << "no stepwise climb";
                 // Never above the ceiling of its room (row 22).
                 EXPECT_LE(top, 22 * CommonConstant::UNIT_SIZE.height + 1.0f);
             }
         },
         map},
        {"man_catching_up_with_a_monster_dies_from_behind",
         "the running man without the axe catches up with a slow psycho running his way: it strikes, he "
         "runs on until the hit and dies seen from the back, and the failed screen will show it",
         16,
         0,
         900,
         true,
         "lost",
         60,
         800,
         {"the running man is dead"},
         0,
         nullptr,
         {},
         watched(900,
                 [](const FightWatch& w) {
                     ASSERT_EQ(w.characters.size(), 2u);
                     ASSERT_GE(w.deadFrame[0], 0);
                     EXPECT_EQ(w.firstAnimation[0], "death_back");
                     EXPECT_EQ(w.deadFrame[1], -1);
                     EXPECT_NEAR(w.erasedFrame[0] - w.deadFrame[0], 60, 2);
                     EXPECT_TRUE(CommonConstant::isDeadBack);
                 }),
         map},
    };
}

const std::vector<Scenario>& allScenarios() {
    static const std::vector<Scenario> rows = [] {
        std::vector<Scenario> all = scenarios();
        for (Scenario& row : fightScenarios())
            all.push_back(std::move(row));
        return all;
    }();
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
        if (s.mapLevel > 0)
            LevelInfo1::setMapFile(s.map ? enginetest::fixture(std::string("scenarios/") + s.map)
                                         : kScenarioMap);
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

INSTANTIATE_TEST_SUITE_P(Scenarios, ScenarioTest, ::testing::ValuesIn(allScenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& row) { return row.param.name; });

}  // namespace
