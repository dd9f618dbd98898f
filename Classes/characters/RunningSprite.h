#pragma once
// A running character: the running man the player must bring to the key, the monsters (psycho,
// wolverine, samurai) and the neutral characters. Nobody steers it; the play field moves it by one
// speed vector a frame and calls its actions at doors, ladders, stairs, holes, traps and other
// characters. This class holds what a character is: its kind, its fourteen tuning values and the
// speed vectors made from them, which way it is going, and the points and rectangles the play field
// tests against the grid and against other characters. Its picture (an invisible placeholder) gives
// it its box; what the player sees are two skeletal-animation views that follow that box.

#include <initializer_list>
#include <string>
#include <vector>

#include "characters/ObjectSprite.h"

namespace engine {
class Label;
}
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

        // What a tiled-map character starts from before its tile and its own keys: the level's base speed.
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
    // The tuning values of a map object: defaults, then its tile's keys, then its own.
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
    // Turns a runner round (facing included); a climbing, falling or standing character is left alone.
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

    // ---- floor kind ---------------------------------------------------------------------------
    // The stair sounds and animations join these when the character views exist.
    void enterNormalHorizontalMove() { _horizontalMoveKind = HORIZONTAL_NORMAL; }
    void enterStairUp() { _horizontalMoveKind = HORIZONTAL_STAIR_UP; }
    void enterStairDown() { _horizontalMoveKind = HORIZONTAL_STAIR_DOWN; }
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
    engine::Rect getAttackRect() const;

    // ---- what the play field reads ------------------------------------------------------------
    bool isDeath() const { return _isDead; }
    bool isAttacking() const { return _isAttacking; }
    void setFinishAttacking() { _isAttacking = false; }
    void setEnterRoom() { _isEnterRoom = true; }
    bool isEnterAnyRoom() const { return _isEnterRoom; }
    bool isFreeze() const { return _isFrozen; }
    bool isHaveAxe() const { return _hasAxe; }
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

    // ---- skeletal-animation views: the seam -----------------------------------------------------
    // The side view and the climbing view come with the skeletal-animation runtime: initSkeleton makes
    // them as children of the character's parent, holding the character as their user data and the
    // side view holding the attack target as its user object. Until that runtime is in, both stay
    // null. This is the one place that asks a view what it plays (its current animation on track 0):
    // true when `view` is shown and plays one of `animations`; always false while views are null.
    bool isViewPlaying(const engine::Node* view, std::initializer_list<const char*> animations) const;
    engine::Node* _sideView = nullptr;   // retained once made
    engine::Node* _climbView = nullptr;  // retained once made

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
    bool _isAppearPlayed = false;
    int _pendingDowngrade = 0;
    bool _isFrozen = false;
    bool _hasAxe = false;

    // Character sounds: the looped running sound, the stair-and-ladder breath, the ladder loop; the
    // random step sounds and the running man's sighs.
    int _runningSoundId = 0;
    int _breathSoundId = 0;
    int _ladderSoundId = 0;
    std::vector<int> _stepSoundSchedule;
    float _stepSoundTimer = 0.0f;
    int _stepSoundIndex = 0;
    int _sighInterval = 0;
    float _sighCountdown = 0.0f;
    int _sighSoundId = 0;

    engine::Label* _debugLabel = nullptr;   // retained
    RoomSprite* _lastGoBackRoom = nullptr;  // not retained: only compared with the next room
    int _goBackRepeatCount = 0;
};
