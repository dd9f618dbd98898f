// Running characters: their kinds and names, the tuning values of the level records and the tiled
// map, the speed vectors made from them and scaled to the device, which way they go, and the points
// and rectangles the play field tests against the grid and against each other.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "ObjectTestSupport.h"
#include "characters/RunningSprite.h"
#include "engine/base/Log.h"
#include "engine/render/Label.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/tmx/TMXTiledMap.h"

namespace {

using engine::Rect;
using engine::Vec2;
using Parameters = RunningSprite::Parameters;

// Puts a character into the states its actions (climbing, falling, dying) leave it in.
class CharacterInState : public RunningSprite {
public:
    // Builds the object in two steps, as the engine's own factories do: a character whose init
    // fails is deleted here and null is returned, otherwise the autorelease pool takes over the
    // reference. The tests therefore check for null and do not delete what they get.
    static CharacterInState* create(OBJECT_TYPE type, int monsterLevel, int neutralType, bool flipX,
                                    const Parameters& p, const Vec2& position = Vec2(120, 60)) {
        auto* c = new CharacterInState();
        if (!c->initWithCharacter(position, type, flipX, monsterLevel, neutralType, p)) {
            delete c;
            return nullptr;
        }
        c->autorelease();
        return c;
    }
    // Writes the protected state fields directly, so no action or animation has to run first. The
    // last two arguments default to false, which means a call that leaves them out also clears a
    // dead or jumping state set earlier.
    void setState(MOVE_DIRECTION move, MOVE_DIRECTION lastHorizontal, bool dead = false,
                  bool jumping = false) {
        _moveDirection = move;
        _lastHorizontalDirection = lastHorizontal;
        _isDead = dead;
        _isJumping = jumping;
    }
};

// The values of the built-in levels (Base x, y 1.22 for everyone).
Parameters levelParameters(float normal, float up, float down, float climb, float fall, float scale,
                           float collisionW = 1, float collisionH = 1) {
    // Sets ten of the fourteen values. The start delay, the animation factor and both attack
    // factors keep the defaults of Parameters.
    Parameters p;
    p.baseSpeedX = 1.22f;
    p.baseSpeedY = 1.22f;
    p.speedNormalFactor = normal;
    p.speedStairUpFactor = up;
    p.speedStairDownFactor = down;
    p.speedClimbFactor = climb;
    p.speedFallFactor = fall;
    p.characterScaleFactor = scale;
    p.collisionWidthFactor = collisionW;
    p.collisionHeightFactor = collisionH;
    return p;
}

// The name serves twice: as the trace label of a failing case and as the exact text
// getCharacterName must return.
struct KindCase {
    const char* name;
    OBJECT_TYPE type;
    int monsterLevel, neutralType;
    const char* skeleton;
    Parameters parameters;
};

// The running man has to stay first, because the speed test takes kKinds[0] for its closing check
// on the phone. His five speed factors all differ, so two of them exchanged on the way into the
// sprite would show up as a wrong vector.
const KindCase kKinds[] = {
    {"running man", OBJECT_TYPE::RUNNING_MAN, 0, 0, "Someone",
     levelParameters(1, 0.8f, 1.05f, 0.7f, 3.55f, 0.218f, 0.8f, 1.15f)},
    {"Pyscho", OBJECT_TYPE::MONSTER, 1, 0, "Monster_1", levelParameters(1.1f, 0.8f, 1, 1, 3.5f, 0.3f)},
    {"wolverine", OBJECT_TYPE::MONSTER, 2, 0, "Monster_2",
     levelParameters(1.1f, 0.8f, 1.1f, 1.55f, 3.5f, 0.2f)},
    {"samurai", OBJECT_TYPE::MONSTER, 3, 0, "Monster_3", levelParameters(1.3f, 1.1f, 1.1f, 1.3f, 3.2f, 0.2f)},
    {"Neutral 1", OBJECT_TYPE::NEUTRAL, 0, 1, "Neutral_1", levelParameters(0.9f, 0.8f, 1, 0.9f, 3.5f, 0.25f)},
    {"Neutral 2", OBJECT_TYPE::NEUTRAL, 0, 2, "Neutral_2", levelParameters(0.9f, 1, 1, 0.9f, 2, 0.2f)},
};

// The fourteen values in the order the level records give them.
std::array<float, 14> values(const Parameters& p) {
    // The array lets two parameter sets be compared in one loop. A failure reports the place
    // counted from 1, so "value 7" is the climb factor and "value 9" the character scale.
    return {p.delayStartTime,           p.baseSpeedX,           p.baseSpeedY,
            p.speedNormalFactor,        p.speedStairUpFactor,   p.speedStairDownFactor,
            p.speedClimbFactor,         p.speedFallFactor,      p.characterScaleFactor,
            p.characterAnimationFactor, p.collisionWidthFactor, p.collisionHeightFactor,
            p.attackWidthFactor,        p.attackHeightFactor};
}

void expectVec(const Vec2& actual, const Vec2& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << what;
}

// The tolerance is ten times wider than for vectors, which leaves room for rounding once sizes are
// multiplied by factors such as 1.15 and positions are carried through the map ratio.
void expectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-3) << what;
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-3) << what;
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3) << what;
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3) << what;
}

class RunningSpriteTest : public gametest::ObjectTest {};

TEST_F(RunningSpriteTest, KindsNamesAndSkeletons) {
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.name);
        RunningSprite* r =
            RunningSprite::create(Vec2(0, 0), c.type, false, c.monsterLevel, c.neutralType, c.parameters);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->getCharacterName(), c.name);
        EXPECT_EQ(r->getSkeletonFileName(), c.skeleton);
        EXPECT_EQ(r->isPyscho(), std::string(c.name) == "Pyscho");
        EXPECT_EQ(r->isWolverine(), std::string(c.name) == "wolverine");
        EXPECT_EQ(r->isSamurai(), std::string(c.name) == "samurai");
        // The fighting strength starts at the kind's level; every neutral fights at 1.
        EXPECT_EQ(r->getMonsterLevel(), c.type == OBJECT_TYPE::NEUTRAL ? 1 : c.monsterLevel);
    }
    struct Odd {
        OBJECT_TYPE type;
        int monsterLevel, neutralType;
        const char *name, *skeleton;
    };
    // A kind the game lacks is the nearest one it has, skeleton and all; anything else has none.
    const Odd odd[] = {{OBJECT_TYPE::NEUTRAL, 0, 5, "Neutral 2", "Neutral_2"},
                       {OBJECT_TYPE::NEUTRAL, 0, 9, "Neutral 2", "Neutral_2"},
                       {OBJECT_TYPE::NEUTRAL, 0, 0, "Neutral 1", "Neutral_1"},
                       {OBJECT_TYPE::MONSTER, 4, 0, "samurai", "Monster_3"},
                       {OBJECT_TYPE::MONSTER, 7, 0, "samurai", "Monster_3"},
                       {OBJECT_TYPE::MONSTER, 0, 0, "Pyscho", "Monster_1"},
                       {OBJECT_TYPE::MONSTER, -2, 0, "Pyscho", "Monster_1"},
                       {OBJECT_TYPE::KEY, 0, 0, "unknown", ""}};
    for (const Odd& c : odd) {
        SCOPED_TRACE(::testing::Message()
                     << "level " << c.monsterLevel << ", neutral type " << c.neutralType);
        RunningSprite* r =
            RunningSprite::create(Vec2(0, 0), c.type, false, c.monsterLevel, c.neutralType, Parameters());
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->getCharacterName(), c.name);
        EXPECT_EQ(r->getSkeletonFileName(), c.skeleton);
        EXPECT_EQ(r->isPyscho(), std::string(c.name) == "Pyscho");
        EXPECT_EQ(r->isSamurai(), std::string(c.name) == "samurai");
        EXPECT_FALSE(r->isWolverine());
    }
}

TEST_F(RunningSpriteTest, SpeedVectorsComeFromTheTuningScaledToTheDevice) {
    // The tablet comes first and the phone last, and the order matters: the unit size is shared
    // state, so the phone's size is still in force for the check after the loop.
    for (bool phone : {false, true}) {
        CommonConstant::applyUnitSize(phone ? CommonConstant::UNIT_SIZE_IPHONE
                                            : CommonConstant::UNIT_SIZE_IPAD);
        // The phone's factor is about 0.452, so a base speed of 1.22 becomes about 0.5515, and the
        // running man's scale of 0.218 becomes about 0.0985.
        const float s = phone ? 33.0f / 73.0f : 1.0f;
        for (const KindCase& c : kKinds) {
            SCOPED_TRACE(std::string(c.name) + (phone ? " on a phone" : " on a tablet"));
            const Parameters& p = c.parameters;
            // Uses the overload that takes the fourteen values one by one, in the same order as
            // values() above; the other tests pass a whole Parameters.
            RunningSprite* r = RunningSprite::create(
                Vec2(0, 0), c.type, false, c.monsterLevel, c.neutralType, p.delayStartTime, p.baseSpeedX,
                p.baseSpeedY, p.speedNormalFactor, p.speedStairUpFactor, p.speedStairDownFactor,
                p.speedClimbFactor, p.speedFallFactor, p.characterScaleFactor, p.characterAnimationFactor,
                p.collisionWidthFactor, p.collisionHeightFactor, p.attackWidthFactor, p.attackHeightFactor);
            ASSERT_NE(r, nullptr);
            const float bx = 1.22f * s;
            const float by = 1.22f * s;
            EXPECT_NEAR(r->getViewScale(), p.characterScaleFactor * s, 1e-6);
            expectVec(r->getBaseSpeed(), Vec2(bx, by), "base");
            // The horizontal speeds have no vertical part and the climbing speed has no horizontal
            // one. They are stored without a direction; the sign is added when getSpeedVector
            // picks one of them.
            expectVec(r->getNormalSpeed(), Vec2(bx * p.speedNormalFactor, 0), "normal");
            expectVec(r->getStairUpSpeed(), Vec2(bx * p.speedStairUpFactor, 0), "stair up");
            expectVec(r->getStairDownSpeed(), Vec2(bx * p.speedStairDownFactor, 0), "stair down");
            expectVec(r->getClimbSpeed(), Vec2(0, by * p.speedClimbFactor), "climb");
            expectVec(r->getClimLadderSpeedVector(), r->getClimbSpeed(), "ladder");
            // The samurai drops straight; the others drift a tenth forward, a fifth when jumping.
            const float drift = std::string(c.name) == "samurai" ? 0.0f : bx * 0.1f;
            // The vertical part is positive here although falling goes down, since getSpeedVector
            // negates it. For the running man on a tablet this is (0.122, 4.331), from 1.22 * 0.1
            // and 1.22 * 3.55.
            expectVec(r->getFallSpeed(), Vec2(drift, by * p.speedFallFactor), "fall");
            // The samurai is no exception when jumping: his sideways part is 0.244 on a tablet,
            // while his plain fall has none. Jump and fall share the same vertical speed.
            expectVec(r->getJumpSpeed(), Vec2(bx * 0.2f, by * p.speedFallFactor), "jump");
        }
    }
    // On a phone a runner at 1.22 and normal factor 1 covers about 0.55 points a frame.
    RunningSprite* man =
        RunningSprite::create(Vec2(0, 0), OBJECT_TYPE::RUNNING_MAN, true, 0, 0, kKinds[0].parameters);
    // He was created facing left, so the speed is negative before any run method has been called.
    EXPECT_NEAR(man->getSpeedVector().x, -0.5515f, 1e-3);
    EXPECT_EQ(man->getSpeedVector().y, 0.0f);
}

TEST_F(RunningSpriteTest, TheSpeedForTheNextFrameFollowsWhatTheCharacterIsDoing) {
    using D = MOVE_DIRECTION;
    // The five speed factors differ from one another, so a case that picked the wrong one would
    // miss its expected vector.
    Parameters p = levelParameters(1.5f, 0.5f, 2, 0.7f, 3, 0.2f);
    // Base speed 1.22 on a tablet.
    const float b = 1.22f;
    // The last horizontal direction matters in the air: the move is then FALL, which has no side
    // of its own, and the sign of the drift comes from the way the character last ran.
    struct Case {
        const char* what;
        bool samurai;
        D move, last;
        bool dead, jumping;
        Vec2 expected;
    };
    // With b = 1.22, falling after running left gives (-0.122, -3.66) and jumping left gives
    // (-0.244, -3.66). A fall with no left or right to go by gives zero in both parts, not a
    // straight drop. Death stops running and climbing but leaves a fall its full speed, so a
    // character that dies in the air still comes down.
    const Case cases[] = {
        {"running right", false, D::RIGHT, D::RIGHT, false, false, Vec2(b * 1.5f, 0)},
        {"running left", false, D::LEFT, D::LEFT, false, false, Vec2(-b * 1.5f, 0)},
        {"climbing up", false, D::UP, D::LEFT, false, false, Vec2(0, b * 0.7f)},
        {"climbing down", false, D::DOWN, D::RIGHT, false, false, Vec2(0, -b * 0.7f)},
        {"falling after running right", false, D::FALL, D::RIGHT, false, false, Vec2(b * 0.1f, -b * 3)},
        {"falling after running left", false, D::FALL, D::LEFT, false, false, Vec2(-b * 0.1f, -b * 3)},
        {"jumping left from a middle room", false, D::FALL, D::LEFT, false, true, Vec2(-b * 0.2f, -b * 3)},
        {"a samurai falls straight", true, D::FALL, D::LEFT, false, false, Vec2(0, -b * 3)},
        {"falling with no way it last ran", false, D::FALL, D::UP, false, false, Vec2(0, 0)},
        {"standing", false, D::STOP, D::RIGHT, false, false, Vec2(0, 0)},
        {"no new direction", false, D::NONE, D::RIGHT, false, false, Vec2(0, 0)},
        {"dead and standing", false, D::STOP, D::RIGHT, true, false, Vec2(0, 0)},
        {"dead on a ladder", false, D::UP, D::RIGHT, true, false, Vec2(0, 0)},
        {"dead while running", false, D::RIGHT, D::RIGHT, true, false, Vec2(0, 0)},
        {"dead in the air keeps falling", false, D::FALL, D::RIGHT, true, false, Vec2(b * 0.1f, -b * 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Monster level 3 makes the samurai and level 1 a monster that drifts, which is the one
        // difference in kind these cases need.
        CharacterInState* r = CharacterInState::create(OBJECT_TYPE::MONSTER, c.samurai ? 3 : 1, 0, false, p);
        ASSERT_NE(r, nullptr);
        r->setState(c.move, c.last, c.dead, c.jumping);
        expectVec(r->getSpeedVector(), c.expected, "speed");
        // The expected place is built from the sprite's own position, because the (120, 60) given
        // to create is a map position and not where the sprite ends up.
        expectVec(r->getNextMovingPos(), r->getPosition() + c.expected, "next position");
    }
}

TEST_F(RunningSpriteTest, StairsChangeTheRunningSpeed) {
    // Both stair factors differ from the normal factor of 1, so the speed alone tells which mode
    // is in force.
    Parameters p = levelParameters(1, 0.8f, 1.05f, 1, 1, 0.2f);
    RunningSprite* r = RunningSprite::create(Vec2(0, 0), OBJECT_TYPE::RUNNING_MAN, false, 0, 0, p);
    EXPECT_FALSE(r->isPlayingStairAnimation());
    r->enterStairUp();
    EXPECT_TRUE(r->isPlayingStairAnimation());
    expectVec(r->getSpeedVector(), Vec2(1.22f * 0.8f, 0), "up, right");
    // Turning round must not end the stair mode: the speed only changes sign, from 0.976 to
    // -0.976.
    r->runningLeft();
    expectVec(r->getHorizontalSpeedVector(), Vec2(-1.22f * 0.8f, 0), "up, left");
    r->enterStairDown();
    expectVec(r->getSpeedVector(), Vec2(-1.22f * 1.05f, 0), "down, left");
    // Going back to the floor restores the factor 1 and keeps the direction, so the speed goes
    // from -1.281 to -1.22.
    r->enterNormalHorizontalMove();
    EXPECT_FALSE(r->isPlayingStairAnimation());
    expectVec(r->getSpeedVector(), Vec2(-1.22f, 0), "floor, left");
}

TEST_F(RunningSpriteTest, DirectionsAndTurningRound) {
    using D = MOVE_DIRECTION;
    RunningSprite* left =
        RunningSprite::create(Vec2(0, 0), OBJECT_TYPE::RUNNING_MAN, true, 0, 0, Parameters());
    RunningSprite* right = RunningSprite::create(Vec2(0, 0), OBJECT_TYPE::NEUTRAL, false, 0, 1, Parameters());
    // A character starts the way it faces.
    EXPECT_EQ(left->getMoveDirection(), D::LEFT);
    EXPECT_EQ(left->getLastHorizontalDirection(), D::LEFT);
    EXPECT_EQ(right->getMoveDirection(), D::RIGHT);
    EXPECT_FALSE(left->isSameDirection(right));

    // Stopping changes the move direction but not the last horizontal one. That remembered side is
    // what the current direction reports, and a standing character still counts as moving
    // horizontally.
    left->stopRunning();
    EXPECT_TRUE(left->isStopping());
    EXPECT_FALSE(left->isRunningLeft() || left->isRunningRight());
    EXPECT_EQ(left->getCurrentMoveDirection(), D::LEFT);  // the way it last ran
    EXPECT_TRUE(left->isHorizontalMoving());
    EXPECT_FALSE(left->isVerticalMoving());
    // Standing, it still counts as going left, so reversing turns it to the right.
    left->reverseDirection();
    // Reversing also sets a standing character running; it does not just turn the figure.
    EXPECT_TRUE(left->isRunningRight());
    EXPECT_FALSE(left->isLeft());
    EXPECT_TRUE(left->isSameDirection(right));
    left->reverseDirection();
    EXPECT_TRUE(left->isRunningLeft());
    EXPECT_TRUE(left->isLeft());
    // A missing partner is allowed and counts as not going the same way.
    EXPECT_FALSE(left->isSameDirection(nullptr));

    // Climbing and falling characters are not turned round.
    Parameters p;
    // For these three moves reverseDirection must leave everything as it was: the move, the
    // remembered side and the way the figure faces. A turn in the air would otherwise flip the
    // sign of the drift.
    for (D move : {D::UP, D::DOWN, D::FALL}) {
        SCOPED_TRACE(static_cast<int>(move));
        CharacterInState* c = CharacterInState::create(OBJECT_TYPE::MONSTER, 2, 0, false, p);
        c->setState(move, D::RIGHT);
        c->reverseDirection();
        EXPECT_EQ(c->getMoveDirection(), move);
        EXPECT_EQ(c->getLastHorizontalDirection(), D::RIGHT);
        EXPECT_FALSE(c->isLeft());
        EXPECT_TRUE(c->isVerticalMoving());
        EXPECT_EQ(c->isFallingDown(), move == D::FALL);
        EXPECT_EQ(c->isClimbUp(), move == D::UP);
        EXPECT_EQ(c->isClimbDown(), move == D::DOWN);
    }
}

TEST_F(RunningSpriteTest, BoundPointsNowAndOneStepAhead) {
    using D = MOVE_DIRECTION;
    // The running man's 40 x 88 box, centred at (100 + 20, 50 + 44) after map pixels (100/r, 50/r).
    const float r = tabletRatio();
    // The fall factor of 2 makes a falling step 2.44 long against 1.22 for running and climbing,
    // so the steps in the table below can be told apart.
    Parameters p = levelParameters(1, 1, 1, 1, 2, 0.2f);
    CharacterInState* c =
        CharacterInState::create(OBJECT_TYPE::RUNNING_MAN, 0, 0, false, p, Vec2(100 / r, 50 / r));
    ASSERT_NE(c, nullptr);
    const Vec2 centre = c->getPosition();
    expectVec(centre, Vec2(120, 94), "centre");
    // The four edge points lie half the box away from the centre: 94 + 44 = 138 and 94 - 44 = 50
    // vertically, 120 - 20 = 100 and 120 + 20 = 140 horizontally.
    expectVec(c->getTopPosition(), Vec2(120, 138), "top");
    expectVec(c->getBottomPosition(), Vec2(120, 50), "bottom");
    expectVec(c->getLeftPosition(), Vec2(100, 94), "left");
    expectVec(c->getRightPosition(), Vec2(140, 94), "right");
    // The small box is drawn in by one point on each side, so 40 x 88 becomes 38 x 86 and its
    // corner moves from (100, 50) to (101, 51).
    expectRect(c->getSmallBoundingBox(), Rect(101, 51, 38, 86), "small box");

    const float b = 1.22f;
    struct Case {
        D move;
        Vec2 forward, nextForward;
    };
    // The forward point is the middle of the edge that leads the movement; for a fall that is the
    // foot, and the next one is (120.122, 47.56). Standing gives the centre. NONE gives (0, 0),
    // which is not a point on the character, so the two resting states are not interchangeable
    // here.
    const Case cases[] = {
        {D::UP, Vec2(120, 138), Vec2(120, 138 + b)},
        {D::DOWN, Vec2(120, 50), Vec2(120, 50 - b)},
        {D::FALL, Vec2(120, 50), Vec2(120 + b * 0.1f, 50 - 2 * b)},
        {D::LEFT, Vec2(100, 94), Vec2(100 - b, 94)},
        {D::RIGHT, Vec2(140, 94), Vec2(140 + b, 94)},
        {D::STOP, Vec2(120, 94), Vec2(120, 94)},
        {D::NONE, Vec2(0, 0), Vec2(0, 0)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.move));
        // RIGHT as the last direction is what makes the drift in the FALL case positive.
        c->setState(k.move, D::RIGHT);
        expectVec(c->getBoundingForwardPos(), k.forward, "forward");
        expectVec(c->getNextBoundingForwardPos(), k.nextForward, "next forward");
    }
    // The four edge points move by the same step, not just the leading one: climbing down lowers
    // each by 1.22, so the side points go from 94 to 92.78.
    c->setState(D::DOWN, D::RIGHT);
    expectVec(c->getNextTopPosition(), Vec2(120, 138 - b), "next top");
    expectVec(c->getNextBottomPosition(), Vec2(120, 50 - b), "next bottom");
    expectVec(c->getNextLeftPosition(), Vec2(100, 94 - b), "next left");
    expectVec(c->getNextRightPosition(), Vec2(140, 94 - b), "next right");
}

TEST_F(RunningSpriteTest, CollisionAndAttackRectanglesTurnWithTheCharacter) {
    // A 40 x 88 box with its lower-left corner at (100, 50).
    const float r = tabletRatio();
    struct Case {
        const char* what;
        float cw, ch, aw, ah;
        Rect collisionFacingRight, attackFacingRight;
    };
    // Widths shrink about the centre: 0.8 * 40 = 32 starts at 120 - 16 = 104. A collision box 44
    // high starts at 72, centred on 94, while the taller one of 101.2 starts at 51. The attack
    // rectangle starts at 51 whatever its height. A reach of 1.5 gives 60 points from 110 to 170,
    // 30 beyond the box's edge at 140.
    const Case cases[] = {
        {"the built-in running man", 0.8f, 1.15f, 1, 1, Rect(104, 51, 32, 101.2f), Rect(100, 51, 40, 88)},
        {"a short collision box sits on the box's foot", 1, 0.5f, 1, 0.5f, Rect(100, 72, 40, 44),
         Rect(100, 51, 40, 44)},
        {"a long reach lies ahead", 1, 1, 1.5f, 1, Rect(100, 51, 40, 88), Rect(110, 51, 60, 88)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Parameters p;
        p.collisionWidthFactor = c.cw;
        p.collisionHeightFactor = c.ch;
        p.attackWidthFactor = c.aw;
        p.attackHeightFactor = c.ah;
        RunningSprite* man =
            RunningSprite::create(Vec2(100 / r, 50 / r), OBJECT_TYPE::RUNNING_MAN, false, 0, 0, p);
        ASSERT_NE(man, nullptr);
        expectRect(man->getCollisionRect(), c.collisionFacingRight, "collision, facing right");
        expectRect(man->getAttackRect(), c.attackFacingRight, "attack, facing right");
        // Turned round, each rectangle is its mirror image about the box's centre line (x = 120).
        man->reverseDirection();
        ASSERT_TRUE(man->isLeft());
        // The rectangles are read after the turn, so they already belong to the character facing
        // left. Both entries must have the same pair type, or the braced list would not compile.
        for (const auto& [actual, right] : {std::pair{man->getCollisionRect(), c.collisionFacingRight},
                                            std::pair{man->getAttackRect(), c.attackFacingRight}}) {
            // Mirroring about x = 120 turns a left edge x into 240 - x - width. The long reach at
            // 110 goes to 240 - 110 - 60 = 70 and now covers 70 to 130, while the centred
            // collision box at 104 stays at 104.
            const Rect mirrored(240 - right.origin.x - right.size.width, right.origin.y, right.size.width,
                                right.size.height);
            expectRect(actual, mirrored, "facing left");
        }
    }
}

// ---- the map factory ----------------------------------------------------------------------------

const char* const kCharacterTiles =
    "  <tile id=\"0\"><properties><property name=\"ITEM_TYPE\" value=\"2\"/>"
    "<property name=\"MONSTER_LEVEL\" value=\"3\"/><property name=\"BASE_SPEED_X\" value=\"2\"/>"
    "<property name=\"SPEED_CLIMB_FACTOR\" value=\"1.3\"/><property name=\"SPEED_BAT_FACTOR\" value=\"9\"/>"
    "</properties></tile>\n"
    "  <tile id=\"1\"><properties><property name=\"ITEM_TYPE\" value=\"1\"/></properties></tile>\n";

TEST_F(RunningSpriteTest, MapCharactersTakeTheLevelsBaseSpeedTheirTilesKeysAndTheirOwn) {
    CommonConstant::BASE_SPEED = Vec2(1.22f, 1.5f);
    engine::TMXTiledMap* map = engine::TMXTiledMap::createWithXML(gametest::mapXml(kCharacterTiles, ""),
                                                                  enginetest::fixture("objects/c.tmx"));
    ASSERT_NE(map, nullptr);
    struct Case {
        const char* what;
        engine::ValueMap properties;
        Parameters expected;
    };
    Parameters samuraiTile = Parameters::mapDefaults();
    samuraiTile.baseSpeedX = 2;
    samuraiTile.speedClimbFactor = 1.3f;
    Parameters samuraiOwn = samuraiTile;
    samuraiOwn.speedClimbFactor = 0.5f;
    samuraiOwn.delayStartTime = 4.5f;
    samuraiOwn.collisionWidthFactor = 0.8f;
    samuraiOwn.characterScaleFactor = 0.3f;
    Parameters plainMan = Parameters::mapDefaults();
    const Case cases[] = {
        {"the tile's keys over the defaults",
         {{"x", engine::Value(60)}, {"y", engine::Value(30)}, {"gid", engine::Value(1)}},
         samuraiTile},
        {"the object's keys over its tile's",
         {{"x", engine::Value(60)},
          {"y", engine::Value(30)},
          {"gid", engine::Value(1)},
          {"SPEED_CLIMB_FACTOR", engine::Value("0.5")},
          {"DELAY_START_TIME", engine::Value(4.5f)},
          {"CHARACTER_COLLISION_WIDTH_FACTOR", engine::Value("0.8")},
          {"CHARACTER_SCALE_FACTOR", engine::Value(0.3)},
          {"SPEED_CONVEYOR_FACTOR", engine::Value(7)}},
         samuraiOwn},
        {"no keys at all",
         {{"x", engine::Value(0)}, {"y", engine::Value(0)}, {"gid", engine::Value(2)}},
         plainMan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunningSprite* fromMap = RunningSprite::create(c.properties, map);
        ASSERT_NE(fromMap, nullptr);
        ObjectSprite::MapRecord record;
        ASSERT_TRUE(ObjectSprite::readMapRecord(c.properties, map, record));
        RunningSprite* fromRecord =
            RunningSprite::create(record.position, record.type, record.isFlipX, record.monsterLevel,
                                  record.neutralType, c.expected);
        const auto got = values(fromMap->getParameters());
        const auto want = values(c.expected);
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], want[i], 1e-6) << "value " << i + 1;
        EXPECT_EQ(fromMap->getCharacterName(), fromRecord->getCharacterName());
        EXPECT_EQ(fromMap->getPosition(), fromRecord->getPosition());
        expectVec(fromMap->getNormalSpeed(), fromRecord->getNormalSpeed(), "normal");
        expectVec(fromMap->getClimbSpeed(), fromRecord->getClimbSpeed(), "climb");
        expectVec(fromMap->getFallSpeed(), fromRecord->getFallSpeed(), "fall");
        expectRect(fromMap->getCollisionRect(), fromRecord->getCollisionRect(), "collision");
    }
    EXPECT_EQ(RunningSprite::create(engine::ValueMap{{"gid", engine::Value(1)}}, nullptr), nullptr);
    // A level's own base speed, given, wins over the one in play, which stays as it was.
    const engine::ValueMap noKeys{
        {"x", engine::Value(0)}, {"y", engine::Value(0)}, {"gid", engine::Value(2)}};
    const Parameters ofItsLevel = RunningSprite::readMapParameters(noKeys, map, Vec2(3.0f, 4.0f));
    EXPECT_FLOAT_EQ(ofItsLevel.baseSpeedX, 3.0f);
    EXPECT_FLOAT_EQ(ofItsLevel.baseSpeedY, 4.0f);
    EXPECT_EQ(CommonConstant::BASE_SPEED, Vec2(1.22f, 1.5f));
}

TEST_F(RunningSpriteTest, MapTuningValuesThatAreNoFloatKeepTheValueReadSoFar) {
    // A speed of "nan" or "inf" would carry the character off the grid; one beyond a float has no
    // defined conversion. Such a key is logged and changes nothing, as in the level reader, so the
    // developer build runs the level the generated table holds.
    CommonConstant::BASE_SPEED = Vec2(1.22f, 1.5f);
    engine::TMXTiledMap* map = engine::TMXTiledMap::createWithXML(gametest::mapXml(kCharacterTiles, ""),
                                                                  enginetest::fixture("objects/c.tmx"));
    ASSERT_NE(map, nullptr);
    struct Case {
        const char* key;
        engine::Value value;
        // A pointer to member names the field a key belongs to, so one loop can check a different
        // field in each case.
        float RunningSprite::Parameters::*slot;
        float kept;  // the tile's value or the default
    };
    // The last two are finite as doubles but lie beyond the largest float, about 3.4e38, so a test
    // for infinity before the conversion would let them through. The kept values come from the
    // tile (1.3 and 2), from BASE_SPEED (1.5) and from the defaults (1 and 0).
    const Case cases[] = {
        {"SPEED_CLIMB_FACTOR", engine::Value("nan"), &Parameters::speedClimbFactor, 1.3f},
        {"BASE_SPEED_X", engine::Value("inf"), &Parameters::baseSpeedX, 2.0f},
        {"SPEED_NORMAL_FACTOR", engine::Value(-INFINITY), &Parameters::speedNormalFactor, 1.0f},
        {"BASE_SPEED_Y", engine::Value(1e300), &Parameters::baseSpeedY, 1.5f},
        {"DELAY_START_TIME", engine::Value("-1e39"), &Parameters::delayStartTime, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A new capture for each case, opened before the character is made, keeps the count below
        // to the messages of this one key.
        engine::LogCapture log;
        const engine::ValueMap properties{
            {"x", engine::Value(60)}, {"y", engine::Value(30)}, {"gid", engine::Value(1)}, {c.key, c.value}};
        RunningSprite* samurai = RunningSprite::create(properties, map);
        ASSERT_NE(samurai, nullptr);
        EXPECT_FLOAT_EQ(samurai->getParameters().*c.slot, c.kept);
        // Checks the derived vectors too, since a bad factor or base speed would spread into them
        // by multiplication.
        EXPECT_TRUE(std::isfinite(samurai->getNormalSpeed().x));
        EXPECT_TRUE(std::isfinite(samurai->getFallSpeed().y));
        EXPECT_EQ(log.count(c.key), 1);
    }
}

// ---- the debug label and the frame --------------------------------------------------------------

TEST_F(RunningSpriteTest, TheDebugLabelFollowsTheBoxAndShowsTheSpeedOnlyWithTheSwitch) {
    auto* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    Parameters p = levelParameters(1, 1, 1, 1, 1, 0.2f);
    RunningSprite* man = RunningSprite::create(Vec2(0, 0), OBJECT_TYPE::RUNNING_MAN, false, 0, 0, p);
    engine::LogCapture log;
    EXPECT_FALSE(man->initDebugLabel());  // it goes beside the character, so it needs a parent
    EXPECT_TRUE(log.contains("RunningSprite::initDebugLabel"));

    scene->addChild(man);
    ASSERT_TRUE(man->initDebugLabel());
    engine::Label* label = man->getDebugLabel();
    ASSERT_NE(label, nullptr);
    // The label is a sibling of the character and not its child, so its position is in the scene's
    // coordinates and it has to be removed separately at the end.
    EXPECT_EQ(label->getParent(), scene);
    // Anchored at the middle of its lower edge, so the text grows upwards from the point it is
    // placed at.
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.0f));
    EXPECT_EQ(label->getTextColor(), engine::Color4B::ORANGE);
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(label->getString(), "");

    // Called for its side effect: the text is written while the speed is worked out, not by the
    // frame update.
    man->getSpeedVector();
    EXPECT_EQ(label->getString(), "");  // switch off: nothing written

    CommonConstant::isShowDebugInfo = true;
    man->setPosition(Vec2(200, 100));
    // The frame update is what shows the label and moves it: the box's centre at 100 plus half its
    // height, 44, gives 144.
    runFrames(1);
    EXPECT_TRUE(label->isVisible());
    expectVec(label->getPosition(), Vec2(200, 144), "top of the box");
    man->getSpeedVector();
    EXPECT_EQ(label->getString(), "(1.22, 0.00)\n(1.22, 0.00)\nnormal : 1.00X");
    man->stopRunning();
    man->getSpeedVector();
    // The first line stays at the normal speed when the character stops; the second line and the
    // factor fall to zero.
    EXPECT_EQ(label->getString(), "(1.22, 0.00)\n(0.00, 0.00)\nno move : 0.00X");

    CommonConstant::isShowDebugInfo = false;
    // Clearing the switch does not hide the label by itself; that happens in the next frame.
    runFrames(1);
    EXPECT_FALSE(label->isVisible());
    label->removeFromParent();
}

}  // namespace
