// The play field's rules as one table: a row per rule, each row one headless run of a small level (a
// level of the scenario map, or of the built-in table) with its expected outcome, the frame window the
// outcome is fixed in, the log lines it must write, and checks of the state where it matters. Every row
// is its own CTest test ("Scenarios/ScenarioTest.Row/<name>"), and reads as its rule (see Scenario).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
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

// A check of the state after every frame's step.
using FrameCheck = std::function<void(int frame)>;
// Makes a row's frame check afresh for each run, so that what it remembers of earlier frames starts
// anew with the run.
using FrameCheckMaker = std::function<FrameCheck()>;

// A row, read as a rule: row(name, rule), then where it plays (onMap or onTable), how long (runs),
// and what must come of it; whatever is not said keeps its default (a scene is made, the outcome stays
// "none" throughout, no log line, one seed, no check, no move).
struct Scenario {
    std::string name;
    std::string rule;           // what the row pins, in the game's terms
    int mapLevel = 0;           // a level of the scenario map, or 0
    int tableLevel = 0;         // a level of the built-in table, or 0
    const char* map = nullptr;  // the map of mapLevel in the fixtures' scenarios/ (default: scenarios.tmx)
    int frames = 0;             // how long the row runs
    bool hasScene = true;       // whether the level can be played at all
    std::string outcome = "none";
    int firstEndFrame = -1, lastEndFrame = -1;  // the window the outcome is fixed in (-1: never)
    std::vector<const char*> logLines;          // lines (or parts of lines) the run writes
    int seeds = 0;                     // > 0: run seeds 1..seeds twice each; the same seed, the same hashes
    std::function<void()> checkSetUp;  // the board right after set-up
    // The player's moves, as in-process calls of the swap's core, each made before its frame's step.
    std::vector<std::pair<int, std::function<void(PlayScene*)>>> moves;
    FrameCheckMaker makeFrameCheck;  // null: no frame check

    // Level `level` of the scenario map `file` in the fixtures' scenarios/ (scenarios.tmx by default).
    Scenario& onMap(int level, const char* file = nullptr) {
        mapLevel = level;
        map = file;
        return *this;
    }
    // Level `level` of the built-in table.
    Scenario& onTable(int level) {
        tableLevel = level;
        return *this;
    }
    Scenario& runs(int frameCount) {
        frames = frameCount;
        return *this;
    }
    // The level cannot be played: no scene is made.
    Scenario& hasNoScene() {
        hasScene = false;
        return *this;
    }
    // The level is won, or lost, by the step of a frame from `first` to `last`.
    Scenario& won(int first, int last) { return endsIn("won", first, last); }
    Scenario& lost(int first, int last) { return endsIn("lost", first, last); }
    Scenario& logs(std::vector<const char*> lines) {
        logLines = std::move(lines);
        return *this;
    }
    // Seeds 1 to `count`, each played twice and once with the sound off, give the same states.
    Scenario& repeatsForSeeds(int count) {
        seeds = count;
        return *this;
    }
    Scenario& atSetUp(std::function<void()> check) {
        checkSetUp = std::move(check);
        return *this;
    }
    Scenario& move(int frame, std::function<void(PlayScene*)> what) {
        moves.emplace_back(frame, std::move(what));
        return *this;
    }
    // A frame check that remembers nothing between frames.
    Scenario& eachFrame(FrameCheck check) {
        makeFrameCheck = [check = std::move(check)] { return check; };
        return *this;
    }
    // A frame check made afresh for each run, for one that remembers earlier frames.
    Scenario& eachFrameAfresh(FrameCheckMaker make) {
        makeFrameCheck = std::move(make);
        return *this;
    }

private:
    Scenario& endsIn(const char* how, int first, int last) {
        outcome = how;
        firstEndFrame = first;
        lastEndFrame = last;
        return *this;
    }
};

Scenario row(const char* name, const char* rule) {
    Scenario s;
    s.name = name;
    s.rule = rule;
    return s;
}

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
FrameCheck staysInsideOnceIn(RunningSprite* (*who)()) {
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
FrameCheckMaker staysOnTheGrid(int frames, std::function<void(RunningSprite*)> atEnd) {
    return [frames, atEnd]() -> FrameCheck {
        return [frames, atEnd, lastY = 0.0f](int frame) mutable {
            RunningSprite* man = PlayScene::_listRunningMan.at(0);
            ASSERT_GE(man->getBottomPosition().y, -0.01f) << frame;
            ASSERT_GE(man->getLeftPosition().x, -2.0f) << frame;
            if (frame > 0) {
                ASSERT_LE(man->getPositionY() - lastY, 2.0f) << "a jump up at frame " << frame;
            }
            lastY = man->getPositionY();
            if (frame == frames - 1) atEnd(man);
        };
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
        row("bad_map_level_runs_with_its_bad_parts_skipped",
            "rooms reaching past the grid, a character outside it, an item in no room and a key above it are "
            "logged and skipped; the rest of the level plays")
            .onMap(1)
            .runs(600)
            .logs({"reaches past the grid; skipped", "lies in no room; skipped", "lies outside the grid",
                   "a character starts outside the grid"})
            .atSetUp([] {
                ASSERT_EQ(PlayScene::_listRooms.size(), 1u);
                EXPECT_EQ(PlayScene::_listCells.toText(22, 22, 6, 8), "DFD\n");
            }),
        row("level_missing_from_the_table_gives_no_scene",
            "a level the built-in table lacks (past the last of the 135) gives no play scene, with a log "
            "line, and nothing crashes")
            .onTable(136)
            .runs(0)
            .hasNoScene()
            .logs({"level 136 has no record"}),
        row("running_man_on_the_key_wins",
            "a running man standing on the key's cell wins the level in the first frames of play")
            .onMap(2)
            .runs(120)
            .won(0, 2)
            .logs({"won after"})
            .atSetUp([] { EXPECT_EQ(cell(22, 1), "K"); }),
        row("key_beside_the_running_man_is_no_win",
            "the key's cell next to the running man's start cell does not end the level")
            .onMap(3)
            .runs(600)
            .atSetUp([] {
                EXPECT_EQ(cell(22, 0), "K");
                EXPECT_EQ(cell(22, 1), "x");
            }),
        row("moving_neighbours_read_closed_for_29_updates",
            "two rooms swapped at frame 60 close both places at once; their cells read closed through the "
            "updates of frames 60 to 88 and are laid at the new places in frame 89")
            .onTable(1)
            .runs(120)
            .move(60, swap(1, 2))
            .eachFrame([](int frame) {
                const std::string cells = PlayScene::_listCells.toText(22, 24, 5, 10);
                if (frame < 60) {
                    ASSERT_EQ(cells, "SSSSSS\nDSSSSD\nFFDDFF\n") << frame;
                } else if (frame <= 88) {
                    ASSERT_EQ(cells, "------\n------\n------\n") << frame;
                } else {
                    ASSERT_EQ(cells, "SSSSSS\nSSDDSS\nDFFFFD\n") << frame;
                }
            }),
        row("level_1_swap_opens_the_way_to_the_key",
            "level 1 with its second and third rooms swapped at 1 s: the running man passes the doors that "
            "now pair, takes the stairs and reaches the key at about 12.5 s")
            .onTable(1)
            .runs(1200)
            .won(746, 750)
            .logs({"won after"})
            .move(60, swap(1, 2))
            .eachFrameAfresh([]() -> FrameCheck {
                // On the staircases his feet follow the stair's profile, and he does climb them.
                float highest = 0;
                return [=](int frame) mutable {
                    RunningSprite* runningMan = PlayScene::_listRunningMan.at(0);
                    RoomSprite* room = PlayScene::findRoomByPosition(runningMan->getPosition());
                    if (room && !runningMan->isVerticalMoving() && !runningMan->isPlayingSpecialMove() &&
                        room->isHaveStairAtPosX(runningMan->getPositionX())) {
                        const float stair = room->getHeightOfStair(runningMan->getPosition());
                        ASSERT_NEAR(runningMan->getBottomPosition().y, stair, 0.01f) << frame;
                        highest = std::max(highest, stair - room->getPositionY());
                    }
                    if (frame == 740) {
                        ASSERT_GE(highest, 73.0f)
                            << "never up a staircase";  // one unit: floor to raised door
                    }
                };
            }),
        row("level_1_untouched_keeps_the_man_in_the_first_room",
            "level 1 left alone: the running man walks to and fro in the first room, whose right door faces "
            "a floor cell, and never leaves it, until the monster behind him catches him and the level is "
            "lost")
            .onTable(1)
            .runs(3600)
            .lost(376, 380)
            .logs({"the running man is dead"})
            .eachFrame([](int frame) {
                if (frame < 60) return;
                const float x = PlayScene::_listRunningMan.at(0)->getPositionX();
                ASSERT_GE(x, 1.0f * 73) << frame;
                ASSERT_LE(x, 5.0f * 73 - 20) << frame;
            }),
        row("holes_in_pairs_are_dropped_through",
            "a running man walking onto a floor hole over a ceiling hole drops through both, lands in the "
            "room below and runs left out of its door to the key; once his feet have left the upper floor "
            "they never stand on it again")
            .onMap(4)
            .runs(900)
            .won(377, 381)
            .logs({"won after"})
            .eachFrameAfresh([]() -> FrameCheck {
                bool fell = false;
                return [=](int frame) mutable {
                    const float feet = PlayScene::_listRunningMan.at(0)->getBottomPosition().y;
                    if (feet < 22 * 73 - 1) fell = true;
                    if (fell) {
                        ASSERT_LT(feet, 22 * 73 - 1) << frame;
                    }
                };
            }),
        row("a_monster_once_inside_never_walks_out_again",
            "a psycho starting outside the building walks in through the left door; once inside it turns at "
            "both doors and its centre never again stands in the start columns")
            .onMap(5)
            .runs(1800)
            .eachFrame(staysInsideOnceIn([] { return PlayScene::_listRunningCharacters.at(0); })),
        row("the_running_man_never_walks_out_of_the_building",
            "the running man starting outside walks in and then turns at the left door too")
            .onMap(6)
            .runs(1800)
            .eachFrame(staysInsideOnceIn([] { return PlayScene::_listRunningMan.at(0); })),
        row("a_monster_turns_one_step_before_the_key",
            "a psycho walking through a door towards the key's cell turns back before it; its centre never "
            "stands in the key's cell")
            .onMap(7)
            .runs(1800)
            .eachFrame([](int frame) {
                RunningSprite* psycho = PlayScene::_listRunningCharacters.at(0);
                ASSERT_NE(PlayScene::getCellType(PlayScene::getCellIndex(psycho->getPosition())),
                          CELL_TYPE::GOAL)
                    << frame;
            }),
        row("the_running_man_walks_into_the_key",
            "the running man alone walks through the same door into the key's cell and wins")
            .onMap(8)
            .runs(900)
            .won(223, 227)
            .logs({"won after"}),
        row("a_floor_hole_over_nothing_is_walked_over",
            "a floor hole with no room below is walked over: the running man never drops out of the building")
            .onMap(9)
            .runs(900)
            .eachFrameAfresh([]() -> FrameCheck {
                float furthest = 0;
                return [=](int frame) mutable {
                    RunningSprite* runningMan = PlayScene::_listRunningMan.at(0);
                    furthest = std::max(furthest, runningMan->getPositionX());
                    ASSERT_GE(runningMan->getBottomPosition().y, 22 * 73 - 0.5f) << frame;
                    if (frame == 899) {
                        ASSERT_GT(furthest, 7 * 73) << "never passed the hole";
                    }
                };
            }),
        row("a_raised_door_over_a_drop_is_jumped_from",
            "the running man climbs a staircase to a raised door, passes into the next room's raised door, "
            "jumps from it in a curve, lands on that room's floor (not below it) and runs on to the right")
            .onMap(10)
            .runs(900)
            .logs({"nhan vat di chuyen ngang cua thong Horizontal nhay xuong"})
            .eachFrameAfresh([]() -> FrameCheck {
                bool jumped = false;
                bool landed = false;
                return [=](int frame) mutable {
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
                };
            }),
        row("the_grid_bottom_is_a_floor",
            "the running man drops through a floor hole into a room in row 0 and lands on its floor; its "
            "floor hole, with nothing under it, is walked over, and he never goes below the grid")
            .onMap(11)
            .runs(900)
            .eachFrameAfresh(staysOnTheGrid(900,
                                            [](RunningSprite* man) {
                                                EXPECT_NEAR(man->getBottomPosition().y, 0.0f, 0.01f)
                                                    << "not on row 0's floor";
                                                EXPECT_TRUE(man->isHorizontalMoving());
                                            })),
        row("the_grid_left_edge_is_a_wall",
            "the running man in a room in column 0 turns at its left door, which has nothing left of it, "
            "with his box still on the grid")
            .onMap(12)
            .runs(900)
            .eachFrameAfresh(staysOnTheGrid(900,
                                            [](RunningSprite* man) {
                                                EXPECT_GE(man->getPositionX(), 0.0f);
                                                EXPECT_LE(man->getPositionX(),
                                                          3 * CommonConstant::UNIT_SIZE.width);
                                            })),
        row("level_1_repeats",
            "level 1 played 60 s for seeds 1 to 20 gives the same states for the same seed, sound on or off; "
            "left alone, the running man is lost")
            .onTable(1)
            .runs(3600)
            .lost(375, 381)
            .repeatsForSeeds(20),
        row("level_38_repeats",
            "level 38 played 60 s for seeds 1 to 20 gives the same states for the same seed, sound on or "
            "off; left alone, the running man is lost")
            .onTable(38)
            .runs(3600)
            .lost(415, 421)
            .repeatsForSeeds(20),
        row("level_57_repeats",
            "level 57 played 60 s for seeds 1 to 20 gives the same states for the same seed, sound on or "
            "off; left alone, the running man is lost")
            .onTable(57)
            .runs(3600)
            .lost(742, 748)
            .repeatsForSeeds(20),
        row("level_114_repeats",
            "level 114 played 60 s for seeds 1 to 20 gives the same states for the same seed, sound on or "
            "off; left alone, the running man is lost")
            .onTable(114)
            .runs(3600)
            .lost(237, 243)
            .repeatsForSeeds(20),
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
    FightWatch() = default;
    FightWatch(const FightWatch&) = delete;
    FightWatch& operator=(const FightWatch&) = delete;
    ~FightWatch() { release(); }
};

// Watches every frame with a watch of its own run; `atEnd` checks the record after the last frame of a
// row of `frames` frames.
FrameCheckMaker watched(int frames, std::function<void(const FightWatch&)> atEnd) {
    return [frames, atEnd]() -> FrameCheck {
        auto watch = std::make_shared<FightWatch>();
        return [frames, atEnd, watch](int frame) {
            if (frame == 0) watch->begin();
            watch->observe(frame);
            if (frame == frames - 1) {
                atEnd(*watch);
                watch->release();
            }
        };
    };
}

RoomSprite* roomAt(size_t index) {
    return PlayScene::_listRooms.at(index);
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
    return row(name,
               "a character of a kind the game lacks plays as the nearest kind, in its skeleton: met "
               "head-on, it kills the running man and the level ends lost")
        .onMap(mapLevel, "fights.tmx")
        .runs(600)
        .lost(100, 400)
        .logs({kindLog, "the running man is dead"})
        .atSetUp([skeleton] {
            ASSERT_EQ(PlayScene::_listRunningCharacters.size(), 2u);
            RunningSprite* other = PlayScene::_listRunningCharacters.at(1);
            EXPECT_EQ(other->getSkeletonFileName(), skeleton);
            ASSERT_NE(other->getSideView(), nullptr);
            EXPECT_TRUE(other->getSideView()->isLoaded());
            EXPECT_TRUE(other->getClimbView()->isLoaded());
        })
        .eachFrameAfresh(watched(600, [](const FightWatch& w) {
            ASSERT_EQ(w.characters.size(), 2u);
            ASSERT_GE(w.deadFrame[0], 0);
            EXPECT_EQ(w.deadFrame[1], -1);
            EXPECT_GE(w.erasedFrame[0], 0) << "the man's death never completed";
        }));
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
        row("man_without_axe_meets_a_monster_head_on",
            "the running man without the axe meets a psycho head-on: he stops for his death, the psycho's "
            "hit kills him, and the level is lost when his death animation completes, not at the hit")
            .onMap(1, map)
            .runs(600)
            .lost(100, 400)
            .logs({"the running man is dead"})
            .eachFrameAfresh(watched(600,
                                     [](const FightWatch& w) {
                                         ASSERT_EQ(w.characters.size(), 2u);
                                         ASSERT_GE(w.deadFrame[0], 0);
                                         EXPECT_EQ(w.firstAnimation[0], "stop");
                                         // Dead flag at the meeting, hit 20 frames later, death 60 frames
                                         // after that.
                                         EXPECT_NEAR(w.erasedFrame[0] - w.deadFrame[0], 80, 3);
                                         EXPECT_EQ(w.deadFrame[1], -1);
                                         EXPECT_FALSE(CommonConstant::isDeadBack);
                                     })),
        row("equal_monsters_kill_each_other",
            "two psychos meeting head-on both strike; equal strength: both die and leave the board a second "
            "after their deaths")
            .onMap(2, map)
            .runs(600)
            .eachFrameAfresh(watched(600,
                                     [](const FightWatch& w) {
                                         ASSERT_EQ(w.characters.size(), 2u);
                                         for (size_t i = 0; i < 2; ++i) {
                                             ASSERT_GE(w.deadFrame[i], 0) << i;
                                             ASSERT_GE(w.erasedFrame[i], 0) << i;
                                             EXPECT_NEAR(w.removedFrame[i] - w.erasedFrame[i], 60, 2) << i;
                                         }
                                         EXPECT_EQ(w.deadFrame[0], w.deadFrame[1]);
                                         EXPECT_TRUE(PlayScene::_listRunningCharacters.empty());
                                     })),
        row("stronger_monster_kills_the_weaker",
            "a wolverine (2) and a samurai (3) meet head-on: the samurai's hit kills the wolverine, the "
            "wolverine's kills nobody")
            .onMap(3, map)
            .runs(900)
            .eachFrameAfresh(watched(900,
                                     [](const FightWatch& w) {
                                         ASSERT_EQ(w.characters.size(), 2u);
                                         EXPECT_GE(w.deadFrame[0], 0);
                                         EXPECT_GE(w.removedFrame[0], 0);
                                         EXPECT_EQ(w.deadFrame[1], -1);
                                         EXPECT_TRUE(
                                             PlayScene::_listRunningCharacters.contains(w.characters[1]));
                                     })),
        row("thorns_kill_at_once",
            "the running man walking onto the thorns of his first room dies at once, seen from the back: the "
            "level is lost in that frame, before his death animation ends")
            .onMap(4, map)
            .runs(300)
            .lost(20, 120)
            .logs({"the running man dies on thorns", "di chuyen vao o chong"})
            .eachFrameAfresh(watched(300,
                                     [](const FightWatch& w) {
                                         ASSERT_EQ(w.characters.size(), 1u);
                                         EXPECT_EQ(w.firstAnimation[0], "death_back");
                                         EXPECT_TRUE(CommonConstant::isDeadBack);
                                     })),
        row("fire_moves_through_openings_only",
            "a burning room passes its fire after 4 s through its ceiling hole into the room above, not "
            "through its door into a dark room, not through a wall, and goes out")
            .onMap(5, map)
            .runs(300)
            .atSetUp([] {
                ASSERT_EQ(PlayScene::_listRooms.size(), 4u);
                EXPECT_TRUE(roomAtCell(19, 5)->isFiringRoom());
                EXPECT_TRUE(roomAtCell(19, 8)->isHibernateRoom());
            })
            .eachFrameAfresh([]() -> FrameCheck {
                int spread = -1;
                return [=](int frame) mutable {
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
                };
            }),
        row("switch_lights_the_building_and_wakes_sleepers_once",
            "the switch lights a dark room far away; the neutral sleeping there starts that frame, the "
            "psycho waiting there for its start time does not start early")
            .onMap(6, map)
            .runs(600)
            .atSetUp([] { EXPECT_TRUE(roomAt(1)->isHibernateRoom()); })
            .eachFrameAfresh(watched(600,
                                     [](const FightWatch& w) {
                                         ASSERT_EQ(w.characters.size(), 3u);
                                         EXPECT_FALSE(roomAt(0)->isSwitchRoom());
                                         EXPECT_FALSE(roomAt(1)->isHibernateRoom());
                                         RunningSprite* neutral =
                                             w.characters[1]->isNeutral() ? w.characters[1] : w.characters[2];
                                         RunningSprite* psycho =
                                             neutral == w.characters[1] ? w.characters[2] : w.characters[1];
                                         EXPECT_FALSE(neutral->isFreeze());
                                         EXPECT_TRUE(psycho->isFreeze());
                                     })),
        row("man_with_axe_overtaken_turns_and_kills",
            "the running man takes the axe on his way; a faster psycho overtakes him from behind: he turns, "
            "kills it with his one blow, and goes on to the key")
            .onMap(8, map)
            .runs(1800)
            .won(100, 1700)
            .logs({"won after"})
            .eachFrameAfresh(watched(1800,
                                     [](const FightWatch& w) {
                                         ASSERT_EQ(w.characters.size(), 2u);
                                         ASSERT_GE(w.firstAxeFrame, 0);
                                         EXPECT_GT(w.axeLostFrame, w.firstAxeFrame);
                                         // The blow is struck when they meet: the axe is gone then, the
                                         // psycho dies at the hit.
                                         EXPECT_NEAR(w.deadFrame[1] - w.axeLostFrame, 20, 2);
                                         EXPECT_EQ(w.deadFrame[0], -1);
                                         EXPECT_GE(w.removedFrame[1], 0);
                                     })),
        row("monsters_in_facing_doors_fight",
            "two psychos meet in the facing doors of two rooms side by side: they fight and both die")
            .onMap(9, map)
            .runs(900)
            .eachFrameAfresh(watched(900,
                                     [](const FightWatch& w) {
                                         ASSERT_EQ(w.characters.size(), 2u);
                                         EXPECT_GE(w.deadFrame[0], 0);
                                         EXPECT_GE(w.deadFrame[1], 0);
                                     })),
        row("no_fight_through_a_wall",
            "the running man and a psycho whose boxes overlap through the wall between two rooms do not "
            "fight")
            .onMap(10, map)
            .runs(1800)
            .eachFrameAfresh([]() -> FrameCheck {
                int overlaps = 0;
                return [=](int frame) mutable {
                    ASSERT_EQ(PlayScene::_listRunningCharacters.size(), 2u);
                    RunningSprite* man = PlayScene::_listRunningMan.at(0);
                    RunningSprite* psycho = PlayScene::_listRunningCharacters.at(1);
                    if (!psycho->isFreeze() &&
                        man->getCollisionRect().intersectsRect(psycho->getCollisionRect()))
                        ++overlaps;
                    ASSERT_FALSE(man->isDeath()) << frame;
                    ASSERT_FALSE(psycho->isDeath()) << frame;
                    if (frame == 1799) {
                        EXPECT_GT(overlaps, 0) << "the two never met at the wall";
                    }
                };
            }),
        row("teleport_sends_to_the_partner_pad",
            "the running man reaching the pad of his room comes out at the centre of the other pad of its "
            "colour; both pads are used up")
            .onMap(7, map)
            .runs(600)
            .atSetUp([] {
                EXPECT_TRUE(roomAtCell(22, 2)->isTeleportRoom());
                EXPECT_TRUE(roomAtCell(16, 10)->isTeleportRoom());
            })
            .eachFrameAfresh([]() -> FrameCheck {
                int sent = -1;
                return [=](int frame) mutable {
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
                };
            }),
        row("teleport_to_a_held_partner_works_as_usual",
            "a finger holds the partner pad's room (picked up, not dropped) when the running man reaches his "
            "pad: a held room stays open, so he comes out at once at the pad's centre and runs on, and the "
            "hold is let go as he is in the held room")
            .onMap(7, map)
            .runs(600)
            .move(100,
                  [](PlayScene* scene) {
                      RoomSprite* partner = roomAtCell(16, 10);
                      const engine::Vec2 grip = partner->getGlobalCenterRoomPos();
                      scene->processTouchBegin(grip);
                      scene->processTouchMove(grip + engine::Vec2(4, 0));
                      ASSERT_EQ(scene->getSelectedRoom(), partner) << "the partner's room was not taken";
                  })
            .eachFrameAfresh([]() -> FrameCheck {
                int sent = -1;
                return [=](int frame) mutable {
                    if (frame < 100) return;
                    RunningSprite* man = PlayScene::_listRunningMan.at(0);
                    const float unit = CommonConstant::UNIT_SIZE.width;
                    if (sent < 0) {
                        ASSERT_FALSE(man->isFreeze())
                            << "parked at a room that is only held, frame " << frame;
                        if (man->getPositionX() > 10 * unit) {
                            sent = frame;
                            EXPECT_NEAR(man->getPositionX(), 11.5f * unit, 2.0f);
                            EXPECT_TRUE(man->isCharacterVisible());
                        }
                    } else if (frame == sent + 2) {
                        // The scene the move held the room in.
                        PlayScene* scene = PlayScene::getRunningPlayScene();
                        ASSERT_NE(scene, nullptr);
                        EXPECT_EQ(scene->getSelectedRoom(), nullptr)
                            << "the hold outlived the man walking in";
                    }
                    if (frame == 599) {
                        EXPECT_GE(sent, 0) << "never teleported";
                    }
                };
            }),
        row("teleport_parks_at_a_sliding_partner",
            "the partner pad's room is sliding in a swap when the running man reaches his pad: he waits "
            "unseen until it lands, then stands at its centre in its new place and runs on")
            .onMap(7, map)
            .runs(600)
            .move(120,
                  [](PlayScene* scene) {
                      RoomSprite* partner = roomAtCell(16, 10);
                      RoomSprite* other = roomAtCell(16, 14);
                      ASSERT_TRUE(scene->checkIsCanSwapRoom(partner, other));
                      scene->swapRoom(partner, other);
                  })
            .eachFrameAfresh([]() -> FrameCheck {
                int parked = -1, out = -1;
                return [=](int frame) mutable {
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
                };
            }),
        row("blow_cut_by_fire_still_lands",
            "a psycho swinging at the running man in the facing door is caught by fire before its hit: its "
            "blow lands all the same, the man dies and the level is lost when his death completes")
            .onMap(11, map)
            .runs(900)
            .lost(265, 276)
            .logs({"a blow cut short lands", "the running man is dead"})
            .eachFrameAfresh([]() -> FrameCheck {
                int swing = -1;
                auto watch = std::make_shared<FightWatch>();
                return [=](int frame) mutable {
                    if (frame == 0) watch->begin();
                    watch->observe(frame);
                    const FightWatch& w = *watch;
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
                        // The fire kills the psycho before its hit would have come (20 frames into the
                        // swing)...
                        EXPECT_GT(w.deadFrame[1], swing);
                        EXPECT_LT(w.deadFrame[1], swing + 20);
                        // ...and the man dies of the blow then (his death completes a second later).
                        EXPECT_NEAR(w.erasedFrame[0] - w.deadFrame[1], 60, 2);
                        watch->release();
                    }
                };
            }),
        row("dark_start_waits_for_the_light",
            "a psycho whose start time comes while its room is dark stays frozen and unseen; the switch, "
            "used at about 3.5 s, lights the room and starts it, once")
            .onMap(12, map)
            .runs(600)
            .logs({"a monster waits in a dark room"})
            .eachFrameAfresh([]() -> FrameCheck {
                int lit = -1, started = -1, starts = 0;
                bool wasFrozen = true;
                return [=](int frame) mutable {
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
                };
            }),
        row("dark_start_without_a_switch_never_moves",
            "the same psycho with no switch in the building sleeps for the whole run")
            .onMap(13, map)
            .runs(900)
            .logs({"a monster waits in a dark room"})
            .eachFrameAfresh([]() -> FrameCheck {
                engine::Vec2 start;
                return [=](int frame) mutable {
                    RunningSprite* psycho = PlayScene::_listRunningCharacters.at(1);
                    if (frame == 0) start = psycho->getPosition();
                    ASSERT_TRUE(psycho->isFreeze()) << frame;
                    ASSERT_FALSE(psycho->isCharacterVisible()) << frame;
                    ASSERT_EQ(psycho->getPosition(), start) << frame;
                };
            }),
        row("level_57_swap_with_switch_and_fight_repeats",
            "level 57 with its rooms 3 and 5 swapped at 1 s (the switch and the monster in play) gives the "
            "same states for the same seed, twice and with sound off")
            .onTable(57)
            .runs(1800)
            .won(857, 863)
            .repeatsForSeeds(7)
            .move(60, swap(3, 5)),
        row("climber_knocked_off_by_a_lower_walker",
            "a psycho climbing a ladder is met by another walking on the floor below: the climber lets go "
            "and drops, and the ladder is locked for it")
            .onMap(14, map)
            .runs(600)
            .logs({"tiếp tục di chuyển"})
            .eachFrameAfresh([]() -> FrameCheck {
                int climbed = -1, dropped = -1;
                auto watch = std::make_shared<FightWatch>();
                return [=](int frame) mutable {
                    if (frame == 0) watch->begin();
                    RunningSprite* climber = watch->characters.at(0);
                    RunningSprite* walker = watch->characters.at(1);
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
                        watch->release();
                    }
                };
            }),
        row("wolverine_climbing_into_a_closed_ceiling_is_pushed_back",
            "a wolverine climbing by steps up a ladder under a ceiling hole with no room above is pushed "
            "back into its room and climbs down")
            .onMap(15, map)
            .runs(900)
            .logs({"Prevent go out map with climb up"})
            .eachFrameAfresh([]() -> FrameCheck {
                int climbed = -1, down = -1, steps = 0;
                float top = 0;
                return [=](int frame) mutable {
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
                };
            }),
        row("man_catching_up_with_a_monster_dies_from_behind",
            "the running man without the axe catches up with a slow psycho running his way: it strikes, he "
            "runs on until the hit and dies seen from the back, and the failed screen will show it")
            .onMap(16, map)
            .runs(900)
            .lost(60, 800)
            .logs({"the running man is dead"})
            .eachFrameAfresh(watched(900,
                                     [](const FightWatch& w) {
                                         ASSERT_EQ(w.characters.size(), 2u);
                                         ASSERT_GE(w.deadFrame[0], 0);
                                         EXPECT_EQ(w.firstAnimation[0], "death_back");
                                         EXPECT_EQ(w.deadFrame[1], -1);
                                         EXPECT_NEAR(w.erasedFrame[0] - w.deadFrame[0], 60, 2);
                                         EXPECT_TRUE(CommonConstant::isDeadBack);
                                     })),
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
            const FrameCheck checkFrame = s.makeFrameCheck ? s.makeFrameCheck() : nullptr;
            for (int frame = 0; frame < s.frames; ++frame) {
                for (const auto& move : s.moves) {
                    if (move.first == frame) move.second(PlayScene::getRunningPlayScene());
                }
                engine::Director::getInstance()->mainLoop(enginetest::kFrame);
                if (checkFrame) checkFrame(frame);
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
    for (const char* line : s.logLines)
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
