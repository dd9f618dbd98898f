#pragma once
// A running character: the running man the player must bring to the key, the monsters (psycho,
// wolverine, samurai) and the neutral characters. Nobody steers it; the play field moves it by one
// speed vector a frame and calls its actions at doors, ladders, stairs, holes, traps and other
// characters. This class holds what a character is: its kind, its fourteen tuning values and the
// speed vectors made from them, which way it is going, and the points and rectangles the play field
// tests against the grid and against other characters. Its picture (an invisible placeholder) gives
// it its box; what the player sees are two skeletal-animation views that follow that box: a side
// view on floors, stairs, in the air and in fights, and a climbing view on ladders. It also makes
// its own sounds: those its animations call for, the monsters' random steps and the running man's
// sighs and looped running, breathing and ladder sounds.
//
// The views. One is shown (visible and updating), the other hidden (invisible, its update stopped).
// Both are children of the character's parent, hold the character as their user data and send every
// notification to the play field's CharacterHost. "Set" an animation replaces the current one at
// once; "queue" it starts when the current one ends. Freezing a character stops its own update and
// both views' updates; it never pauses the nodes, since entering a scene resumes paused nodes.
//
// Its files: RunningSprite.cpp (construction, kind, speeds, bounds, views, freezing and removal),
// RunningMoves.cpp (direction, floor kind, running on and turning back), RunningClimbs.cpp (ladders,
// falls, the jump from a raised door), RunningFights.cpp (blows, strengths, the axe, deaths) and
// RunningSounds.cpp (every sound it makes).
//
// Randomness: every draw (turning back, the step-sound schedule, the sighs) comes from the game's one
// generator, and the same draws happen whatever the sound and debug switches say.

#include <initializer_list>
#include <string>
#include <vector>

#include "characters/ObjectSprite.h"

namespace engine {
class Label;
}
namespace skeleton {
class SkeletonAnimation;
struct Event;
}  // namespace skeleton
class CharacterHost;
class RoomSprite;

class RunningSprite : public ObjectSprite {
public:
    // The fourteen tuning values in the order the level records give them.
    struct Parameters {
        float delayStartTime = 0.0f;  // seconds a monster waits after the start of play
        float baseSpeedX = 0.0f;      // points per frame at tablet scale
        float baseSpeedY = 0.0f;
        float speedNormalFactor = 1.0f;
        float speedStairUpFactor = 1.0f;
        float speedStairDownFactor = 1.0f;
        float speedClimbFactor = 1.0f;
        float speedFallFactor = 1.0f;
        float characterScaleFactor = 0.2f;  // the views' scale at tablet scale
        float characterAnimationFactor = 1.0f;
        float collisionWidthFactor = 1.0f;
        float collisionHeightFactor = 1.0f;
        float attackWidthFactor = 1.0f;
        float attackHeightFactor = 1.0f;

        // What a tiled-map character starts from before its tile and its own keys: its level's base
        // speed. Without one, the base speed of the level in play (CommonConstant::BASE_SPEED).
        static Parameters mapDefaults(const engine::Vec2& baseSpeed);
        static Parameters mapDefaults();
    };

    // Tiled-map keys read for a character, tile first then object; three of them have no effect.
    static constexpr int OVERRIDE_PROPERTY_COUNT = 17;
    static const char* const listOverrideProperty[OVERRIDE_PROPERTY_COUNT];

    // The level records' form: `position` in map pixels (lower-left corner of the box).
    static RunningSprite* create(const engine::Vec2& position, OBJECT_TYPE objectType, bool flipX,
                                 int monsterLevel, int neutralType, float delayStartTime, float baseSpeedX,
                                 float baseSpeedY, float speedNormalFactor, float speedStairUpFactor,
                                 float speedStairDownFactor, float speedClimbFactor, float speedFallFactor,
                                 float characterScaleFactor, float characterAnimationFactor,
                                 float collisionWidthFactor, float collisionHeightFactor,
                                 float attackWidthFactor, float attackHeightFactor);
    static RunningSprite* create(const engine::Vec2& position, OBJECT_TYPE objectType, bool flipX,
                                 int monsterLevel, int neutralType, const Parameters& parameters);
    // A tiled-map object and the map holding its tile; null (with a log line) without a map.
    static RunningSprite* create(const engine::ValueMap& properties, engine::TMXTiledMap* tiledMap);
    static RunningSprite* create(const engine::ValueMap& properties, engine::TMXTiledMap* tiledMap,
                                 const engine::Vec2& baseSpeed);
    // The tuning values of a map object: defaults at its level's base speed, then its tile's keys, then
    // its own. Without a base speed, the level in play's.
    static Parameters readMapParameters(const engine::ValueMap& properties, engine::TMXTiledMap* tiledMap,
                                        const engine::Vec2& baseSpeed);
    static Parameters readMapParameters(const engine::ValueMap& properties, engine::TMXTiledMap* tiledMap);

    ~RunningSprite() override;

    // ---- kind ---------------------------------------------------------------------------------
    bool isPyscho() const { return isMonster() && getBaseMonsterLevel() == 1; }
    bool isWolverine() const { return isMonster() && getBaseMonsterLevel() == 2; }
    bool isSamurai() const { return isMonster() && getBaseMonsterLevel() == 3; }
    // The fighting strength now (lowered by downgrades), not the level the character was made with.
    int getMonsterLevel() const { return _currentMonsterLevel; }
    float getDelayStartTime() const { return _parameters.delayStartTime; }
    std::string getCharacterName() const;
    // The base of the two skeleton files' names; "" for an object that is no character.
    std::string getSkeletonFileName() const;

    // ---- tuning -------------------------------------------------------------------------------
    // The values as given, before device scaling.
    const Parameters& getParameters() const { return _parameters; }
    // Scaled to the device by CommonConstant::scaleFactor.
    float getViewScale() const { return _viewScale; }
    float getAnimationTimeScale() const { return _parameters.characterAnimationFactor; }
    engine::Vec2 getBaseSpeed() const { return engine::Vec2(_baseSpeedX, _baseSpeedY); }
    const engine::Vec2& getNormalSpeed() const { return _normalSpeed; }
    const engine::Vec2& getStairUpSpeed() const { return _stairUpSpeed; }
    const engine::Vec2& getStairDownSpeed() const { return _stairDownSpeed; }
    const engine::Vec2& getClimbSpeed() const { return _climbSpeed; }
    const engine::Vec2& getFallSpeed() const { return _fallSpeed; }
    const engine::Vec2& getJumpSpeed() const { return _jumpSpeed; }

    // ---- direction ----------------------------------------------------------------------------
    void runningLeft();
    void runningRight();
    void stopRunning();
    // The move direction, except that standing (or no new direction) gives the way it last ran.
    MOVE_DIRECTION getCurrentMoveDirection() const;
    MOVE_DIRECTION getMoveDirection() const { return _moveDirection; }
    MOVE_DIRECTION getLastHorizontalDirection() const { return _lastHorizontalDirection; }
    // Turns a runner round, facing included; a standing character turns from the way it last ran. A
    // climbing or falling character is left alone.
    void reverseDirection();
    bool isSameDirection(const RunningSprite* other) const;
    bool isRunningLeft() const { return _moveDirection == MOVE_DIRECTION::LEFT; }
    bool isRunningRight() const { return _moveDirection == MOVE_DIRECTION::RIGHT; }
    bool isStopping() const { return _moveDirection == MOVE_DIRECTION::STOP; }
    bool isClimbUp() const { return _moveDirection == MOVE_DIRECTION::UP; }
    bool isClimbDown() const { return _moveDirection == MOVE_DIRECTION::DOWN; }
    bool isFallingDown() const { return getCurrentMoveDirection() == MOVE_DIRECTION::FALL; }
    bool isHorizontalMoving() const;
    bool isVerticalMoving() const;

    // ---- floor kind -----------------------------------------------------------------------------
    void enterNormalHorizontalMove() { _horizontalMoveKind = HORIZONTAL_NORMAL; }
    // Onto a stair: the running man's breath, a wolverine's or a neutral's "upstair" (both ways).
    void enterStairUp();
    void enterStairDown();
    bool isPlayingStairAnimation() const;

    // ---- speeds -------------------------------------------------------------------------------
    // The displacement for the next frame.
    engine::Vec2 getSpeedVector() const;
    // The displacement when running on the current kind of floor.
    engine::Vec2 getHorizontalSpeedVector() const;
    engine::Vec2 getClimLadderSpeedVector() const { return _climbSpeed; }

    // ---- bounds, in the parent's coordinates --------------------------------------------------
    engine::Vec2 getTopPosition() const;
    engine::Vec2 getBottomPosition() const;
    engine::Vec2 getLeftPosition() const;
    engine::Vec2 getRightPosition() const;
    engine::Vec2 getNextMovingPos() const;
    engine::Vec2 getNextTopPosition() const;
    engine::Vec2 getNextBottomPosition() const;
    engine::Vec2 getNextLeftPosition() const;
    engine::Vec2 getNextRightPosition() const;
    // The point of the box that leads in the move direction.
    engine::Vec2 getBoundingForwardPos() const;
    engine::Vec2 getNextBoundingForwardPos() const;
    // The box shrunk by 1 point on every side, so that touching boxes do not count as meeting.
    engine::Rect getSmallBoundingBox() const;
    engine::Rect getCollisionRect() const;
    // The reach of a blow. A reach wider than the box lies ahead of the character, so for one facing
    // left it is the mirror image of the one facing right (with the usual factor 1 both are the box).
    engine::Rect getAttackRect() const;

    // ---- views ----------------------------------------------------------------------------------
    // Makes the side and the climbing view (and the debug label) beside the character in its parent,
    // faced the way it runs, both paused until the character is activated. False without a parent or
    // when the views exist already. A skeleton file that is missing or broken gives an inert view (a
    // log line): the character still moves by its speeds, its views just draw and tell nothing.
    bool initSkeleton();
    skeleton::SkeletonAnimation* getSideView() const { return _sideView; }
    skeleton::SkeletonAnimation* getClimbView() const { return _climbView; }
    // The play field this character runs in, or null.
    CharacterHost* getHost() const;

    bool isPlayingStopAnimation() const;
    bool isPlayingPrepairToClimb() const;
    // On a ladder: climbing up or down, or getting onto it.
    bool isClimbingLadder() const;
    bool isPlayingAttackAnimation() const;
    bool isPlayAppearAnimation() const { return _isAppearPlayed; }
    // Either view is visible (the character's own node never is).
    bool isCharacterVisible() const;

    // A neutral 1's pause: it stands and plays "idle" once.
    void playIdleAnimation();
    // Once per character: a wolverine runs once more and then "appear"s, a samurai "appear"s with a
    // shout; the others only note it. Climbing and falling note it too.
    void playAppearAnimation();

    // ---- sounds ---------------------------------------------------------------------------------
    // The sounds of a notification of one of this character's views; the play field passes each
    // notification here first.
    void updateSoundWithEventState(skeleton::SkeletonAnimation* view, int trackIndex, int type,
                                   const skeleton::Event* event);
    // Ends the running man's looped running, breathing and ladder sounds.
    void stopRunningSoundEffect();
    // Cuts the current sigh and starts the countdown to the next one again.
    void resetSomeOnSighSound();
    // A new step-sound schedule: two whole seconds of a 90-second cycle, the first 11 to 44 s into it
    // (the psycho's 21 to 44 s), the second 45 to 89 s and at least 11 s after the first.
    std::vector<int> getListRandomPlaySoundEffect() const;
    const std::vector<int>& getStepSoundSchedule() const { return _stepSoundSchedule; }

    // ---- actions --------------------------------------------------------------------------------
    // Timed moves: tagged actions on the character that the play field must be able to stop.
    static constexpr int TAG_JUMP_FROM_MIDDLE_ROOM = 10;
    static constexpr int TAG_WOLVERINE_CLIMB = 11;
    static constexpr int TAG_SAMURAI_CLIMB = 12;

    // Runs on (NONE: the way it last ran). After a fall or a climb down it first lands on the floor
    // of the room it is in and stands until its fall ends; a dead faller only lands.
    void continueRunning(MOVE_DIRECTION direction);
    // Turns round and runs the other way at once.
    void continueGoBack();
    // The way ahead is blocked in `room` (or outside any room): turn, stop first, or climb down.
    void goBack(RoomSprite* room);
    void jumpDown();
    // Leaves a raised door over a drop: a curved jump (tag 10), then the fall.
    void jumpDownFromMiddleRoom();
    void climbUp();
    void climbDown();
    void stopAllSpecialMove();
    bool isPlayingSpecialMove() const;
    void playStopForDeath();
    void playDeathAnimation(RunningSprite* killer);
    void playDeathAnimationOnThornRoom();
    // Starts a blow at `target`, settling the strengths: which of the two is doomed and what each
    // will lose when its blow ends.
    void playAttackAnimation(RunningSprite* target);
    int getRealMonsterLevel() const;
    void maskAsDowngradeMonster(int strength) { _pendingDowngrade += strength; }
    int getPendingDowngrade() const { return _pendingDowngrade; }
    void checkForDowngradeMonster();
    // The running man takes the axe: what he plays now turns into its axe variant.
    void playGetAxe(ObjectSprite* axe);
    // Takes the character and its views and label out of play.
    void removeCharacter();
    void freezeCharacter();
    void freezeAndHiddenCharacter();
    void activateCharacter();

    // ---- what the play field reads ------------------------------------------------------------
    bool isDeath() const { return _isDead; }
    bool isAttacking() const { return _isAttacking; }
    void setFinishAttacking() { _isAttacking = false; }
    // A blow started by playAttackAnimation stays pending until the play field has resolved it
    // (setBlowResolved), so that a swing cut short (by a trap, a drop) can still be settled.
    bool isBlowPending() const { return _isBlowPending; }
    void setBlowResolved() { _isBlowPending = false; }
    void setEnterRoom() { _isEnterRoom = true; }
    bool isEnterAnyRoom() const { return _isEnterRoom; }
    bool isFreeze() const { return _isFrozen; }
    bool isHaveAxe() const { return _hasAxe; }
    bool isJumping() const { return _isJumping; }
    int getGoBackRepeatCount() const { return _goBackRepeatCount; }
    // The character the side view is attacking (held as the view's user object while "attack" plays).
    RunningSprite* getAttackedCharacter() const;
    bool isAttackingCharacter(const RunningSprite* other) const;

    // The debug label (made with the views): orange, above the box, shown only with the debug switch.
    engine::Label* getDebugLabel() const { return _debugLabel; }
    // Makes the debug label and adds it to the character's parent; false without a parent.
    bool initDebugLabel();

    void update(float dt) override;

protected:
    enum HorizontalMoveKind { HORIZONTAL_NORMAL = 0, HORIZONTAL_STAIR_UP = 1, HORIZONTAL_STAIR_DOWN = 2 };

    RunningSprite() = default;
    bool initWithCharacter(const engine::Vec2& position, OBJECT_TYPE objectType, bool flipX, int monsterLevel,
                           int neutralType, const Parameters& parameters);

    // True when `view` exists, is visible and its current animation on track 0 is one of `animations`.
    static bool isViewPlaying(const skeleton::SkeletonAnimation* view,
                              std::initializer_list<const char*> animations);
    static bool isPlaying(const skeleton::SkeletonAnimation* view,
                          std::initializer_list<const char*> animations);
    // Shown: visible and updating; hidden: invisible and paused.
    static void showView(skeleton::SkeletonAnimation* view);
    static void hideView(skeleton::SkeletonAnimation* view);
    static void resumeView(skeleton::SkeletonAnimation* view);
    // Sets or queues an animation on track 0 of a view that exists.
    static void setViewAnimation(skeleton::SkeletonAnimation* view, const char* name, bool loop);
    static void queueViewAnimation(skeleton::SkeletonAnimation* view, const char* name, bool loop);
    // A view of that skeleton file at the view scale, telling the host everything; retained.
    skeleton::SkeletonAnimation* makeView(const std::string& file);
    void faceLeft();
    void faceRight();
    void faceDirection(MOVE_DIRECTION direction);
    // "walking", "running_axe" or "running": the run of this kind.
    const char* runAnimation() const;
    // The name, or its "_axe" variant while the running man carries the axe.
    const char* axeVariant(const char* plain, const char* withAxe) const;

    // Sounds behind the player's switch; a looped one keeps its id in `slot`.
    static unsigned int playSound(const char* file);
    static void startLoop(unsigned int& slot, const char* file);
    static void stopLoop(unsigned int& slot);
    void startBreathLoop();
    void updateStepSounds(float dt);
    void updateSigh(float dt);

    // The bounding box's half sizes, for the bound points.
    engine::Vec2 halfHeight() const;
    engine::Vec2 halfWidth() const;
    // Writes the speed line of the debug label when the debug switch is on.
    void writeDebugSpeed(const engine::Vec2& result, const char* mode, float factor) const;

    Parameters _parameters;
    int _currentMonsterLevel = 0;
    float _viewScale = 0.0f;
    float _baseSpeedX = 0.0f;
    float _baseSpeedY = 0.0f;
    engine::Vec2 _normalSpeed;
    engine::Vec2 _climbSpeed;
    engine::Vec2 _fallSpeed;
    engine::Vec2 _jumpSpeed;
    engine::Vec2 _stairUpSpeed;
    engine::Vec2 _stairDownSpeed;

    MOVE_DIRECTION _moveDirection = MOVE_DIRECTION::RIGHT;
    MOVE_DIRECTION _lastHorizontalDirection = MOVE_DIRECTION::RIGHT;
    int _horizontalMoveKind = HORIZONTAL_NORMAL;
    bool _isJumping = false;  // the current fall began as a jump from a middle room
    bool _isEnterRoom = false;
    bool _isDead = false;
    bool _isAttacking = false;
    bool _isBlowPending = false;
    bool _isAppearPlayed = false;
    int _pendingDowngrade = 0;
    bool _isFrozen = false;
    bool _hasAxe = false;

    // Character sounds: the looped running sound, the stair-and-ladder breath, the ladder loop; the
    // random step sounds and the running man's sighs.
    unsigned int _runningSoundId = 0;
    unsigned int _breathSoundId = 0;
    unsigned int _ladderSoundId = 0;
    std::vector<int> _stepSoundSchedule;
    float _stepSoundTimer = 0.0f;
    int _stepSoundIndex = 0;
    int _sighInterval = 0;
    float _sighCountdown = 0.0f;
    unsigned int _sighSoundId = 0;

    skeleton::SkeletonAnimation* _sideView = nullptr;   // retained once made
    skeleton::SkeletonAnimation* _climbView = nullptr;  // retained once made
    engine::Label* _debugLabel = nullptr;               // retained
    RoomSprite* _lastGoBackRoom = nullptr;              // not retained: only compared with the next room
    int _goBackRepeatCount = 0;

private:
    // The side view's animations of a fall, with and without the axe, the jump from a raised door's too.
    static const std::initializer_list<const char*> FALL_ANIMATIONS;
};
