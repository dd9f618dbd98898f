// The play scene's fight rules called directly on a scene built from a level record: the strength test
// of two monsters in both list orders and both orders of their hits, fights across walls and in facing
// doors, and the bad input of fights and fire (a strength the game lacks, a fire timing that is no
// positive number of seconds).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "characters/RunningSprite.h"
#include "engine/base/Log.h"
#include "frame/CommonConstant.h"
#include "game/PlayTestSupport.h"
#include "level/LevelInfo2.h"
#include "play/PlayScene.h"
#include "rooms/RoomSprite.h"
#include "skeleton/SkeletonAnimation.h"

using engine::Vec2;

namespace {

// One grid unit in points. Cells are counted in units, so the middle of column 3 is 3.5 U and the
// floor of row 22 is 22 U.
constexpr float U = 73.0f;

class PlayFightsTest : public playtest::PlayTest {
protected:
    // The place given here is only a start; tests that depend on a position set it once the scene
    // exists. The level matters for monsters, the neutral type for neutrals.
    static RunningSprite* character(OBJECT_TYPE type, int monsterLevel, int neutralType = 0) {
        return RunningSprite::create(engine::Point(0, 660), type, false, monsterLevel, neutralType, 0.0f,
                                     1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.2f, 1.0f, 1.0f, 1.0f, 1.0f,
                                     1.0f);
    }
    // Two SQUARE_1 rooms ("SSS/SSS/DFD") side by side on row 22, at columns 2 and 5, and the characters.
    static PlayScene* sceneWith(const engine::Vector<ObjectSprite*>& objects, float firingTime = 4.0f) {
        // Each room is three cells wide, so they cover columns 2 to 4 and 5 to 7 and meet at 5 U.
        // The bottom row of each is door, floor, door, which puts the doors of columns 4 and 5
        // face to face.
        return PlayScene::create(
            LevelInfo2::create(3, {room(ROOM_TYPE::SQUARE_1, 22, 2), room(ROOM_TYPE::SQUARE_1, 22, 5)},
                               objects, engine::Point(1.0f, 1.0f), "", firingTime));
    }
    // The position is the middle of the character, so half its height is added to the floor to
    // make it stand in row 22 whatever its picture size.
    static void at(RunningSprite* c, float x) {
        c->setPosition(Vec2(x, 22.0f * U + c->getBoundingBox().size.height / 2));
    }
};

// Six pairings times two orders of striking times two orders of hitting make 24 fights. The
// verdict may depend on the levels alone: equal levels kill both, otherwise the lower one dies.
TEST_F(PlayFightsTest, TheStrongerMonsterKillsWhateverTheOrder) {
    struct Case {
        int first, second;  // the levels of the first and second character in the list
        bool firstDies, secondDies;
    };
    const Case cases[] = {{1, 1, true, true},  {2, 2, true, true},  {2, 3, true, false},
                          {3, 2, false, true}, {1, 3, true, false}, {3, 1, false, true}};
    for (const Case& c : cases) {
        for (bool firstStrikesFirst : {true, false}) {
            for (bool firstHitsFirst : {true, false}) {
                SCOPED_TRACE(::testing::Message() << c.first << " against " << c.second << ", strikes "
                                                  << (firstStrikesFirst ? "a-b" : "b-a") << ", hits "
                                                  << (firstHitsFirst ? "a-b" : "b-a"));
                // Each fight needs new characters and a new scene, since the last one left dead
                // fighters behind. The order of the pushes decides who is first in the running
                // list.
                engine::Vector<ObjectSprite*> objects;
                objects.pushBack(character(OBJECT_TYPE::MONSTER, c.first));
                objects.pushBack(character(OBJECT_TYPE::MONSTER, c.second));
                PlayScene* scene = sceneWith(objects);
                ASSERT_NE(scene, nullptr);
                RunningSprite* a = PlayScene::_listRunningCharacters.at(0);
                RunningSprite* b = PlayScene::_listRunningCharacters.at(1);
                if (firstStrikesFirst) {
                    a->playAttackAnimation(b);
                    b->playAttackAnimation(a);
                } else {
                    b->playAttackAnimation(a);
                    a->playAttackAnimation(b);
                }
                // Both attacks must be under way before a blow is resolved; otherwise the case
                // would be one character hitting an idle one.
                ASSERT_TRUE(a->isAttackingCharacter(b));
                ASSERT_TRUE(b->isAttackingCharacter(a));
                if (firstHitsFirst) {
                    // The target is read again just before the second call, after the first has
                    // already been resolved. With levels 1 and 1, whatever the first call settles,
                    // both must be dead after the second.
                    scene->resolveBlow(a, a->getAttackedCharacter());
                    scene->resolveBlow(b, b->getAttackedCharacter());
                } else {
                    scene->resolveBlow(b, b->getAttackedCharacter());
                    scene->resolveBlow(a, a->getAttackedCharacter());
                }
                EXPECT_EQ(a->isDeath(), c.firstDies);
                EXPECT_EQ(b->isDeath(), c.secondDies);
                EXPECT_FALSE(a->isBlowPending());
                EXPECT_FALSE(b->isBlowPending());
                // The character and room lists are static members of the scene class, so the play
                // data is released before the next scene is built.
                scene->releasePlayGameData();
            }
        }
    }
}

TEST_F(PlayFightsTest, ALevelEndedMidFightLetsGoOfEveryFighter) {
    engine::Vector<ObjectSprite*> objects;
    objects.pushBack(character(OBJECT_TYPE::MONSTER, 1));
    objects.pushBack(character(OBJECT_TYPE::MONSTER, 1));
    objects.pushBack(character(OBJECT_TYPE::MONSTER, 2));
    PlayScene* scene = sceneWith(objects);
    ASSERT_NE(scene, nullptr);
    RunningSprite* a = PlayScene::_listRunningCharacters.at(0);
    RunningSprite* b = PlayScene::_listRunningCharacters.at(1);
    RunningSprite* dead = PlayScene::_listRunningCharacters.at(2);
    // The extra references keep the three characters alive past the release of the level, so they
    // can still be examined afterwards. Each is given back at the end of the last loop.
    for (RunningSprite* c : {a, b, dead})
        c->retain();
    // Two striking each other hold each other through their views; a third, dead, has left the list
    // but still blinks on the board.
    a->playAttackAnimation(b);
    b->playAttackAnimation(a);
    dead->playDeathAnimation(nullptr);
    PlayScene::_listRunningCharacters.eraseObject(dead);
    // If the dead character had already left the board, finding it without a parent after the
    // release would prove nothing.
    ASSERT_NE(dead->getParent(), nullptr);
    // The dead character is no longer in the list, so clearing the listed ones isn't enough: it
    // too must lose its parent, its views and its target.
    scene->releasePlayGameData();
    for (RunningSprite* c : {a, b, dead}) {
        EXPECT_EQ(c->getParent(), nullptr);
        EXPECT_EQ(c->getSideView(), nullptr);
        EXPECT_EQ(c->getClimbView(), nullptr);
        EXPECT_EQ(c->getAttackedCharacter(), nullptr);
        c->release();
    }
}

TEST_F(PlayFightsTest, ABlowWithoutATargetOnlyEndsTheAttack) {
    engine::Vector<ObjectSprite*> objects;
    objects.pushBack(character(OBJECT_TYPE::MONSTER, 1));
    PlayScene* scene = sceneWith(objects);
    ASSERT_NE(scene, nullptr);
    RunningSprite* psycho = PlayScene::_listRunningCharacters.at(0);
    // An attack may start with no target at all. It still counts as attacking, so the blow has to
    // end it, or the monster would stay in its attack.
    psycho->playAttackAnimation(nullptr);
    ASSERT_TRUE(psycho->isAttacking());
    scene->resolveBlow(psycho, nullptr);
    EXPECT_FALSE(psycho->isAttacking());
    EXPECT_FALSE(psycho->isBlowPending());
    EXPECT_FALSE(psycho->isDeath());
    scene->releasePlayGameData();
}

TEST_F(PlayFightsTest, WallsPartFightersFacingDoorsDoNot) {
    struct Case {
        const char* what;
        float ax, bx;  // x of the two characters (the rooms' wall lies at 5 U)
        bool acrossWall;
    };
    // At 4.5 U and 5.5 U both stand in door cells on either side of the wall at 5 U, so nothing
    // parts them. Move either one a cell back, to 3.5 U or 6.5 U, and the wall lies between them.
    const Case cases[] = {
        {"facing doors of two rooms", 4.5f * U, 5.5f * U, false},
        {"one room", 3.5f * U, 4.5f * U, false},
        {"a room's floor cell and the next room's door", 3.5f * U, 5.5f * U, true},
        {"a door and the next room's floor cell", 4.5f * U, 6.5f * U, true},
    };
    engine::Vector<ObjectSprite*> objects;
    objects.pushBack(character(OBJECT_TYPE::MONSTER, 1));
    objects.pushBack(character(OBJECT_TYPE::MONSTER, 1));
    PlayScene* scene = sceneWith(objects);
    ASSERT_NE(scene, nullptr);
    RunningSprite* a = PlayScene::_listRunningCharacters.at(0);
    RunningSprite* b = PlayScene::_listRunningCharacters.at(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        at(a, c.ax);
        at(b, c.bx);
        // The fighters are turned towards each other before the check, since the way each one runs
        // is part of the question. The answer must be the same whichever of them is named first.
        a->runningRight();
        b->runningLeft();
        EXPECT_EQ(PlayScene::checkAttackAcrossWall(a, b), c.acrossWall);
        EXPECT_EQ(PlayScene::checkAttackAcrossWall(b, a), c.acrossWall);
        // Standing counts as running the way they last ran.
        a->stopRunning();
        b->stopRunning();
        EXPECT_EQ(PlayScene::checkAttackAcrossWall(a, b), c.acrossWall);
    }
    scene->releasePlayGameData();
}

TEST_F(PlayFightsTest, AStrengthTheGameLacksFightsAsTheNearest) {
    struct Case {
        int level, fights;
    };
    // Levels run from 1 to 3 and anything outside moves to the nearer end: -4 becomes 1 and 99
    // becomes 3. Level 2 is kept and must not be reported.
    for (const Case& c : {Case{0, 1}, Case{-4, 1}, Case{4, 3}, Case{99, 3}, Case{2, 2}}) {
        engine::LogCapture log;
        RunningSprite* monster = character(OBJECT_TYPE::MONSTER, c.level);
        ASSERT_NE(monster, nullptr) << c.level;
        EXPECT_EQ(monster->getMonsterLevel(), c.fights) << c.level;
        // The message is expected exactly when the level was changed, so both a silent correction
        // and a needless message fail.
        EXPECT_EQ(log.text().find("does not exist") != std::string::npos, c.level != c.fights) << c.level;
    }
    engine::LogCapture log;
    // The type 7 is brought down to 2, the highest there is, but the strength remains 1 as for
    // other neutrals.
    RunningSprite* neutral = character(OBJECT_TYPE::NEUTRAL, 0, 7);
    ASSERT_NE(neutral, nullptr);
    EXPECT_EQ(neutral->getMonsterLevel(), 1);
    EXPECT_NE(log.text().find("neutral type 7 does not exist; it fights as type 2"), std::string::npos);
}

TEST_F(PlayFightsTest, ABlowTheViewCannotShowLandsAtOnceAndTheLevelEnds) {
    // The test rigs in place of the real ones: a psycho side rig that knows only "running" and a
    // wolverine side rig cut off in the middle (an inert view).
    struct Case {
        const char* what;
        int level;
    };
    const Case cases[] = {{"a psycho whose rig has no attack", 1}, {"a wolverine whose rig is inert", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* files = engine::FileUtils::getInstance();
        std::vector<std::string> paths = files->getSearchPaths();
        paths.insert(paths.begin(), enginetest::fixture("rigs"));
        files->setSearchPaths(paths);
        engine::Vector<ObjectSprite*> objects;
        // Apart at first: the man in the first room, the monster in the second.
        for (RunningSprite* one :
             {character(OBJECT_TYPE::RUNNING_MAN, 0), character(OBJECT_TYPE::MONSTER, c.level)}) {
            objects.pushBack(one);
            one->setPositionX(objects.size() == 1 ? 2.5f * U : 6.5f * U);
        }
        engine::Scene* shown = PlayScene::createScene(
            LevelInfo2::create(3, {room(ROOM_TYPE::SQUARE_1, 22, 2), room(ROOM_TYPE::SQUARE_1, 22, 5)},
                               objects, engine::Point(1.0f, 1.0f), "", 4.0f));
        ASSERT_NE(shown, nullptr);
        engine::Director::getInstance()->runWithScene(shown);
        runFrames(30);
        PlayScene* scene = PlayScene::getRunningPlayScene();
        ASSERT_NE(scene, nullptr);
        RunningSprite* man = PlayScene::_listRunningCharacters.at(0);
        RunningSprite* monster = PlayScene::_listRunningCharacters.at(1);
        ASSERT_TRUE(man->getSideView()->isLoaded());
        // Head-on in one room, the man without the axe.
        at(man, 3.0f * U);
        at(monster, 3.3f * U);
        man->runningRight();
        monster->runningLeft();
        engine::LogCapture log;
        scene->checkCollisionForRunningMan(man, monster);
        EXPECT_TRUE(log.contains("cannot play its blow; it lands at once")) << log.text();
        EXPECT_TRUE(man->isDeath());
        EXPECT_EQ(man->getSideView()->getCurrentAnimationName(), "death");
        EXPECT_FALSE(monster->isAttacking());
        EXPECT_FALSE(monster->isBlowPending());
        EXPECT_EQ(monster->getAttackedCharacter(), nullptr);
        EXPECT_FALSE(monster->isDeath());
        // His death plays out and ends the level.
        runFrames(62);
        EXPECT_TRUE(CommonConstant::isEndGame);
        EXPECT_FALSE(PlayScene::_listRunningCharacters.contains(man));
        engine::Director::getInstance()->reset();
        ASSERT_TRUE(prepareDirector(true));
        CommonConstant::isEndGame = false;
    }
}

TEST_F(PlayFightsTest, AFireTimingThatIsNoPositiveNumberUsesTheDefault) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float given, used;
    };
    // Zero, negative, infinite and not-a-number timings all fall back to 4 seconds, while 0.5
    // shows that a short but valid time is kept.
    for (const Case& c : {Case{4.0f, 4.0f}, Case{0.5f, 0.5f}, Case{0.0f, 4.0f}, Case{-2.0f, 4.0f},
                          Case{nan, 4.0f}, Case{inf, 4.0f}, Case{-inf, 4.0f}}) {
        SCOPED_TRACE(c.given);
        engine::LogCapture log;
        PlayScene* scene = sceneWith(engine::Vector<ObjectSprite*>(), c.given);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(CommonConstant::FIRING_TIME, c.used);
        // This also works for not-a-number, which differs from every value including itself, so a
        // message is expected in that row.
        EXPECT_EQ(log.text().find("is no positive number of seconds") != std::string::npos,
                  c.given != c.used);
        scene->releasePlayGameData();
    }
}

TEST_F(PlayFightsTest, ThornsKillInTheirBandOnly) {
    struct Case {
        float foot;  // the character's bottom above the room's floor, in units
        bool dies;
    };
    // The upper edge belongs to the band: feet 0.3 units above the floor still die, at 0.31 they
    // don't.
    const Case cases[] = {{0.0f, true}, {0.15f, true}, {0.3f, true}, {0.31f, false}, {1.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.foot);
        engine::Vector<ObjectSprite*> objects;
        objects.pushBack(character(OBJECT_TYPE::MONSTER, 1));
        objects.pushBack(ObjectSprite::create(engine::Point(90, 660), OBJECT_TYPE::THORN, false, 0, 0, 0));
        PlayScene* scene = sceneWith(objects);
        ASSERT_NE(scene, nullptr);
        RoomSprite* room = PlayScene::_listRooms.at(0);
        ASSERT_TRUE(room->isHaveThorn());
        // The stored height is the top of the band: 22 x 73 = 1606 for the floor plus 21.9, that
        // is 1627.9 points.
        EXPECT_FLOAT_EQ(room->getThornPosY(), 22.0f * U + 0.3f * U);
        RunningSprite* psycho = PlayScene::_listRunningCharacters.at(0);
        psycho->activateCharacter();
        psycho->runningRight();
        psycho->setPosition(Vec2(3.5f * U, (22.0f + c.foot) * U + psycho->getBoundingBox().size.height / 2));
        // Only where the position and the front share the room.
        EXPECT_FALSE(scene->checkMoveInThornOrFireRoom(psycho, room, PlayScene::_listRooms.at(1)));
        // The refused call must leave the monster alive, or the next check would be made on a dead
        // one and would show nothing.
        EXPECT_FALSE(psycho->isDeath());
        // The return value and the death have to agree, as the caller learns from the former
        // whether the step killed the character.
        EXPECT_EQ(scene->checkMoveInThornOrFireRoom(psycho, room, room), c.dies);
        EXPECT_EQ(psycho->isDeath(), c.dies);
        // A monster's death on thorns does not end the level.
        EXPECT_FALSE(CommonConstant::isEndGame);
        scene->releasePlayGameData();
    }
}

TEST_F(PlayFightsTest, ATeleportWithoutAPartnerIsAPlainFloor) {
    engine::Vector<ObjectSprite*> objects;
    objects.pushBack(character(OBJECT_TYPE::MONSTER, 1));
    // A single teleport is placed, so there is nowhere to go. The room still counts as a teleport
    // room, both before and after the step.
    objects.pushBack(ObjectSprite::create(engine::Point(90, 660), OBJECT_TYPE::TELEPORT, false, 0, 0, 0));
    PlayScene* scene = sceneWith(objects);
    ASSERT_NE(scene, nullptr);
    RoomSprite* pad = PlayScene::_listRooms.at(0);
    ASSERT_TRUE(pad->isTeleportRoom());
    RunningSprite* psycho = PlayScene::_listRunningCharacters.at(0);
    psycho->activateCharacter();
    psycho->runningRight();
    // The monster stands in the middle of the room with its feet on the floor, so the missing
    // partner is what keeps it in place, not a wrong position.
    const Vec2 onPad(pad->getBoundingBox().getMidX(), 22.0f * U + psycho->getBoundingBox().size.height / 2);
    psycho->setPosition(onPad);
    EXPECT_FALSE(scene->checkMoveInSpecialRoom(psycho, pad, pad));
    EXPECT_TRUE(pad->isTeleportRoom());
    // The comparison is exact because the character must not be moved at all, and it must stay
    // free to run on.
    EXPECT_EQ(psycho->getPosition(), onPad);
    EXPECT_FALSE(psycho->isFreeze());
    scene->releasePlayGameData();
}

}  // namespace
