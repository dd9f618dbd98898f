// The replay's room verbs: "swap A B" and "turn A DEGREES" expanded into a player's touches, from a
// table of rooms and from the rooms of a running level.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "game/PlayTestSupport.h"
#include "platform/desktop/RoomVerbs.h"
#include "play/PlayScene.h"
#include "screens/MenuScene.h"

using desktop::ReplayStep;
using desktop::RoomGeometry;
using desktop::TouchEvent;
using engine::Vec2;

namespace {

using Touches = std::multimap<long, TouchEvent>;

// The index is the room's number. A row holds the centre, the pivot and the point where a turn
// takes hold: a swap of room 0 starts at (100, 200), while a turn of room 2 starts at (719, 300)
// and circles (500, 300) with an arm of 219.
const std::vector<RoomGeometry> kRooms = {
    {{100, 200}, {100, 200}, {100, 200}},  // a fixed room
    {{400, 200}, {400, 200}, {400, 200}},
    {{600, 300}, {500, 300}, {719, 300}},  // a long turning room lying right of its pivot
};

// Stands in for the lookup of a running level's rooms. Numbers outside 0 to 2 give false and leave
// `room` as it was.
bool table(int index, RoomGeometry& room) {
    if (index < 0 || index >= static_cast<int>(kRooms.size())) return false;
    room = kRooms[static_cast<size_t>(index)];
    return true;
}

// The arguments are doubles, as in a replay line, so a test can also pass half a room number or
// NaN.
ReplayStep step(long frame, const char* verb, double a, double b) {
    return ReplayStep{frame, verb, {a, b}, 1};
}

TEST(RoomVerbsTest, ASwapDragsFromOneCentreToTheOther) {
    Touches out;
    ASSERT_TRUE(desktop::expandRoomVerb(step(100, "swap", 0, 1), table, out));
    // One press, one move for each of the `SWAP_MOVE_FRAMES` frames and one release, each on a
    // frame of its own from 100 on.
    ASSERT_EQ(out.size(), static_cast<size_t>(desktop::SWAP_MOVE_FRAMES + 2));
    auto it = out.begin();
    EXPECT_EQ(it->first, 100);
    EXPECT_EQ(it->second.kind, TouchEvent::Kind::DOWN);
    EXPECT_EQ(it->second.point, Vec2(100, 200));
    float lastX = 100;
    for (int k = 1; k <= desktop::SWAP_MOVE_FRAMES; ++k) {
        ++it;
        EXPECT_EQ(it->first, 100 + k);
        EXPECT_EQ(it->second.kind, TouchEvent::Kind::MOVE);
        EXPECT_GT(it->second.point.x, lastX);
        EXPECT_FLOAT_EQ(it->second.point.y, 200);
        lastX = it->second.point.x;
    }
    // The last move already stands on the target's centre, so the release adds no jump.
    EXPECT_FLOAT_EQ(lastX, 400);
    ++it;
    EXPECT_EQ(it->first, 100 + desktop::SWAP_MOVE_FRAMES + 1);
    EXPECT_EQ(it->second.kind, TouchEvent::Kind::UP);
    EXPECT_EQ(it->second.point, Vec2(400, 200));
}

// The expected number of moves is the angle divided by 5, rounded up, and at least one: 90 gives
// 18, 12 gives 3 and 0 gives 1. A quarter turn moves the end of the arm from (719, 300) to (500,
// 300 + 219) or (500, 300 - 219).
TEST(RoomVerbsTest, ATurnFollowsTheCircleAboutThePivotInSmallSteps) {
    struct Case {
        double degrees;
        size_t moves;
        Vec2 end;
    } cases[] = {
        {90, 18, {500, 519}},  // counter-clockwise: the arm from pointing right to pointing up
        {-90, 18, {500, 81}},  // clockwise
        {12, 3, {0, 0}},       // steps of at most 5 degrees
        {0, 1, {719, 300}},    // no turn: one move on the spot
    };
    for (const Case& c : cases) {
        Touches out;
        ASSERT_TRUE(desktop::expandRoomVerb(step(5, "turn", 2, c.degrees), table, out)) << c.degrees;
        ASSERT_EQ(out.size(), c.moves + 2) << c.degrees;
        EXPECT_EQ(out.begin()->second.kind, TouchEvent::Kind::DOWN);
        EXPECT_EQ(out.begin()->second.point, Vec2(719, 300));
        Vec2 previous = out.begin()->second.point;
        // Starts at the second touch and takes in the release too, so after the loop `previous` is
        // the point where the finger was lifted.
        for (auto it = std::next(out.begin()); it != out.end(); ++it) {
            Vec2 arm = it->second.point - Vec2(500, 300);
            EXPECT_NEAR(arm.length(), 219.0f, 0.01f);
            // The angle between two neighbouring arms comes in radians with a sign for the
            // direction; only its size in degrees matters here, with a little room for rounding.
            float stepDegrees = std::fabs((arm.getAngle(previous - Vec2(500, 300)))) * 180.0f / 3.14159265f;
            EXPECT_LE(stepDegrees, 5.0f + 1e-3f);
            previous = it->second.point;
        }
        EXPECT_EQ(std::prev(out.end())->second.kind, TouchEvent::Kind::UP);
        EXPECT_EQ(std::prev(out.end())->first, 5 + static_cast<long>(c.moves) + 1);
        // An end of (0, 0) marks a case whose end point is not checked, here the 12 degree turn.
        if (c.end != Vec2(0, 0)) {
            EXPECT_NEAR(previous.x, c.end.x, 0.01f) << c.degrees;
            EXPECT_NEAR(previous.y, c.end.y, 0.01f) << c.degrees;
        }
    }
}

TEST(RoomVerbsTest, UnknownRoomsAndOtherVerbsExpandToNothing) {
    // In turn: a second room past the end, a first room past the end, half a room number, a
    // negative one, an angle that is no number, and a verb that is not a room verb. Each must fail
    // without leaving a touch behind.
    const ReplayStep steps[] = {step(1, "swap", 0, 3),   step(1, "swap", 7, 0),   step(1, "swap", 0.5, 1),
                                step(1, "turn", -1, 90), step(1, "turn", 2, NAN), step(1, "down", 0, 1)};
    for (const ReplayStep& s : steps) {
        Touches out;
        EXPECT_FALSE(desktop::expandRoomVerb(s, table, out)) << s.verb << " " << s.arguments[0];
        EXPECT_TRUE(out.empty());
    }
    Touches out;
    EXPECT_FALSE(desktop::expandRoomVerb(step(1, "swap", 0, 1), nullptr, out));
}

class RoomVerbsPlayTest : public playtest::PlayTest {};

TEST_F(RoomVerbsPlayTest, TheRunningLevelsRoomsAreReadInDesignPoints) {
    // The expander is shared by all replays, not kept in one, which is why the test clears it
    // again at its end.
    desktop::installRoomVerbs();
    desktop::Replay replay;
    std::string error;
    ASSERT_TRUE(replay.parse("10 swap 0 1\n", error)) << error;
    // No level: the verb is skipped.
    EXPECT_TRUE(replay.eventsForFrame(10).empty());

    // Parsed anew because frame 10 has already been asked for. No level runs yet, and that is
    // fine: the rooms are looked up when the frame is asked for, not while parsing.
    ASSERT_TRUE(replay.parse("10 swap 0 1\n", error)) << error;
    engine::Director::getInstance()->runWithScene(PlayScene::createScene(1));
    runFrames(1);
    PlayScene::RoomPoints a, b;
    ASSERT_TRUE(PlayScene::getRoomPoints(0, a));
    ASSERT_TRUE(PlayScene::getRoomPoints(1, b));
    std::vector<TouchEvent> down = replay.eventsForFrame(10);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].point, a.centre);
    for (long frame = 11; frame <= 10 + desktop::SWAP_MOVE_FRAMES; ++frame)
        EXPECT_EQ(replay.eventsForFrame(frame).size(), 1u);
    // The press is on frame 10 and the moves fill the `SWAP_MOVE_FRAMES` frames after it, so the
    // release falls on 11 plus that number.
    std::vector<TouchEvent> up = replay.eventsForFrame(11 + desktop::SWAP_MOVE_FRAMES);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].kind, TouchEvent::Kind::UP);
    EXPECT_EQ(up[0].point, b.centre);
    desktop::Replay::setExpander(nullptr);
}

TEST_F(RoomVerbsPlayTest, OnTheMenuTheRoomsAreItsThreeFromLeftToRight) {
    desktop::installRoomVerbs();
    engine::Director::getInstance()->runWithScene(MenuScene::createScene());
    runFrames(2);
    ASSERT_EQ(MenuScene::getRoomCount(), 3);
    desktop::Replay replay;
    std::string error;
    // The second line parses although the menu has no room 3: the room number is only held against
    // the real rooms when frame 20 is expanded.
    ASSERT_TRUE(replay.parse("10 swap 0 2\n20 swap 2 3\n", error)) << error;
    engine::Vec2 left, right;
    ASSERT_TRUE(MenuScene::getRoomCentre(0, left));
    ASSERT_TRUE(MenuScene::getRoomCentre(2, right));
    EXPECT_LT(left.x, right.x);
    std::vector<TouchEvent> down = replay.eventsForFrame(10);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].kind, TouchEvent::Kind::DOWN);
    EXPECT_EQ(down[0].point, left);
    std::vector<TouchEvent> up = replay.eventsForFrame(11 + desktop::SWAP_MOVE_FRAMES);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].kind, TouchEvent::Kind::UP);
    EXPECT_EQ(up[0].point, right);
    EXPECT_TRUE(replay.eventsForFrame(20).empty()) << "the menu has no room 3";
    desktop::Replay::setExpander(nullptr);
    MenuScene::resetRunState();
}

}  // namespace
