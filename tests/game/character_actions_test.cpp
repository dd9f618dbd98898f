// What a character does when the play field calls its actions: which view it shows, what it sets or
// queues there, which way it goes, the random draws each turn takes, the strength rules of a fight,
// the timed jump from a raised door, deaths, the axe, and freezing and waking.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CharacterTestSupport.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"

namespace {

using engine::Vec2;
using gametest::Kind;
using gametest::TestCharacter;

// Adds to the shared character fixture a way to write a side view's track as one string, so that a
// table row below can state in a single field both what plays and whether something waits behind
// it.
class CharacterActionsTest : public gametest::CharacterTest {
protected:
    // The animation on the side view followed by the one waiting behind it, if any ("a>b").
    static std::string sideTrack(const TestCharacter* c) {
        std::string text = playing(c->getSideView());
        // The suffix is a fixed word, not the name of the waiting animation: "attack>queued" tells
        // that something follows the attack but not what. Tests that care about the follower have
        // to let it start and read it then.
        if (c->getSideView()->hasQueuedAnimation()) text += ">queued";
        return text;
    }
};

// ---- turning back -------------------------------------------------------------------------------

TEST_F(CharacterActionsTest, GoBackByKindAndTheDrawsEachCaseTakes) {
    // One row is one call of goBack from a known way of moving. Rows that end on the ladder leave
    // side empty, and facingLeft has no effect in rows that end going down or falling, because the
    // loop skips those checks.
    struct Case {
        const char* what;
        Kind kind;
        MOVE_DIRECTION move;
        int repeatCount;  // turns before this one in the same place (-1: a fresh character)
        bool axe;
        std::vector<int32_t> raw;  // the scripted draws, all of which must be taken
        MOVE_DIRECTION after;
        const char* side;  // the side view's animation afterwards
        bool facingLeft;
    };
    using M = MOVE_DIRECTION;
    // The man draws first for turning at once, which 8 and 9 do, and after a 7, 3 or 0 draws again
    // to choose between the lock (7, 9) and a plain stop (6, 2). Psycho takes a single draw for
    // turning or stopping, and samurai and neutral take one draw yet turn even on a low number.
    // The rows with a repeat count show that the lock forced by repeated turns belongs to the man:
    // wolverine at 1 still just stops, and the neutral at 5 still turns.
    const Case cases[] = {
        {"man turns at once 2 times in 10", Kind::MAN, M::RIGHT, -1, false, {8}, M::LEFT, "running", true},
        {"man stops and shakes the lock 3 times in 10",
         Kind::MAN,
         M::RIGHT,
         -1,
         false,
         {7, 7},
         M::STOP,
         "lock",
         false},
        {"man stops", Kind::MAN, M::RIGHT, -1, false, {0, 6}, M::STOP, "stop", false},
        {"man with the axe stops", Kind::MAN, M::LEFT, -1, true, {3, 2}, M::STOP, "stop_axe", true},
        {"man with the axe locks", Kind::MAN, M::LEFT, -1, true, {3, 9}, M::STOP, "lock_axe", true},
        {"man blocked a third time in a row locks and keeps his way",
         Kind::MAN,
         M::RIGHT,
         1,
         false,
         {2},
         M::RIGHT,
         "lock",
         false},
        {"man blocked a second time draws as usual",
         Kind::MAN,
         M::RIGHT,
         0,
         false,
         {9},
         M::LEFT,
         "running",
         true},
        {"psycho stops first", Kind::PSYCHO, M::LEFT, -1, false, {7}, M::STOP, "stop", true},
        {"psycho turns at once", Kind::PSYCHO, M::LEFT, -1, false, {9}, M::RIGHT, "running", false},
        {"wolverine stops first", Kind::WOLVERINE, M::RIGHT, 1, false, {0}, M::STOP, "stop", false},
        {"samurai never stops", Kind::SAMURAI, M::RIGHT, -1, false, {0}, M::LEFT, "running", true},
        {"neutral never stops", Kind::NEUTRAL_1, M::LEFT, 5, false, {4}, M::RIGHT, "walking", false},
        {"a climber turns down the ladder, no draw", Kind::PSYCHO, M::UP, -1, false, {}, M::DOWN, "", false},
        {"a samurai on the way up jumps off, no draw",
         Kind::SAMURAI,
         M::UP,
         -1,
         false,
         {},
         M::FALL,
         "fall",
         false},
        {"a climber going down runs on, no draw",
         Kind::PSYCHO,
         M::DOWN,
         -1,
         false,
         {},
         M::RIGHT,
         "running",
         false},
        {"a faller lands, no draw", Kind::MAN, M::FALL, -1, false, {}, M::STOP, "fall", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second argument makes the character face and run left. The rows that climb or fall
        // therefore start out running right, which is the way the one climbing down takes when it
        // runs on.
        TestCharacter* ch = place(c.kind, c.move == M::LEFT);
        if (c.axe) ch->giveAxe();
        if (c.move == M::UP) ch->climbUp();
        if (c.move == M::DOWN) ch->climbDown();
        if (c.move == M::FALL) ch->jumpDown();
        // Guards the setup: if the character were not moving as the row says, the checks after
        // goBack would test another branch, so the test ends here instead.
        ASSERT_EQ(ch->getMoveDirection(), c.move);
        // Outside any room, as before its first turn: this turn counts one more.
        if (c.repeatCount >= 0) ch->setRepeatCount(c.repeatCount);
        std::vector<int32_t> scripted = c.raw;
        // The extra 9999 is a marker behind the expected draws. With {7, 7} scripted, two draws
        // leave exactly one value; a third draw would take the marker and leave none, and a
        // missing draw would leave two.
        scripted.push_back(9999);
        Random48::shared().script(scripted);
        // The generator's own state is compared too, so that a draw which went past the script and
        // advanced the generator would be noticed even though the scripted count still fitted.
        const uint64_t state = Random48::shared().getState();
        ch->goBack(nullptr);
        EXPECT_EQ(Random48::shared().scriptedLeft(), 1u) << "draws taken";
        EXPECT_EQ(Random48::shared().getState(), state);
        EXPECT_EQ(ch->getMoveDirection(), c.after);
        // A character on the ladder is shown by its climbing view, so that view is read here in
        // place of the side view.
        if (c.after == M::DOWN) {
            EXPECT_EQ(playing(ch->getClimbView()), "climb");
        } else {
            EXPECT_EQ(playing(ch->getSideView()), c.side);
        }
        if (c.after == M::LEFT || c.after == M::RIGHT || c.after == M::STOP) {
            EXPECT_EQ(ch->isLeft(), c.facingLeft);
        }
        // Empties the script so that the marker still in it cannot be drawn while the next row's
        // character is set up.
        Random48::shared().script({});
    }
}

// The count goes up by one with each turn in the same room, and at 2 the man locks and draws a new
// count. Traced: the 9 turns him at once with the count at 1; the count reaches 2, he locks and 1
// % 3 gives 1; it reaches 2 again, he locks and 9 % 3 gives 0; it reaches 1, and 99 % 10 = 9 turns
// him at once. The 5555 stays behind as the marker.
TEST_F(CharacterActionsTest, TheRepeatCountOfTurnsInTheSameRoom) {
    TestCharacter* man = place(Kind::MAN);
    // Turns outside any room; the generator's r gives r % 10 for a turn and r % 3 for a new count.
    Random48::shared().script({9, 1, 9, 99, 5555});
    man->goBack(nullptr);
    EXPECT_EQ(man->getGoBackRepeatCount(), 1) << "none is a room too, the same as before the first turn";
    EXPECT_TRUE(man->isRunningLeft()) << "9 > 7: turned at once";
    man->goBack(nullptr);
    EXPECT_EQ(man->getGoBackRepeatCount(), 1) << "2 > 1: he shakes the lock and draws the new count 1";
    EXPECT_EQ(playing(man->getSideView()), "lock");
    EXPECT_TRUE(man->isRunningLeft()) << "the lock turns him only when it completes";
    // No frames run in this test, so the completed lock is played by hand: continueGoBack is the
    // step that turns him and starts him running, and it takes no draw of its own.
    man->continueGoBack();
    man->goBack(nullptr);
    EXPECT_EQ(man->getGoBackRepeatCount(), 0) << "locked again, new count 9 % 3";
    man->continueGoBack();
    man->goBack(nullptr);
    EXPECT_EQ(man->getGoBackRepeatCount(), 1);
    EXPECT_EQ(Random48::shared().scriptedLeft(), 1u) << "one draw a turn";
}

// This is the second half of a turn that began with a stop or a lock. The new way is the opposite
// of the way the character last ran, which has to outlive the standstill in between.
TEST_F(CharacterActionsTest, ContinueGoBackTurnsAndRunsAtOnce) {
    struct Case {
        Kind kind;
        bool axe;
        MOVE_DIRECTION last;
        MOVE_DIRECTION after;
        const char* run;
    };
    const Case cases[] = {{Kind::MAN, false, MOVE_DIRECTION::RIGHT, MOVE_DIRECTION::LEFT, "running"},
                          {Kind::MAN, true, MOVE_DIRECTION::LEFT, MOVE_DIRECTION::RIGHT, "running_axe"},
                          {Kind::NEUTRAL_2, false, MOVE_DIRECTION::RIGHT, MOVE_DIRECTION::LEFT, "walking"},
                          {Kind::WOLVERINE, false, MOVE_DIRECTION::LEFT, MOVE_DIRECTION::RIGHT, "running"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(gametest::kindName(c.kind));
        TestCharacter* ch = place(c.kind, c.last == MOVE_DIRECTION::LEFT);
        if (c.axe) ch->giveAxe();
        // Recreates what a stop leaves behind: a stop animation that does not loop and a character
        // that stands. Setting it directly keeps goBack and its random draws out of this test.
        ch->getSideView()->setAnimation(0, "stop", false);
        ch->stopRunning();
        ch->continueGoBack();
        EXPECT_EQ(ch->getMoveDirection(), c.after);
        EXPECT_EQ(ch->getLastHorizontalDirection(), c.after);
        EXPECT_EQ(ch->isLeft(), c.after == MOVE_DIRECTION::LEFT);
        // The rigs face left unflipped, so a scale of 1 means left and -1 means right.
        EXPECT_FLOAT_EQ(ch->getSideView()->getScaleX(), c.after == MOVE_DIRECTION::LEFT ? 1.0f : -1.0f);
        // Without a ">queued" suffix the run must have replaced the stop at once instead of
        // waiting behind it.
        EXPECT_EQ(sideTrack(ch), c.run);
        EXPECT_TRUE(ch->getSideView()->getCurrent()->loop);
    }
}

// ---- running on ---------------------------------------------------------------------------------

TEST_F(CharacterActionsTest, ContinueRunningSetsOrQueuesTheRun) {
    // The field track says whether the run replaced what was playing or waits behind it, and after
    // is the way the character moves once continueRunning returns.
    struct Case {
        const char* what;
        Kind kind;
        const char* before;  // on the side view
        bool standing;
        MOVE_DIRECTION direction;
        std::string track;
        MOVE_DIRECTION after;
    };
    using M = MOVE_DIRECTION;
    // Standing is what makes the run start at once, even over an attack; a character already
    // running gets it queued, so that the current loop plays out. A neutral gets it queued even
    // when standing. NONE keeps the former way, which is right here because the characters are
    // placed facing right.
    const Case cases[] = {
        {"standing, told a way: at once", Kind::PSYCHO, "attack", true, M::LEFT, "running", M::LEFT},
        {"a stop playing, no new way: at once", Kind::MAN, "stop", true, M::NONE, "running", M::RIGHT},
        {"running on: behind the current loop", Kind::MAN, "running", false, M::NONE, "running>queued",
         M::RIGHT},
        {"running, told a way: queued", Kind::WOLVERINE, "running", false, M::LEFT, "running>queued",
         M::LEFT},
        {"a neutral's walk always waits", Kind::NEUTRAL_1, "idle", true, M::RIGHT, "idle>queued", M::RIGHT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestCharacter* ch = place(c.kind);
        // Only the run is set to loop, as it would in play; the other animations play once.
        ch->getSideView()->setAnimation(0, c.before, std::string(c.before) == "running");
        if (c.standing) ch->stopRunning();
        // Marks the character as attacking so that the check below can show that running on clears
        // the mark.
        ch->setAttacking();
        ch->continueRunning(c.direction);
        EXPECT_EQ(sideTrack(ch), c.track);
        EXPECT_EQ(ch->getMoveDirection(), c.after);
        EXPECT_FALSE(ch->isAttacking());
        EXPECT_TRUE(ch->getSideView()->isVisible());
        EXPECT_TRUE(ch->getSideView()->isUpdateScheduled());
        EXPECT_FALSE(ch->getClimbView()->isVisible());
        EXPECT_EQ(ch->isLeft(), c.after == M::LEFT);
    }
}

// continueRunning means two things depending on the state it finds. Called on a falling character
// or on one at the foot of its ladder, it is the landing: the character stands and the held view
// goes on. The next call, now from standing, starts the run. Callers therefore need both calls, in
// that order.
TEST_F(CharacterActionsTest, LandingHoldsTheRunUntilTheFallEnds) {
    TestCharacter* man = place(Kind::MAN);
    man->activateCharacter();
    man->jumpDown();
    EXPECT_TRUE(man->isFallingDown());
    EXPECT_EQ(playing(man->getSideView()), "fall");
    EXPECT_LT(man->getSpeedVector().y, 0.0f);
    // The play field pauses the side view at "landing_fall"; the landing resumes it.
    man->getSideView()->unscheduleUpdate();
    // Reading the sounds also empties the list, so the check after the landing sees the landing
    // sound alone and not what the jump made.
    sounds();
    man->continueRunning(MOVE_DIRECTION::LEFT);
    EXPECT_TRUE(man->isStopping());
    EXPECT_TRUE(man->getSideView()->isUpdateScheduled());
    EXPECT_EQ(playing(man->getSideView()), "fall") << "the run comes when the fall completes";
    EXPECT_EQ(sounds(), std::vector<std::string>{"someone_jump_land"});
    // The room is looked up once, during the landing.
    EXPECT_EQ(field->asked.size(), 1u) << "the room it landed in";
    // Then the play field runs it on.
    man->continueRunning(MOVE_DIRECTION::LEFT);
    EXPECT_TRUE(man->isRunningLeft());
    EXPECT_EQ(playing(man->getSideView()), "running");

    // A wolverine at the foot of its ladder stands, its climbing view going on.
    TestCharacter* wolverine = place(Kind::WOLVERINE);
    wolverine->climbDown();
    // Holds the climbing view the way the side view was held above, so that the check below proves
    // that the landing resumed it.
    wolverine->getClimbView()->unscheduleUpdate();
    wolverine->continueRunning(MOVE_DIRECTION::RIGHT);
    EXPECT_TRUE(wolverine->isStopping());
    EXPECT_TRUE(wolverine->getClimbView()->isUpdateScheduled());
    EXPECT_TRUE(wolverine->getClimbView()->isVisible());
}

// ---- jumps and falls ----------------------------------------------------------------------------

TEST_F(CharacterActionsTest, TheJumpFromARaisedDoorAtPhoneAndTabletScale) {
    // The frame count is written out by hand in each row and compared with the duration computed
    // from the character's own fall speed, so a changed speed shows up as well as a changed
    // formula.
    struct Case {
        const char* what;
        engine::Size unit;
        Kind kind;
        bool facingLeft;
        int frames;  // 1.6 unit heights at the fall speed, in frames of the fixed step
    };
    const Case cases[] = {
        // 1.6 * 73 / (60 * 1.22 * 3.5) = 0.456 s
        {"psycho on a tablet", CommonConstant::UNIT_SIZE_IPAD, Kind::PSYCHO, false, 28},
        // 1.6 * 73 / (60 * 1.22 * 3.55) = 0.450 s; the same on a phone, where units and speeds shrink alike
        {"man on a tablet", CommonConstant::UNIT_SIZE_IPAD, Kind::MAN, true, 27},
        {"man on a phone", CommonConstant::UNIT_SIZE_IPHONE, Kind::MAN, false, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The unit size is set before the character is placed, so that its sizes and speeds are
        // those of the row's device.
        CommonConstant::applyUnitSize(c.unit);
        TestCharacter* ch = place(c.kind, c.facingLeft);
        ch->activateCharacter();
        const Vec2 start = ch->getPosition();
        // The sign of forward: jumps and the speed after them are mirrored for a character facing
        // left.
        const float s = c.facingLeft ? -1.0f : 1.0f;
        ch->jumpDownFromMiddleRoom();
        EXPECT_TRUE(ch->isFallingDown());
        EXPECT_TRUE(ch->isJumping());
        EXPECT_EQ(playing(ch->getSideView()), "jump");
        EXPECT_TRUE(ch->isPlayingSpecialMove());
        // For the psycho this gives 0.456 s, or about 27.4 frames, which is within one frame of
        // the 28 in its row; for the man it gives about 27.0.
        const double duration = 1.6 * c.unit.height / (60.0 * ch->getFallSpeed().y);
        EXPECT_NEAR(duration * 60.0, c.frames, 1.0);
        int frames = 0;
        // The cap of 200 frames, far above the 28 expected, ends the loop if the jump fails to
        // finish, and the comparison after it then reports the failure.
        while (ch->isPlayingSpecialMove() && frames < 200) {
            runFrames(1);
            ++frames;
        }
        EXPECT_NEAR(frames, duration * 60.0, 1.0);
        // The timed part ends half a unit forward and 0.9 of a unit height below the start, which
        // is 65.7 for the height of 73 used above. The exact end point matters because the
        // ordinary fall carries on from there.
        EXPECT_NEAR(ch->getPositionX(), start.x + s * 0.5f * c.unit.width, 1e-3);
        EXPECT_NEAR(ch->getPositionY(), start.y - 0.9f * c.unit.height, 1e-3);
        // Then the jump vector carries it on: a fifth of its running speed forward.
        EXPECT_NEAR(ch->getSpeedVector().x, s * 0.2f * ch->getBaseSpeed().x, 1e-5);
        // A second jump while falling is ignored.
        ch->jumpDownFromMiddleRoom();
        EXPECT_FALSE(ch->isPlayingSpecialMove());
        // Taken out of play before the next row changes the unit size, so that no character of the
        // former size is still around.
        ch->removeCharacter();
    }
}

// Two rules about what a jump may interrupt: it waits behind a blow that is still being shown, and
// a character already falling ignores a new one.
TEST_F(CharacterActionsTest, AJumpWaitsForABlowOrADeathAndLandingStopsIt) {
    TestCharacter* psycho = place(Kind::PSYCHO);
    psycho->playAttackAnimation(nullptr);
    // Ends the attack as a state while its animation stays on the track, which is the situation in
    // which a jump has to queue instead of cutting the blow short.
    psycho->setFinishAttacking();
    psycho->jumpDownFromMiddleRoom();
    EXPECT_EQ(sideTrack(psycho), "attack>queued");
    // Landed, it waits for the jump still to come.
    psycho->continueRunning(MOVE_DIRECTION::NONE);
    EXPECT_TRUE(psycho->isStopping());

    TestCharacter* samurai = place(Kind::SAMURAI);
    samurai->jumpDown();
    EXPECT_EQ(samurai->getSpeedVector().x, 0.0f) << "the samurai drops straight down";
    EXPECT_FALSE(samurai->isJumping());
    // The attack serves as a marker: a second jumpDown that did anything would put "fall" in its
    // place.
    samurai->getSideView()->setAnimation(0, "attack", false);
    samurai->jumpDown();
    EXPECT_EQ(playing(samurai->getSideView()), "attack") << "already falling: nothing happens";
}

// ---- ladders ------------------------------------------------------------------------------------

TEST_F(CharacterActionsTest, ClimbingUpAndDownByKind) {
    // climbTrack is read from the climbing view. The side view has to be hidden and paused in each
    // row, because the two views show the same character and just one may be seen at a time.
    struct Case {
        const char* what;
        Kind kind;
        bool axe;
        bool fromTheOtherWay;  // climbing the other way before
        bool up;
        std::string climbTrack;
    };
    // The neutral and the man with the axe first play a preparing animation with the climb waiting
    // behind it, whichever way they go. When they merely change direction they are on the ladder
    // already, so the climb starts without it. The wolverine has a separate animation for each
    // direction.
    const Case cases[] = {
        {"man up", Kind::MAN, false, false, true, "climb"},
        {"man down", Kind::MAN, false, false, false, "climb"},
        {"man with the axe up", Kind::MAN, true, false, true, "prepair_climb_axe>queued"},
        {"man with the axe down", Kind::MAN, true, false, false, "prepair_climb_axe>queued"},
        {"man with the axe turning down", Kind::MAN, true, true, false, "climb_axe"},
        {"psycho up", Kind::PSYCHO, false, false, true, "climb"},
        {"wolverine up", Kind::WOLVERINE, false, false, true, "climb_up"},
        {"wolverine down", Kind::WOLVERINE, false, false, false, "climb_down"},
        {"samurai up, in its side rig", Kind::SAMURAI, false, false, true, "climb_up"},
        {"neutral up", Kind::NEUTRAL_1, false, false, true, "prepair_climb>queued"},
        {"neutral down", Kind::NEUTRAL_2, false, false, false, "prepair_climb>queued"},
        {"neutral turning up", Kind::NEUTRAL_1, false, true, true, "climb"},
        {"neutral turning down", Kind::NEUTRAL_2, false, true, false, "climb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestCharacter* ch = place(c.kind, true);
        if (c.axe) ch->giveAxe();
        // Puts the character on the ladder going the opposite way first, so that the call under
        // test is a change of direction and not a first step onto the ladder.
        if (c.fromTheOtherWay) {
            if (c.up) {
                ch->climbDown();
            } else {
                ch->climbUp();
            }
        }
        c.up ? ch->climbUp() : ch->climbDown();
        EXPECT_EQ(ch->getMoveDirection(), c.up ? MOVE_DIRECTION::UP : MOVE_DIRECTION::DOWN);
        EXPECT_TRUE(ch->isClimbingLadder());
        EXPECT_TRUE(ch->isPlayAppearAnimation());
        EXPECT_FALSE(ch->getSideView()->isVisible());
        EXPECT_FALSE(ch->getSideView()->isUpdateScheduled());
        EXPECT_TRUE(ch->getClimbView()->isVisible());
        EXPECT_TRUE(ch->getClimbView()->isUpdateScheduled());
        std::string track = playing(ch->getClimbView());
        if (ch->getClimbView()->hasQueuedAnimation()) track += ">queued";
        // Compared before the repeated call below, which must leave the very same track entry in
        // place; a restarted animation would begin its loop again and show as a jerk.
        EXPECT_EQ(track, c.climbTrack);
        // Climbing the same way again changes nothing.
        const skeleton::TrackEntry* entry = ch->getClimbView()->getCurrent();
        c.up ? ch->climbUp() : ch->climbDown();
        EXPECT_EQ(ch->getClimbView()->getCurrent(), entry);
        // The man's breathing on the ladder is a loop, so it is ended here and does not run on
        // into the next row.
        ch->stopRunningSoundEffect();
    }
    // The samurai does not climb down: it jumps.
    TestCharacter* samurai = place(Kind::SAMURAI);
    samurai->climbDown();
    EXPECT_TRUE(samurai->isFallingDown());
    EXPECT_EQ(playing(samurai->getSideView()), "fall");
}

TEST_F(CharacterActionsTest, ClimbingMonstersFaceTheWayTheyRanAndTheSamuraiShouts) {
    for (bool left : {true, false}) {
        TestCharacter* wolverine = place(Kind::WOLVERINE, left);
        wolverine->climbUp();
        EXPECT_FLOAT_EQ(wolverine->getClimbView()->getScaleX(), left ? 1.0f : -1.0f);
    }
    TestCharacter* samurai = place(Kind::SAMURAI);
    sounds();
    samurai->climbUp();
    EXPECT_EQ(sounds(), std::vector<std::string>{"samurai_shout"});
    TestCharacter* man = place(Kind::MAN);
    // Going up and then down is one stay on the ladder: the second call must find the breath loop
    // running and not start another on top of it.
    man->climbUp();
    man->climbDown();
    EXPECT_EQ(sounds(), std::vector<std::string>{"+someone_sigh"}) << "one breath loop for the ladder";
    // An empty name means that nothing is on the track, so no old run can come back when the side
    // view is shown again.
    EXPECT_EQ(playing(man->getSideView()), "") << "the side view was cleared";
    man->stopRunningSoundEffect();
}

// ---- fights -------------------------------------------------------------------------------------

TEST_F(CharacterActionsTest, StrengthOfAFight) {
    // The pending fields hold the levels a fighter will lose when its swing completes, while the
    // dead fields tell what is known at the moment of the blow. In the last two fields, -1 stands
    // for the base level less the pending loss.
    struct Case {
        const char* what;
        Kind a, b;
        bool bStrikesBack;
        bool aDead, bDead;
        int aPending, bPending;
        int aLevelAfter, bLevelAfter;  // once both swings completed
    };
    // Each side is marked to lose the other's level, and a swing decides the fate of the one who
    // swings: he dies if he is not stronger. Psycho (1) on wolverine (2) dies with 2 pending and
    // leaves the wolverine 1 pending, so 2 - 1 = 1. Against an equal, the struck psycho counts as
    // dead only once it strikes back, though its level falls to 0 either way. Striking back adds
    // nothing to the marks, so a fight is counted once.
    const Case cases[] = {
        {"wolverine on a psycho", Kind::WOLVERINE, Kind::PSYCHO, false, false, false, 1, 2, 1, -1},
        {"and the psycho strikes back", Kind::WOLVERINE, Kind::PSYCHO, true, false, true, 1, 2, 1, -1},
        {"psycho on a wolverine", Kind::PSYCHO, Kind::WOLVERINE, false, true, false, 2, 1, -1, 1},
        {"equal levels", Kind::PSYCHO, Kind::PSYCHO, false, true, false, 1, 1, 0, 0},
        {"equal levels, both strike", Kind::PSYCHO, Kind::PSYCHO, true, true, true, 1, 1, 0, 0},
        {"samurai on a wolverine", Kind::SAMURAI, Kind::WOLVERINE, true, false, true, 2, 3, 1, -1},
        {"a neutral on a psycho", Kind::NEUTRAL_1, Kind::PSYCHO, false, true, false, 1, 1, 0, 0},
        {"two neutrals do not weigh", Kind::NEUTRAL_1, Kind::NEUTRAL_2, true, false, false, 0, 0, 1, 1},
        {"the man's axe does not weigh", Kind::MAN, Kind::SAMURAI, false, false, false, 0, 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The two stand 20 apart and face each other, a on the left looking right.
        TestCharacter* a = place(c.a, false, {50, 200});
        TestCharacter* b = place(c.b, true, {70, 200});
        if (c.a == Kind::MAN) a->giveAxe();
        a->playAttackAnimation(b);
        if (c.bStrikesBack) b->playAttackAnimation(a);
        EXPECT_TRUE(a->isAttacking());
        EXPECT_TRUE(a->isBlowPending());
        EXPECT_TRUE(a->isStopping());
        EXPECT_EQ(a->getAttackedCharacter(), b);
        EXPECT_TRUE(a->isAttackingCharacter(b));
        EXPECT_EQ(playing(a->getSideView()), "attack");
        EXPECT_EQ(a->isDeath(), c.aDead);
        EXPECT_EQ(b->isDeath(), c.bDead);
        EXPECT_EQ(a->getPendingDowngrade(), c.aPending);
        EXPECT_EQ(b->getPendingDowngrade(), c.bPending);
        // Holds for the man as well, who was given the axe above: striking uses it up.
        EXPECT_FALSE(a->isHaveAxe());
        // The swings complete: each loses what it was marked to lose.
        a->checkForDowngradeMonster();
        b->checkForDowngradeMonster();
        const int aBase = a->getBaseMonsterLevel();
        EXPECT_EQ(a->getMonsterLevel(), c.aLevelAfter >= 0 ? c.aLevelAfter : aBase - c.aPending);
        // A neutral counts with level 1 in a fight, the same as a psycho, so that is used as its
        // base here.
        const int bBase = b->isNeutral() ? 1 : b->getBaseMonsterLevel();
        EXPECT_EQ(b->getMonsterLevel(), c.bLevelAfter >= 0 ? c.bLevelAfter : bBase - c.bPending);
        EXPECT_EQ(a->getPendingDowngrade(), 0);
        // A second attack while attacking is ignored.
        TestCharacter* third = place(Kind::SAMURAI, true, {90, 200});
        // The newcomer is a samurai, and had the attack gone through it would have become the
        // target in b's place.
        a->playAttackAnimation(third);
        EXPECT_EQ(a->getAttackedCharacter(), b);
    }
}

TEST_F(CharacterActionsTest, ARealLevelCountsTheTargetOfTheSwingStillPlaying) {
    // A fighter's strength for a new fight while it still holds the target of its swing: its level
    // minus the larger of its pending downgrade and that target's level. The two differ only once a
    // third fighter joins in.
    struct Case {
        const char* what;
        std::vector<Kind> kinds;
        std::vector<std::pair<int, int>> attacks;  // (attacker, target), in this order
        std::vector<int> real, pending;            // each fighter's, after the attacks
        std::vector<bool> dead;                    // marked at the meeting: a striker no stronger
    };
    const Case cases[] = {
        // The samurai holds the wolverine it struck: 3 - max(pending 2, the wolverine's 2).
        {"a samurai holding the wolverine it struck",
         {Kind::SAMURAI, Kind::WOLVERINE},
         {{0, 1}},
         {1, -1},
         {2, 3},
         {false, false}},
        // A psycho strikes it then (1 against 1: the psycho falls); its pending 3 is more than the
        // wolverine's 2, and the psycho holds the samurai (3), more than its own pending 1.
        {"then a psycho strikes it",
         {Kind::SAMURAI, Kind::WOLVERINE, Kind::PSYCHO},
         {{0, 1}, {2, 0}},
         {0, -1, -2},
         {3, 3, 1},
         {false, false, true}},
        // A wolverine holding the psycho it struck (pending 1) is struck by a samurai, which then holds
        // the wolverine (2), more than its own pending 1.
        {"a samurai strikes a wolverine still striking a psycho",
         {Kind::WOLVERINE, Kind::PSYCHO, Kind::SAMURAI},
         {{0, 1}, {2, 0}},
         {-2, -1, 1},
         {4, 2, 1},
         {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TestCharacter*> fighters;
        for (size_t i = 0; i < c.kinds.size(); ++i)
            fighters.push_back(place(c.kinds[i], i % 2 == 1, {50.0f + 20.0f * static_cast<float>(i), 200}));
        for (const auto& attack : c.attacks)
            fighters[static_cast<size_t>(attack.first)]->playAttackAnimation(
                fighters[static_cast<size_t>(attack.second)]);
        for (size_t i = 0; i < fighters.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(fighters[i]->getRealMonsterLevel(), c.real[i]);
            EXPECT_EQ(fighters[i]->getPendingDowngrade(), c.pending[i]);
            EXPECT_EQ(fighters[i]->isDeath(), c.dead[i]);
        }
    }
}

TEST_F(CharacterActionsTest, OnALadderABlowIsNotSeenAndTheClimbGoesOn) {
    TestCharacter* wolverine = place(Kind::WOLVERINE, false, {50, 200});
    TestCharacter* psycho = place(Kind::PSYCHO, true, {70, 200});
    wolverine->climbUp();
    // One-second waits stand in for the real timed moves. A special move is recognised by its tag,
    // so a harmless action with the right tag is enough to see whether the attack stops it.
    wolverine->runAction(engine::DelayTime::create(1.0f))->setTag(RunningSprite::TAG_WOLVERINE_CLIMB);
    psycho->runAction(engine::DelayTime::create(1.0f))->setTag(RunningSprite::TAG_JUMP_FROM_MIDDLE_ROOM);
    wolverine->playAttackAnimation(psycho);
    EXPECT_FALSE(wolverine->isPlayingSpecialMove()) << "both stop their timed moves";
    EXPECT_FALSE(psycho->isPlayingSpecialMove());
    EXPECT_TRUE(wolverine->getClimbView()->isVisible());
    EXPECT_FALSE(wolverine->getSideView()->isVisible());
    EXPECT_EQ(playing(wolverine->getClimbView()), "climb_up");
    // The strike does not take hold of a target while the attacker is on a ladder, and the
    // climbing view keeps its animation, so the climb is not interrupted by a swing.
    EXPECT_EQ(wolverine->getAttackedCharacter(), nullptr);
    EXPECT_TRUE(wolverine->isClimbingLadder());
}

// ---- deaths -------------------------------------------------------------------------------------

TEST_F(CharacterActionsTest, DeathsByKindAndByWhereTheBlowCameFrom) {
    // killerSameWay makes the killer face the same way as the victim, which is what counts as a
    // blow from behind.
    struct Case {
        const char* what;
        Kind kind;
        bool axe, killerSameWay, attacking, climbing;
        std::string track;
        MOVE_DIRECTION after;
    };
    using M = MOVE_DIRECTION;
    // The back variants belong to the man; the psycho struck from behind plays the plain death.
    // Where the death cuts in on a run, the direction stays as it was. A man on a ladder goes over
    // to falling, while a wolverine there keeps its upward direction and is merely shown from the
    // side.
    const Case cases[] = {
        {"man head-on", Kind::MAN, false, false, false, false, "death", M::RIGHT},
        {"man from behind", Kind::MAN, false, true, false, false, "death_back", M::RIGHT},
        {"man with the axe from behind", Kind::MAN, true, true, false, false, "death_back_axe", M::RIGHT},
        {"man striking: his blow first", Kind::MAN, false, false, true, false, "attack>queued", M::STOP},
        {"man on a ladder falls", Kind::MAN, true, false, false, true, "death_axe", M::FALL},
        {"psycho", Kind::PSYCHO, false, true, false, false, "death", M::RIGHT},
        {"wolverine on a ladder shows its side", Kind::WOLVERINE, false, false, false, true, "death", M::UP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestCharacter* ch = place(c.kind, false, {50, 200});
        // The killer stands at 80, to the right of the victim at 50, in each row, and the victim
        // looks right. That "from behind" still gives the back death shows that facing decides it
        // and not position.
        TestCharacter* killer = place(Kind::SAMURAI, !c.killerSameWay, {80, 200});
        if (c.axe) ch->giveAxe();
        if (c.climbing) ch->climbUp();
        if (c.attacking) ch->playAttackAnimation(killer);
        ch->playDeathAnimation(killer);
        // The character counts as dead at once, even in the row where the death animation still
        // waits behind the man's own blow.
        EXPECT_TRUE(ch->isDeath());
        EXPECT_EQ(sideTrack(ch), c.track);
        EXPECT_EQ(ch->getMoveDirection(), c.after);
        EXPECT_TRUE(ch->getSideView()->isVisible());
        EXPECT_TRUE(ch->getSideView()->isUpdateScheduled());
        EXPECT_FALSE(ch->getClimbView()->isVisible());
        // Dying again changes nothing.
        const skeleton::TrackEntry* entry = ch->getSideView()->getCurrent();
        // The striking row is left out of this check, since the entry on its track is still the
        // blow and not the death.
        if (!c.attacking) {
            ch->playDeathAnimation(nullptr);
            EXPECT_EQ(ch->getSideView()->getCurrent(), entry);
        }
        ch->stopRunningSoundEffect();
    }
}

TEST_F(CharacterActionsTest, KilledOnALadderTheManFallsAndLands) {
    TestCharacter* man = place(Kind::MAN, false, {50, 200});
    TestCharacter* psycho = place(Kind::PSYCHO, true, {60, 200});
    man->climbUp();
    man->playDeathAnimation(psycho);
    // Dead, he keeps falling until a floor takes him.
    EXPECT_TRUE(man->isFallingDown());
    EXPECT_LT(man->getSpeedVector().y, 0.0f);
    sounds();
    // This first call is the landing, just as for a living character: the fall ends and the speed
    // goes to zero, but the death animation is left alone.
    man->continueRunning(MOVE_DIRECTION::LEFT);
    EXPECT_TRUE(man->isStopping());
    EXPECT_EQ(man->getSpeedVector(), Vec2::ZERO);
    EXPECT_EQ(playing(man->getSideView()), "death") << "only the landing: his death goes on";
    EXPECT_TRUE(sounds().empty()) << "no landing sound for a dead man";
    // A dead character that stands never runs on.
    man->continueRunning(MOVE_DIRECTION::LEFT);
    EXPECT_TRUE(man->isStopping());
    man->stopRunningSoundEffect();
}

TEST_F(CharacterActionsTest, ThornsKillEveryKindAtOnce) {
    struct Case {
        Kind kind;
        bool axe;
        const char* death;
        std::vector<std::string> sounds;
    };
    // There is no killer to compare facings with, so each kind has a fixed death: the back variant
    // for the man, with or without the axe, and death_2 for wolverine and samurai. Only the man
    // screams.
    const Case cases[] = {
        {Kind::MAN, false, "death_back", {"someone_scream"}},
        {Kind::MAN, true, "death_back_axe", {"someone_scream"}},
        {Kind::WOLVERINE, false, "death_2", {}},
        {Kind::SAMURAI, false, "death_2", {}},
        {Kind::PSYCHO, false, "death", {}},
        {Kind::NEUTRAL_2, false, "death", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(gametest::kindName(c.kind));
        TestCharacter* ch = place(c.kind);
        if (c.axe) ch->giveAxe();
        // Starting on a ladder means that the side view is hidden, so the death has to bring it
        // back and hide the climbing view.
        ch->climbUp();
        // Drops what the climb made, such as the samurai's shout, before the death's own sounds
        // are compared.
        sounds();
        ch->playDeathAnimationOnThornRoom();
        EXPECT_TRUE(ch->isDeath());
        EXPECT_EQ(sideTrack(ch), c.death);
        EXPECT_TRUE(ch->getSideView()->isVisible());
        EXPECT_FALSE(ch->getClimbView()->isVisible());
        EXPECT_EQ(sounds(), c.sounds);
        ch->playDeathAnimationOnThornRoom();
        EXPECT_TRUE(sounds().empty()) << "only the first death screams";
        ch->stopRunningSoundEffect();
    }
}

TEST_F(CharacterActionsTest, StoppingBeforeDeath) {
    struct Case {
        Kind kind;
        bool axe;
        const char* side;
    };
    // Samurai and neutral have no stop here, as in goBack where they turn without stopping, so
    // they keep their run or walk on the track although their speed is zero.
    const Case cases[] = {{Kind::MAN, false, "stop"},        {Kind::MAN, true, "stop_axe"},
                          {Kind::PSYCHO, false, "stop"},     {Kind::WOLVERINE, false, "stop"},
                          {Kind::SAMURAI, false, "running"}, {Kind::NEUTRAL_1, false, "walking"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(gametest::kindName(c.kind));
        TestCharacter* ch = place(c.kind);
        if (c.axe) ch->giveAxe();
        ch->playStopForDeath();
        EXPECT_TRUE(ch->isDeath());
        EXPECT_TRUE(ch->isStopping());
        EXPECT_EQ(playing(ch->getSideView()), c.side);
        EXPECT_EQ(ch->getSpeedVector(), Vec2::ZERO);
    }
}

// ---- the axe ------------------------------------------------------------------------------------

TEST_F(CharacterActionsTest, TakingTheAxeSwitchesWhatHePlays) {
    struct Case {
        const char* before;
        bool climbing;
        const char* after;
    };
    // The attack row is the exception: a blow under way keeps its animation. The climb goes
    // straight to its axe form without the preparing animation, since he is on the ladder already.
    const Case cases[] = {{"running", false, "running_axe"}, {"lock", false, "lock_axe"},
                          {"stop", false, "stop_axe"},       {"jump", false, "jump_axe"},
                          {"fall", false, "fall_axe"},       {"attack", false, "attack"},
                          {"climb", true, "climb_axe"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        TestCharacter* man = place(Kind::MAN);
        if (c.climbing) man->climbUp();
        skeleton::SkeletonAnimation* view = c.climbing ? man->getClimbView() : man->getSideView();
        // Set without looping on purpose, so that a loop found afterwards must come from the
        // switch to the axe animation.
        view->setAnimation(0, c.before, false);
        const MOVE_DIRECTION move = man->getMoveDirection();
        sounds();
        man->playGetAxe(nullptr);
        EXPECT_TRUE(man->isHaveAxe());
        EXPECT_EQ(playing(view), c.after);
        if (std::string(c.before) != c.after) {
            EXPECT_TRUE(view->getCurrent()->loop);
        }
        EXPECT_EQ(man->getMoveDirection(), move);
        std::vector<std::string> heard = sounds();
        ASSERT_FALSE(heard.empty());
        // Only the first sound is fixed; others may follow it, so the list is not compared as a
        // whole.
        EXPECT_EQ(heard.front(), "someone_ax_get");
        man->stopRunningSoundEffect();
    }
}

// ---- freeze and activate ------------------------------------------------------------------------

TEST_F(CharacterActionsTest, FreezeAndActivateInEachView) {
    // before brings the character into the state to be frozen. The last four fields tell which
    // view is shown and which one runs after waking, and these differ when a view was held on
    // purpose.
    struct Case {
        const char* what;
        Kind kind;
        std::function<void(TestCharacter*)> before;
        bool hidden;
        bool sideShownAfter, sideRunsAfter, climbShownAfter, climbRunsAfter;
    };
    const Case cases[] = {
        {"running", Kind::PSYCHO, [](TestCharacter*) {}, false, true, true, false, false},
        {"running, frozen and hidden", Kind::PSYCHO, [](TestCharacter*) {}, true, true, true, false, false},
        {"climbing", Kind::MAN, [](TestCharacter* c) { c->climbUp(); }, false, false, false, true, true},
        {"getting onto a ladder, hidden", Kind::NEUTRAL_1, [](TestCharacter* c) { c->climbUp(); }, true,
         false, false, true, true},
        {"the samurai climbing in its side rig", Kind::SAMURAI, [](TestCharacter* c) { c->climbUp(); }, false,
         false, false, true, true},
        {"falling: the landing resumes it", Kind::WOLVERINE, [](TestCharacter* c) { c->jumpDown(); }, false,
         true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestCharacter* ch = place(c.kind);
        ch->activateCharacter();
        c.before(ch);
        if (c.kind == Kind::WOLVERINE) ch->getSideView()->unscheduleUpdate();  // held at landing_fall
        // Both ways of freezing stop the updates of the character and of its two views; they
        // differ in whether it can still be seen.
        c.hidden ? ch->freezeAndHiddenCharacter() : ch->freezeCharacter();
        EXPECT_TRUE(ch->isFreeze());
        EXPECT_FALSE(ch->isUpdating());
        EXPECT_FALSE(ch->getSideView()->isUpdateScheduled());
        EXPECT_FALSE(ch->getClimbView()->isUpdateScheduled());
        EXPECT_EQ(ch->isCharacterVisible(), !c.hidden);
        // A scene's entry (as when the pause screen goes) wakes paused nodes, never frozen ones.
        field->onExit();
        field->onEnter();
        EXPECT_FALSE(ch->isUpdating());
        EXPECT_FALSE(ch->getSideView()->isUpdateScheduled() || ch->getClimbView()->isUpdateScheduled());
        // Nothing plays on while it sleeps.
        skeleton::SkeletonAnimation* shown =
            ch->getClimbView()->isVisible() ? ch->getClimbView() : ch->getSideView();
        // Remembers how far the shown animation has played, with -1 for an empty track, so that
        // the ten frames below can be shown to have moved nothing.
        const double time = shown->getCurrent() ? shown->getCurrent()->time : -1.0;
        const std::vector<int> schedule = ch->getStepSoundSchedule();
        runFrames(10);
        EXPECT_EQ(shown->getCurrent() ? shown->getCurrent()->time : -1.0, time);
        EXPECT_EQ(ch->getStepSoundSchedule(), schedule);

        ch->activateCharacter();
        EXPECT_FALSE(ch->isFreeze());
        EXPECT_TRUE(ch->isUpdating());
        // Waking has to restore the view that fits the way of moving, also after hiding: the side
        // view for running, the climbing view on a ladder. The falling one is shown but stays
        // paused, because starting it would play the landing in mid-air.
        EXPECT_EQ(ch->getSideView()->isVisible(), c.sideShownAfter);
        EXPECT_EQ(ch->getSideView()->isUpdateScheduled(), c.sideRunsAfter);
        EXPECT_EQ(ch->getClimbView()->isVisible(), c.climbShownAfter);
        EXPECT_EQ(ch->getClimbView()->isUpdateScheduled(), c.climbRunsAfter);
    }
}

TEST_F(CharacterActionsTest, ANeutralFrozenWhileGettingOntoALadderClimbsOnWhenWoken) {
    TestCharacter* neutral = place(Kind::NEUTRAL_1);
    neutral->activateCharacter();
    neutral->climbUp();
    runFrames(5);
    // Five frames are played before the freeze and thirty pass during it. As another thirty after
    // waking are enough to reach the climb, a sleeper that had gone on playing would already show
    // it at the first check.
    neutral->freezeAndHiddenCharacter();
    runFrames(30);
    EXPECT_EQ(playing(neutral->getClimbView()), "prepair_climb");
    neutral->activateCharacter();
    runFrames(30);
    EXPECT_EQ(playing(neutral->getClimbView()), "climb");
    EXPECT_GT(neutral->getSpeedVector().y, 0.0f);
}

// ---- leaving play -------------------------------------------------------------------------------

TEST_F(CharacterActionsTest, RemoveCharacterTakesItsViewsAndLabelAlong) {
    TestCharacter* man = place(Kind::MAN);
    TestCharacter* psycho = place(Kind::PSYCHO);
    man->activateCharacter();
    // Gives the psycho a target, so that removal is tested while it still holds on to another
    // character.
    psycho->playAttackAnimation(man);
    runFrames(2);
    EXPECT_FALSE(loops().empty()) << "his running loop";
    skeleton::SkeletonAnimation* side = psycho->getSideView();
    // Keeps the view alive past the removal so that its parent and user data can still be read;
    // the release below gives this reference back.
    side->retain();
    const size_t before = field->mapLayer->getChildrenCount();
    psycho->removeCharacter();
    // Four nodes leave the layer for one character: itself, its two views and its label.
    EXPECT_EQ(field->mapLayer->getChildrenCount(), before - 4);
    EXPECT_EQ(side->getParent(), nullptr);
    EXPECT_EQ(side->getUserData(), nullptr);
    EXPECT_EQ(side->getUserObject(), nullptr) << "the target is let go";
    side->release();
    man->removeCharacter();
    EXPECT_EQ(field->mapLayer->getChildrenCount(), 0u);
    EXPECT_TRUE(loops().empty()) << "no sound outlives the man";
    // Runs on after both are gone, so that a callback or action still aimed at a removed character
    // would come to light here.
    runFrames(3);
}

}  // namespace
