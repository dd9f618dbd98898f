// The actions that touch a room, with real rooms under the fake play field: the ladder locks a turn
// back leaves, the count of turns in the same room, and landings on a room's floor (after a fall, a
// climb down, and a death on a ladder).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CharacterTestSupport.h"
#include "engine/action/ActionInterval.h"
#include "level/RoomInfo.h"
#include "rooms/RoomSprite.h"

namespace {

using engine::Vec2;
using gametest::Kind;
using gametest::TestCharacter;

class CharacterRoomsTest : public gametest::CharacterTest {
protected:
    static engine::Size unit() { return CommonConstant::UNIT_SIZE; }

    // A room placed as the play scene places one, on the field's map layer.
    RoomSprite* room(ROOM_TYPE type, int row, int column) {
        RoomInfo* info = RoomInfo::create(type, ROOM_COLOR::BLUE, row, column);
        RoomSprite* r = RoomSprite::create(info);
        r->setPosition(info->getBasePosition());
        field->mapLayer->addChild(r, 0);
        return r;
    }
    // A short ladder made in the cell (column, row) of `r`, as the level loader makes it (play-layer
    // points), then handed to the room, which stands it in place.
    static void ladder(RoomSprite* r, int column, int row) {
        ObjectSprite* l = ObjectSprite::create(Vec2::ZERO, OBJECT_TYPE::LADDER, false, 0, 0, 0);
        l->setPosition(r->getPosition() + Vec2((column + 0.5f) * unit().width, (row + 0.5f) * unit().height));
        r->addItem(l);
        ASSERT_TRUE(r->isHaveLadder());
    }
    // A character of that kind standing with its feet at `foot` (play-layer points).
    TestCharacter* standing(Kind kind, const Vec2& foot) {
        TestCharacter* c = place(kind);
        c->setPosition(foot + Vec2(0, c->getBoundingBox().size.height / 2));
        return c;
    }
};

TEST_F(CharacterRoomsTest, TurningBackLeavesTheLadderLocksOfTheRoom) {
    struct Case {
        const char* what;
        ROOM_TYPE type;
        float unitsFromLadder;
        bool climbing;
        int counterBefore, counterAfter;
    };
    const Case cases[] = {
        {"a square turning room lets its ladder go", ROOM_TYPE::ROTATE_90, 0.0f, false, 1, 0},
        {"away from the ladder, a count under way goes on", ROOM_TYPE::SQUARE_13, 2.0f, false, 1, 2},
        {"and wraps round to free", ROOM_TYPE::SQUARE_13, 2.0f, false, 2, 0},
        {"away from it with no count, nothing", ROOM_TYPE::SQUARE_13, 2.0f, false, 0, 0},
        {"at the ladder, nothing", ROOM_TYPE::SQUARE_13, 0.3f, false, 1, 1},
        {"on a ladder, nothing", ROOM_TYPE::SQUARE_13, 2.0f, true, 1, 1},
        {"a room without a ladder has none to lock", ROOM_TYPE::SQUARE_1, 2.0f, false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoomSprite* r = room(c.type, 19, 5);
        if (c.type == ROOM_TYPE::SQUARE_13) ladder(r, 1, 1);
        if (c.type == ROOM_TYPE::ROTATE_90) r->setInitRotateAngle(0);
        const float ladderX = r->isHaveLadder() ? r->getLadderPositionX() : r->getGlobalCenterRoomPos().x;
        TestCharacter* psycho =
            standing(Kind::PSYCHO, Vec2(ladderX + c.unitsFromLadder * unit().width, r->getPositionY()));
        if (c.climbing) psycho->climbUp();
        r->setLockLadderCounter(psycho, c.counterBefore);
        Random48::shared().script({9});  // a walker turns at once
        psycho->goBack(r);
        EXPECT_EQ(r->getLockLadderCounter(psycho), c.counterAfter);
        Random48::shared().script({});
        psycho->removeCharacter();
        r->removeFromParent();
    }
}

TEST_F(CharacterRoomsTest, TurnsCountedRoomByRoom) {
    RoomSprite* a = room(ROOM_TYPE::SQUARE_1, 19, 2);
    RoomSprite* b = room(ROOM_TYPE::SQUARE_1, 19, 5);
    TestCharacter* psycho = standing(Kind::PSYCHO, Vec2(3 * unit().width, a->getPositionY()));
    struct Step {
        RoomSprite* room;
        int count;
    };
    const Step steps[] = {{a, 0}, {a, 1}, {a, 2}, {b, 0}, {nullptr, 0}, {nullptr, 1}, {b, 0}};
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        Random48::shared().script({9});
        psycho->goBack(s.room);
        EXPECT_EQ(psycho->getGoBackRepeatCount(), s.count);
        EXPECT_EQ(Random48::shared().scriptedLeft(), 0u);
    }
}

TEST_F(CharacterRoomsTest, LandingPutsTheFeetOnTheFloorOfTheRoomItIsIn) {
    struct Case {
        const char* what;
        Kind kind;
        bool jump;  // from a raised door (a timed move under way) or through a hole
    };
    const Case cases[] = {{"the man through a hole", Kind::MAN, false},
                          {"a psycho off a raised door", Kind::PSYCHO, true},
                          {"the samurai", Kind::SAMURAI, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoomSprite* r = room(ROOM_TYPE::SQUARE_1, 16, 2);
        field->room = r;
        TestCharacter* ch =
            standing(c.kind, Vec2(3.5f * unit().width, r->getPositionY() + 0.37f * unit().height));
        ch->activateCharacter();
        c.jump ? ch->jumpDownFromMiddleRoom() : ch->jumpDown();
        runFrames(3);
        EXPECT_EQ(ch->isPlayingSpecialMove(), c.jump);
        ch->continueRunning(MOVE_DIRECTION::LEFT);
        EXPECT_FALSE(ch->isPlayingSpecialMove()) << "the curve stops where it lands";
        EXPECT_EQ(ch->getBottomPosition().y, r->getPositionY()) << "exactly on the floor line";
        EXPECT_TRUE(ch->isStopping());
        ch->removeCharacter();
        r->removeFromParent();
        field->room = nullptr;
    }
}

TEST_F(CharacterRoomsTest, BlockedOnTheWayDownItRunsToTheNearestDoor) {
    RoomSprite* r = room(ROOM_TYPE::SQUARE_13, 19, 5);
    ladder(r, 1, 1);
    field->room = r;
    field->nearestDoor = MOVE_DIRECTION::LEFT;
    TestCharacter* psycho = standing(Kind::PSYCHO, Vec2(r->getLadderPositionX(), r->getPositionY() + 10));
    psycho->climbDown();
    Random48::shared().script({999});
    psycho->goBack(r);
    EXPECT_EQ(Random48::shared().scriptedLeft(), 1u) << "no draw on a ladder";
    EXPECT_TRUE(psycho->isRunningLeft());
    EXPECT_EQ(psycho->getBottomPosition().y, r->getPositionY());
    EXPECT_TRUE(psycho->getSideView()->isVisible());
    EXPECT_FALSE(psycho->getClimbView()->isVisible());
    EXPECT_EQ(playing(psycho->getSideView()), "running");
    Random48::shared().script({});
}

TEST_F(CharacterRoomsTest, KilledOnALadderTheManFallsAndLandsOnTheFloorBelow) {
    RoomSprite* upper = room(ROOM_TYPE::SQUARE_13, 19, 5);
    RoomSprite* lower = room(ROOM_TYPE::SQUARE_4, 16, 5);
    ladder(upper, 1, 1);
    TestCharacter* man = standing(Kind::MAN, Vec2(upper->getLadderPositionX(), upper->getPositionY() + 30));
    TestCharacter* psycho = place(Kind::PSYCHO, true);
    man->activateCharacter();
    man->climbUp();
    man->playDeathAnimation(psycho);
    ASSERT_TRUE(man->isFallingDown());
    EXPECT_EQ(playing(man->getSideView()), "death");
    // The play field moves him by his speed until his feet cross into the room below.
    const float start = man->getPositionY();
    int frames = 0;
    while (man->getBottomPosition().y > lower->getGlobalRoomHeight() - 0.5f * unit().height && frames < 200) {
        man->setPosition(man->getNextMovingPos());
        runFrames(1);
        ++frames;
    }
    EXPECT_LT(man->getPositionY(), start);
    EXPECT_LT(frames, 200);
    field->room = lower;
    man->continueRunning(MOVE_DIRECTION::NONE);
    EXPECT_EQ(man->getBottomPosition().y, lower->getPositionY());
    EXPECT_TRUE(man->isStopping());
    EXPECT_EQ(man->getSpeedVector(), Vec2::ZERO) << "he lies where he fell";
    EXPECT_EQ(playing(man->getSideView()), "death");
    field->room = nullptr;
}

}  // namespace
