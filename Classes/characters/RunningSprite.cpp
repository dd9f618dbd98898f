// A running character's making and its state: its construction from a level record or a tiled map,
// its kind, its speeds, its bounds, its views and debug label, and its freezing, waking and removal.
// The rest of the class lives beside it: RunningMoves.cpp (the way it runs), RunningClimbs.cpp
// (ladders, falls and jumps), RunningFights.cpp (blows and deaths) and RunningSounds.cpp (its sounds).
#include "characters/RunningSprite.h"

#include <algorithm>
#include <cmath>

#include "characters/CharacterHost.h"
#include "engine/base/Log.h"
#include "engine/render/Label.h"
#include "engine/tmx/TMXTiledMap.h"
#include "frame/CommonConstant.h"
#include "frame/GameUtils.h"
#include "skeleton/SkeletonAnimation.h"

// This order must match the slots in parameterSlot, since a key and its tuning value are tied
// together by index alone.
const char* const RunningSprite::listOverrideProperty[OVERRIDE_PROPERTY_COUNT] = {
    CommonConstant::PROPERTY_DELAY_START_TIME,
    CommonConstant::PROPERTY_BASE_SPEED_X,
    CommonConstant::PROPERTY_BASE_SPEED_Y,
    CommonConstant::PROPERTY_SPEED_NORMAL_FACTOR,
    CommonConstant::PROPERTY_SPEED_STAIR_UP_FACTOR,
    CommonConstant::PROPERTY_SPEED_STAIR_DOWN_FACTOR,
    CommonConstant::PROPERTY_SPEED_CLIMB_FACTOR,
    CommonConstant::PROPERTY_SPEED_FALL_FACTOR,
    CommonConstant::PROPERTY_SPEED_BAT_FACTOR,
    CommonConstant::PROPERTY_SPEED_CONVEYOR_FACTOR,
    CommonConstant::PROPERTY_SPEED_CONVEYOR_ANTICLINE_FACTOR,
    CommonConstant::PROPERTY_CHARACTER_SCALE_FACTOR,
    CommonConstant::PROPERTY_CHARACTER_ANIMATION_FACTOR,
    CommonConstant::PROPERTY_CHARACTER_COLLISION_WIDTH_FACTOR,
    CommonConstant::PROPERTY_CHARACTER_COLLISION_HEIGHT_FACTOR,
    CommonConstant::PROPERTY_CHARACTER_ATTACK_WIDTH_FACTOR,
    CommonConstant::PROPERTY_CHARACTER_ATTACK_HEIGHT_FACTOR,
};

namespace {

// Where each key of listOverrideProperty lands among the tuning values; null for the keys that are
// read and have no effect on a character (bats and conveyors were never built).
float* parameterSlot(RunningSprite::Parameters& p, int keyIndex) {
    // The table points into the caller's own Parameters, so writing through a returned slot
    // changes that object. The index must lie within the key list; places 8, 9 and 10 give null.
    float* const slots[RunningSprite::OVERRIDE_PROPERTY_COUNT] = {
        &p.delayStartTime,
        &p.baseSpeedX,
        &p.baseSpeedY,
        &p.speedNormalFactor,
        &p.speedStairUpFactor,
        &p.speedStairDownFactor,
        &p.speedClimbFactor,
        &p.speedFallFactor,
        nullptr,
        nullptr,
        nullptr,
        &p.characterScaleFactor,
        &p.characterAnimationFactor,
        &p.collisionWidthFactor,
        &p.collisionHeightFactor,
        &p.attackWidthFactor,
        &p.attackHeightFactor,
    };
    return slots[keyIndex];
}

// A fall drifts forward by a tenth of the running speed, a jump from a middle room by a fifth.
constexpr float kFallDrift = 0.1f;
constexpr float kJumpDrift = 0.2f;

// The largest tuning value taken from the map: well inside a float, like the level reader's limit.
constexpr double kLargestValue = 3.0e38;

const char* const kDebugFont = "Arial";
constexpr float kDebugFontSize = 14.0f;

}  // namespace

RunningSprite::Parameters RunningSprite::Parameters::mapDefaults(const engine::Vec2& baseSpeed) {
    Parameters p;
    p.baseSpeedX = baseSpeed.x;
    p.baseSpeedY = baseSpeed.y;
    return p;
}

RunningSprite::Parameters RunningSprite::Parameters::mapDefaults() {
    return mapDefaults(CommonConstant::BASE_SPEED);
}

RunningSprite* RunningSprite::create(const engine::Vec2& position, OBJECT_TYPE objectType, bool flipX,
                                     int monsterLevel, int neutralType, float delayStartTime,
                                     float baseSpeedX, float baseSpeedY, float speedNormalFactor,
                                     float speedStairUpFactor, float speedStairDownFactor,
                                     float speedClimbFactor, float speedFallFactor,
                                     float characterScaleFactor, float characterAnimationFactor,
                                     float collisionWidthFactor, float collisionHeightFactor,
                                     float attackWidthFactor, float attackHeightFactor) {
    // The many floats are told apart by position alone, and two swapped arguments would still
    // compile, so they are given names here before they travel on.
    Parameters p;
    p.delayStartTime = delayStartTime;
    p.baseSpeedX = baseSpeedX;
    p.baseSpeedY = baseSpeedY;
    p.speedNormalFactor = speedNormalFactor;
    p.speedStairUpFactor = speedStairUpFactor;
    p.speedStairDownFactor = speedStairDownFactor;
    p.speedClimbFactor = speedClimbFactor;
    p.speedFallFactor = speedFallFactor;
    p.characterScaleFactor = characterScaleFactor;
    p.characterAnimationFactor = characterAnimationFactor;
    p.collisionWidthFactor = collisionWidthFactor;
    p.collisionHeightFactor = collisionHeightFactor;
    p.attackWidthFactor = attackWidthFactor;
    p.attackHeightFactor = attackHeightFactor;
    return create(position, objectType, flipX, monsterLevel, neutralType, p);
}

RunningSprite* RunningSprite::create(const engine::Vec2& position, OBJECT_TYPE objectType, bool flipX,
                                     int monsterLevel, int neutralType, const Parameters& parameters) {
    auto* character = new RunningSprite();
    // A character that fails to initialise was not yet handed to the autorelease pool, so it is
    // deleted directly below.
    if (character->initWithCharacter(position, objectType, flipX, monsterLevel, neutralType, parameters)) {
        character->autorelease();
        return character;
    }
    delete character;
    return nullptr;
}

RunningSprite::Parameters RunningSprite::readMapParameters(const engine::ValueMap& properties,
                                                           engine::TMXTiledMap* tiledMap) {
    return readMapParameters(properties, tiledMap, CommonConstant::BASE_SPEED);
}

RunningSprite::Parameters RunningSprite::readMapParameters(const engine::ValueMap& properties,
                                                           engine::TMXTiledMap* tiledMap,
                                                           const engine::Vec2& baseSpeed) {
    Parameters p = Parameters::mapDefaults(baseSpeed);
    if (!tiledMap) return p;
    const int gid = engine::valueForKey(properties, CommonConstant::PROPERTY_GID).asInt();
    const engine::ValueMap& tile = tiledMap->getPropertiesForGID(static_cast<uint32_t>(gid < 0 ? 0 : gid));
    // The object overrides its tile.
    for (const engine::ValueMap* layer : {&tile, &properties}) {
        for (int i = 0; i < OVERRIDE_PROPERTY_COUNT; ++i) {
            auto it = layer->find(listOverrideProperty[i]);
            if (it == layer->end()) continue;
            float* slot = parameterSlot(p, i);
            if (!slot) continue;
            // A value that is no finite float (or lies beyond one) would carry the character off the
            // grid; it is refused as the level reader refuses it, so both builds run the same level.
            const double value = it->second.asDouble();
            if (!std::isfinite(value) || std::fabs(value) > kLargestValue) {
                engine::log(
                    "RunningSprite::create: \"%s\" of the character of tile %d is not a number; %g kept",
                    listOverrideProperty[i], gid, static_cast<double>(*slot));
                continue;
            }
            // A fall or base speed of 0 or less would divide by zero in the jump's timing.
            if (value <= 0.0 &&
                (slot == &p.baseSpeedX || slot == &p.baseSpeedY || slot == &p.speedFallFactor)) {
                engine::log(
                    "RunningSprite::create: \"%s\" of the character of tile %d is %g, not a speed; "
                    "%g kept",
                    listOverrideProperty[i], gid, value, static_cast<double>(*slot));
                continue;
            }
            *slot = static_cast<float>(value);
        }
    }
    return p;
}

RunningSprite* RunningSprite::create(const engine::ValueMap& properties, engine::TMXTiledMap* tiledMap) {
    return create(properties, tiledMap, CommonConstant::BASE_SPEED);
}

RunningSprite* RunningSprite::create(const engine::ValueMap& properties, engine::TMXTiledMap* tiledMap,
                                     const engine::Vec2& baseSpeed) {
    MapRecord record;
    if (!readMapRecord(properties, tiledMap, record)) return nullptr;
    // The record holds the map position itself, so the character is placed exactly as an item would be.
    return create(record.position, record.type, record.isFlipX, record.monsterLevel, record.neutralType,
                  readMapParameters(properties, tiledMap, baseSpeed));
}

RunningSprite::~RunningSprite() {
    // Looped sounds would outlive the character, and the views must not point at it any more.
    stopRunningSoundEffect();
    // Either view may be null, because initSkeleton was not run or removeCharacter has already let
    // go. Clearing the user data comes first, so that a view somebody else still holds finds no
    // character in forwardNotification and drops its notifications.
    for (skeleton::SkeletonAnimation* view : {_sideView, _climbView}) {
        if (!view) continue;
        view->setUserData(nullptr);
        view->setUserObject(nullptr);
        view->removeFromParent();
    }
    if (_debugLabel) _debugLabel->removeFromParent();
    // These releases pair with the retains in makeView and initDebugLabel; leaving the parent
    // gives back just the parent's own reference.
    ENGINE_SAFE_RELEASE(_debugLabel);
    ENGINE_SAFE_RELEASE(_sideView);
    ENGINE_SAFE_RELEASE(_climbView);
}

bool RunningSprite::initWithCharacter(const engine::Vec2& position, OBJECT_TYPE objectType, bool flipX,
                                      int monsterLevel, int neutralType, const Parameters& parameters) {
    // A strength or a neutral kind the game does not have is the nearest one it has, in everything:
    // its rules, its box and its skeleton (a kind without a skeleton would never land a blow).
    int kindLevel = monsterLevel;
    int kindType = neutralType;
    if (objectType == OBJECT_TYPE::MONSTER && (monsterLevel < 1 || monsterLevel > 3)) {
        kindLevel = std::clamp(monsterLevel, 1, 3);
        engine::log("RunningSprite: monster level %d does not exist; it fights as level %d, in its skeleton",
                    monsterLevel, kindLevel);
    }
    if (objectType == OBJECT_TYPE::NEUTRAL && (neutralType < 1 || neutralType > 2)) {
        kindType = std::clamp(neutralType, 1, 2);
        engine::log("RunningSprite: neutral type %d does not exist; it fights as type %d, in its skeleton",
                    neutralType, kindType);
    }
    if (!initWithObject(position, objectType, flipX, kindLevel, kindType, 0)) return false;

    _parameters = parameters;
    _currentMonsterLevel = getBaseMonsterLevel();
    const float scale = CommonConstant::scaleFactor;
    _viewScale = parameters.characterScaleFactor * scale;
    _baseSpeedX = parameters.baseSpeedX * scale;
    _baseSpeedY = parameters.baseSpeedY * scale;

    _normalSpeed = engine::Vec2(_baseSpeedX * parameters.speedNormalFactor, 0.0f);
    _stairUpSpeed = engine::Vec2(_baseSpeedX * parameters.speedStairUpFactor, 0.0f);
    _stairDownSpeed = engine::Vec2(_baseSpeedX * parameters.speedStairDownFactor, 0.0f);
    _climbSpeed = engine::Vec2(0.0f, _baseSpeedY * parameters.speedClimbFactor);
    // The samurai drops straight down; everyone else drifts on in the way he ran.
    _fallSpeed =
        engine::Vec2(isSamurai() ? 0.0f : _baseSpeedX * kFallDrift, _baseSpeedY * parameters.speedFallFactor);
    _jumpSpeed = engine::Vec2(_baseSpeedX * kJumpDrift, _baseSpeedY * parameters.speedFallFactor);

    _moveDirection = isFlippedX() ? MOVE_DIRECTION::LEFT : MOVE_DIRECTION::RIGHT;
    _lastHorizontalDirection = _moveDirection;
    _horizontalMoveKind = HORIZONTAL_NORMAL;
    _isJumping = false;

    scheduleUpdate();
    return true;
}

// ---- kind ---------------------------------------------------------------------------------------

std::string RunningSprite::getCharacterName() const {
    if (isRunningMan()) return "running man";
    if (isMonster()) {
        // The base level is asked, so a monster weakened in a fight keeps its name.
        switch (getBaseMonsterLevel()) {
            case 1:
                return "Pyscho";
            case 2:
                return "wolverine";
            case 3:
                return "samurai";
            default:
                return "unknown";
        }
    }
    if (isNeutral()) return getNeutralType() == 1 ? "Neutral 1" : "Neutral 2";
    return "unknown";
}

std::string RunningSprite::getSkeletonFileName() const {
    if (isRunningMan()) return "Someone";
    // This is the stem of the file names; initSkeleton adds the ending for the side or the back
    // view. The base level keeps the rig the same when fights lower the current level.
    if (isMonster()) return GameUtils::format("Monster_%i", getBaseMonsterLevel());
    if (isNeutral()) return GameUtils::format("Neutral_%i", getNeutralType());
    return "";
}

// ---- speeds -------------------------------------------------------------------------------------

engine::Vec2 RunningSprite::getHorizontalSpeedVector() const {
    engine::Vec2 speed;
    const char* mode = "unknown";
    float factor = 0.0f;
    // An unknown move kind leaves the speed at zero, so the character stands rather than running
    // on at a stale speed.
    switch (_horizontalMoveKind) {
        case HORIZONTAL_NORMAL:
            speed = _normalSpeed;
            mode = "normal";
            factor = _parameters.speedNormalFactor;
            break;
        case HORIZONTAL_STAIR_UP:
            speed = _stairUpSpeed;
            mode = "stair up";
            factor = _parameters.speedStairUpFactor;
            break;
        case HORIZONTAL_STAIR_DOWN:
            speed = _stairDownSpeed;
            mode = "stair down";
            factor = _parameters.speedStairDownFactor;
            break;
        default:
            break;
    }
    // Other directions get the rightward vector unchanged, so a caller outside a left or right run
    // must choose the sign itself.
    if (_moveDirection == MOVE_DIRECTION::LEFT) speed = engine::Vec2(-speed.x, -speed.y);
    if (_moveDirection == MOVE_DIRECTION::LEFT || _moveDirection == MOVE_DIRECTION::RIGHT)
        writeDebugSpeed(speed, mode, factor);
    return speed;
}

engine::Vec2 RunningSprite::getSpeedVector() const {
    const MOVE_DIRECTION current = getCurrentMoveDirection();
    // Death stops a character everywhere but in the air: a dead one that falls must go on moving
    // until it meets a floor.
    if (_isDead && current != MOVE_DIRECTION::FALL) {
        writeDebugSpeed(engine::Vec2::ZERO, "death", 0.0f);
        return engine::Vec2::ZERO;
    }

    engine::Vec2 speed;
    bool horizontal = false;
    const char* mode = "unknown";
    float factor = 0.0f;
    switch (_moveDirection) {
        case MOVE_DIRECTION::UP:
            speed = _climbSpeed;
            mode = "climb up";
            factor = _parameters.speedClimbFactor;
            break;
        case MOVE_DIRECTION::DOWN:
            speed = engine::Vec2(-_climbSpeed.x, -_climbSpeed.y);
            mode = "climb down";
            factor = _parameters.speedClimbFactor;
            break;
        case MOVE_DIRECTION::FALL: {
            // Both stored speeds point upward and forward, so y is negated for either side and x
            // for the left one: a fall of (0.2, 3) becomes (-0.2, -3) for a character that ran
            // left.
            const engine::Vec2& fall = _isJumping ? _jumpSpeed : _fallSpeed;
            if (_lastHorizontalDirection == MOVE_DIRECTION::LEFT) {
                speed = engine::Vec2(-fall.x, -fall.y);
            } else if (_lastHorizontalDirection == MOVE_DIRECTION::RIGHT) {
                speed = engine::Vec2(fall.x, -fall.y);
            }
            // Death changes the debug text alone; the speed of the fall was settled above and
            // stays.
            if (_isDead) {
                mode = "death while fall";
            } else if (_lastHorizontalDirection == MOVE_DIRECTION::LEFT ||
                       _lastHorizontalDirection == MOVE_DIRECTION::RIGHT) {
                mode = _isJumping ? "jump" : "fall";
                factor = _parameters.speedFallFactor;
            }
            break;
        }
        case MOVE_DIRECTION::STOP:
            mode = "no move";
            break;
        case MOVE_DIRECTION::LEFT:
        case MOVE_DIRECTION::RIGHT:
            // This call writes its own line to the debug label, and the flag set next keeps the
            // end of the method from overwriting it with an unknown mode.
            speed = getHorizontalSpeedVector();
            horizontal = true;
            break;
        default:
            break;
    }

    // An attacker closes the whole gap to its target in one step, then stands while it strikes.
    if (!_isDead && isViewPlaying(_sideView, {"attack"})) {
        speed = engine::Vec2::ZERO;
        const RunningSprite* target = getAttackedCharacter();
        if (target) {
            // The gap is measured along x alone. With centres 100 apart and collision widths of 40
            // and 60, the reach is 50 and the step 50, which brings the two rectangles edge to
            // edge; the next call finds no gap and gives zero.
            const float distance = std::fabs(target->getPositionX() - getPositionX());
            const float reach =
                (getCollisionRect().size.width + target->getCollisionRect().size.width) / 2.0f;
            if (distance > reach) {
                const float step = distance - reach;
                speed = engine::Vec2(target->getPositionX() > getPositionX() ? step : -step, 0.0f);
            }
        }
        writeDebugSpeed(speed, "attacking", 0.0f);
        return speed;
    }
    // The climbing direction is already set while the preparation plays, so without this the
    // character would slide up the ladder before it grips it.
    if (isViewPlaying(_climbView, {"prepair_climb", "prepair_climb_axe"})) {
        writeDebugSpeed(engine::Vec2::ZERO, "prepair_climb", 0.0f);
        return engine::Vec2::ZERO;
    }
    // During a lock the running man may keep his left or right direction, and it is this check
    // that holds him in place.
    if (isViewPlaying(_sideView, {"stop", "stop_axe", "lock", "lock_axe"})) {
        writeDebugSpeed(engine::Vec2::ZERO, "stop", 0.0f);
        return engine::Vec2::ZERO;
    }
    if (!horizontal) writeDebugSpeed(speed, mode, factor);
    return speed;
}

// ---- bounds -------------------------------------------------------------------------------------

engine::Vec2 RunningSprite::halfHeight() const {
    // Half sizes come from the sprite's own box, not from the skeleton views, so the size of the
    // drawn figure does not shift these points.
    return engine::Vec2(0.0f, getBoundingBox().size.height / 2.0f);
}

engine::Vec2 RunningSprite::halfWidth() const {
    return engine::Vec2(getBoundingBox().size.width / 2.0f, 0.0f);
}

engine::Vec2 RunningSprite::getTopPosition() const {
    return getPosition() + halfHeight();
}

engine::Vec2 RunningSprite::getBottomPosition() const {
    return getPosition() - halfHeight();
}

engine::Vec2 RunningSprite::getLeftPosition() const {
    return getPosition() - halfWidth();
}

engine::Vec2 RunningSprite::getRightPosition() const {
    return getPosition() + halfWidth();
}

engine::Vec2 RunningSprite::getNextMovingPos() const {
    // This asks for the speed afresh, so a pause, a blow or death already shows in the result. It
    // also refreshes the debug label, which makes the calls below do so as well.
    return getPosition() + getSpeedVector();
}

engine::Vec2 RunningSprite::getNextTopPosition() const {
    return getNextMovingPos() + halfHeight();
}

engine::Vec2 RunningSprite::getNextBottomPosition() const {
    return getNextMovingPos() - halfHeight();
}

engine::Vec2 RunningSprite::getNextLeftPosition() const {
    return getNextMovingPos() - halfWidth();
}

engine::Vec2 RunningSprite::getNextRightPosition() const {
    return getNextMovingPos() + halfWidth();
}

engine::Vec2 RunningSprite::getBoundingForwardPos() const {
    // The move direction itself is used, without falling back to the last run: a standing
    // character answers with its centre, and NONE gives the origin of the layer.
    switch (_moveDirection) {
        case MOVE_DIRECTION::UP:
            return getTopPosition();
        case MOVE_DIRECTION::LEFT:
            return getLeftPosition();
        case MOVE_DIRECTION::RIGHT:
            return getRightPosition();
        case MOVE_DIRECTION::STOP:
            return getPosition();
        case MOVE_DIRECTION::DOWN:
        case MOVE_DIRECTION::FALL:
            return getBottomPosition();
        default:
            return engine::Vec2::ZERO;
    }
}

engine::Vec2 RunningSprite::getNextBoundingForwardPos() const {
    switch (_moveDirection) {
        case MOVE_DIRECTION::UP:
            return getNextTopPosition();
        case MOVE_DIRECTION::LEFT:
            return getNextLeftPosition();
        case MOVE_DIRECTION::RIGHT:
            return getNextRightPosition();
        case MOVE_DIRECTION::STOP:
            // A standing character stays where it is here, even in a blow, so the step that closes
            // the gap to a target shows in getNextMovingPos but not in this point.
            return getPosition();
        case MOVE_DIRECTION::DOWN:
        case MOVE_DIRECTION::FALL:
            return getNextBottomPosition();
        default:
            return engine::Vec2::ZERO;
    }
}

engine::Rect RunningSprite::getSmallBoundingBox() const {
    const engine::Rect box = getBoundingBox();
    // The box shrinks by 1 point on each side: one of 40 by 60 at (10, 20) becomes 38 by 58 at
    // (11, 21), so boxes that merely share an edge no longer meet.
    return engine::Rect(box.origin.x + 1.0f, box.origin.y + 1.0f, box.size.width - 2.0f,
                        box.size.height - 2.0f);
}

engine::Rect RunningSprite::getCollisionRect() const {
    const engine::Rect box = getBoundingBox();
    // For a box of 40 by 100 at the origin, factors of 0.5 and 0.8 give 20 by 80 at (10, 10). With
    // a height factor of 1.2 centring would put the foot at -10; it is raised to 1 and the top
    // reaches 121.
    const float cw = _parameters.collisionWidthFactor;
    const float ch = _parameters.collisionHeightFactor;
    const float w = box.size.width;
    const float h = box.size.height;
    // Centred across the box; a rectangle taller than the box keeps its foot 1 point above the box's.
    const float bottom = std::max(box.origin.y + 1.0f, box.origin.y + (1.0f - ch) * h / 2.0f);
    return engine::Rect(box.origin.x + (1.0f - cw) * w / 2.0f, bottom, w * cw, h * ch);
}

engine::Rect RunningSprite::getAttackRect() const {
    const engine::Rect box = getBoundingBox();
    // For a box 40 wide at x 0 and a width factor of 1.5, the reach is 60 wide and starts at 10,
    // so it covers 10 to 70. Facing left it starts at 0 + 40 - 10 - 60 = -30 and covers -30 to 30,
    // the mirror image about the centre at 20.
    const float aw = _parameters.attackWidthFactor;
    const float ah = _parameters.attackHeightFactor;
    const float w = box.size.width;
    const float h = box.size.height;
    // A wider reach lies ahead of a character facing right; one facing left (box mirrored) reaches
    // the mirror image, so that the reach turns with the character.
    float left = box.origin.x + (aw - 1.0f) * w / 2.0f;
    if (isFlippedX()) left = 2.0f * box.origin.x + w - left - w * aw;
    return engine::Rect(left, box.origin.y + 1.0f, w * aw, h * ah);
}

// ---- the debug label ----------------------------------------------------------------------------

bool RunningSprite::initDebugLabel() {
    engine::Node* parent = getParent();
    // The label hangs beside the character and not under it, so that the sprite's own turn or
    // mirroring does not reach it; hence a parent must exist.
    if (!parent) {
        engine::log("RunningSprite::initDebugLabel: the %s has no parent yet", getCharacterName().c_str());
        return false;
    }
    // A second call is harmless and counts as success, so a caller may run this both before and
    // after initSkeleton.
    if (_debugLabel) return true;
    _debugLabel = engine::Label::createWithSystemFont("", kDebugFont, kDebugFontSize, engine::Size::ZERO,
                                                      engine::TextHAlignment::LEFT);
    // The character holds the label itself, because its parent may drop it first; the destructor
    // or removeCharacter gives this reference back.
    _debugLabel->retain();
    _debugLabel->setTextColor(engine::Color4B::ORANGE);
    _debugLabel->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    _debugLabel->setVisible(CommonConstant::isShowDebugInfo);
    _debugLabel->setPosition(getTopPosition());
    parent->addChild(_debugLabel);
    return true;
}

void RunningSprite::writeDebugSpeed(const engine::Vec2& result, const char* mode, float factor) const {
    // The speed getters call this on every path, so the text is built only while debug information
    // is shown and a label exists.
    if (!CommonConstant::isShowDebugInfo || !_debugLabel) return;
    // The first line is the plain running speed, for comparison with the actual result on the
    // second; the last names the mode and the factor behind it.
    _debugLabel->setString(GameUtils::format("(%.2f, %.2f)\n(%.2f, %.2f)\n%s : %.2fX", _normalSpeed.x,
                                             _normalSpeed.y, result.x, result.y, mode, factor));
}

// ---- views --------------------------------------------------------------------------------------

namespace {

// Every notification of a view goes to the play field its character runs in.
void forwardNotification(skeleton::SkeletonAnimation* view, int trackIndex, int type,
                         const skeleton::Event* event, int loopCount) {
    // The cast has no check, so a view with this listener must carry a RunningSprite or null as
    // its user data. makeView sets it, and removal clears it.
    auto* character = static_cast<RunningSprite*>(view->getUserData());
    if (!character) return;
    // The host is looked up for each notification; a character outside a play field has none and
    // its notifications are dropped.
    if (CharacterHost* host = character->getHost())
        host->animationStateEvent(view, trackIndex, type, event, loopCount);
}

// Views sit above the rooms' layer of the map, beside their character.
constexpr int kViewZOrder = 1;

}  // namespace

CharacterHost* RunningSprite::getHost() const {
    // The result is not kept, so a character moved to another parent finds its new host at once,
    // and a removed one finds none.
    return CharacterHost::of(this);
}

skeleton::SkeletonAnimation* RunningSprite::makeView(const std::string& file) {
    skeleton::SkeletonAnimation* view =
        skeleton::SkeletonAnimation::createWithFile(file + ".json", file + ".atlas", _viewScale);
    if (!view) return nullptr;
    // A view without a skeleton is still returned: the character can run and collide without being
    // drawn, and the callers' null checks need no second case.
    if (!view->isLoaded())
        engine::log("RunningSprite::initSkeleton: the %s's view \"%s\" has no skeleton; it draws nothing",
                    getCharacterName().c_str(), file.c_str());
    // The view is held apart from its parent, because the character goes on using it after the
    // parent may have let it go.
    view->retain();
    // The time scale and the user data are in place before an animation is set, so the first
    // notification already finds its character.
    view->setTimeScale(getAnimationTimeScale());
    view->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    view->setUserData(this);
    view->setAnimationListener(forwardNotification);
    return view;
}

bool RunningSprite::initSkeleton() {
    engine::Node* parent = getParent();
    if (!parent) {
        engine::log("RunningSprite::initSkeleton: the %s has no parent yet", getCharacterName().c_str());
        return false;
    }
    // Views are built once. A second set would overwrite the held pointers and leave the first set
    // in the parent, out of reach.
    if (_sideView || _climbView) return false;
    const std::string base = getSkeletonFileName();
    // The samurai climbs in its side rig, which holds its "climb_up".
    _sideView = makeView(base + "_Side");
    _climbView = makeView(base + (isSamurai() ? "_Side" : "_Back"));
    // If one view could not be made, the other stays held without being added to the parent, and
    // the destructor releases it.
    if (!_sideView || !_climbView) return false;

    _sideView->setAnimation(0, isNeutral() ? "walking" : "running", true);
    // The view is visible but its clock stands still: the first pose shows until
    // activateCharacter, showView or resumeView starts it. The climbing view below waits in the
    // same way, and hidden.
    _sideView->unscheduleUpdate();
    _sideView->setPosition(getPosition());
    parent->addChild(_sideView, kViewZOrder);

    _climbView->unscheduleUpdate();
    _climbView->setVisible(false);
    _climbView->setPosition(getPosition());
    parent->addChild(_climbView, kViewZOrder);

    // The sprite was mirrored when it was created, but the new side view was not; this brings the
    // two into line.
    faceDirection(getCurrentMoveDirection());
    // The label is an extra, so its result does not change the outcome here.
    initDebugLabel();
    return true;
}

bool RunningSprite::isPlaying(const skeleton::SkeletonAnimation* view,
                              std::initializer_list<const char*> animations) {
    if (!view) return false;
    // Track 0 carries the body's animation here, and an empty track matches no name. Visibility is
    // not asked, so this also tells what a hidden view has in hand.
    const skeleton::TrackEntry* current = view->getCurrent(0);
    if (!current) return false;
    const std::string& name = current->getAnimationName();
    for (const char* animation : animations)
        if (name == animation) return true;
    return false;
}

bool RunningSprite::isViewPlaying(const skeleton::SkeletonAnimation* view,
                                  std::initializer_list<const char*> animations) {
    // A hidden view keeps its last animation, so without the visibility test an old attack in the
    // side view would stop a character that is now climbing.
    return view && view->isVisible() && isPlaying(view, animations);
}

void RunningSprite::showView(skeleton::SkeletonAnimation* view) {
    if (!view) return;
    view->setVisible(true);
    // Showing a view and running its clock go together, so a view brought back does not stay
    // frozen on one pose.
    view->scheduleUpdate();
}

void RunningSprite::hideView(skeleton::SkeletonAnimation* view) {
    if (!view) return;
    view->setVisible(false);
    // A hidden view stands still too; otherwise it could finish an animation out of sight and send
    // notifications about it.
    view->unscheduleUpdate();
}

void RunningSprite::resumeView(skeleton::SkeletonAnimation* view) {
    // This starts the clock without touching visibility, for a view that was paused and not
    // hidden.
    if (view) view->scheduleUpdate();
}

void RunningSprite::setViewAnimation(skeleton::SkeletonAnimation* view, const char* name, bool loop) {
    // The new animation replaces the current one at once; queueViewAnimation instead lets the
    // current one finish. Choosing the wrong one either cuts a blow short or delays a turn.
    if (view) view->setAnimation(0, name, loop);
}

void RunningSprite::queueViewAnimation(skeleton::SkeletonAnimation* view, const char* name, bool loop) {
    if (view) view->addAnimation(0, name, loop);
}

void RunningSprite::faceLeft() {
    // The sprite's flag is set along with the view's scale because getAttackRect and isLeft read
    // the flag: turning the view alone would leave the reach behind the character. The climbing
    // view is not touched here.
    if (_sideView) _sideView->setScaleX(1.0f);
    setFlippedX(true);
}

void RunningSprite::faceRight() {
    if (_sideView) _sideView->setScaleX(-1.0f);
    setFlippedX(false);
}

void RunningSprite::faceDirection(MOVE_DIRECTION direction) {
    // A vertical direction, STOP or NONE leaves the facing as it was.
    if (direction == MOVE_DIRECTION::LEFT) faceLeft();
    if (direction == MOVE_DIRECTION::RIGHT) faceRight();
}

const char* RunningSprite::runAnimation() const {
    // Neutral characters have no "running" in use here, and they do not carry the axe.
    if (isNeutral()) return "walking";
    return axeVariant("running", "running_axe");
}

const char* RunningSprite::axeVariant(const char* plain, const char* withAxe) const {
    // The axe changes the picture of the running man alone; for the others the flag is ignored and
    // the plain name is used.
    return isRunningMan() && _hasAxe ? withAxe : plain;
}

bool RunningSprite::isPlayingStopAnimation() const {
    return isViewPlaying(_sideView, {"stop", "stop_axe", "lock", "lock_axe"});
}

bool RunningSprite::isCharacterVisible() const {
    return (_sideView && _sideView->isVisible()) || (_climbView && _climbView->isVisible());
}

// ---- in and out of play, and the frame ----------------------------------------------------------

void RunningSprite::removeCharacter() {
    // The parent may hold the last reference: keep the character alive until this returns.
    retain();
    stopRunningSoundEffect();
    // Pointers to the fields are used so that the fields themselves become null: the destructor
    // then finds nothing to release twice, and later calls skip the views.
    for (skeleton::SkeletonAnimation** view : {&_sideView, &_climbView}) {
        if (!*view) continue;
        (*view)->setUserData(nullptr);
        (*view)->setUserObject(nullptr);
        (*view)->removeFromParent();
        (*view)->release();
        *view = nullptr;
    }
    if (_debugLabel) {
        _debugLabel->removeFromParent();
        _debugLabel->release();
        _debugLabel = nullptr;
    }
    // Leaving the parent comes after the views have gone, since they were added to that same
    // parent. The release below may destroy the character, so no member may be touched after it.
    removeFromParent();
    release();
}

void RunningSprite::freezeCharacter() {
    // The flag makes repeated freezing harmless; activateCharacter clears it.
    if (_isFrozen) return;
    _isFrozen = true;
    if (_sideView) _sideView->unscheduleUpdate();
    if (_climbView) _climbView->unscheduleUpdate();
    unscheduleUpdate();
}

void RunningSprite::freezeAndHiddenCharacter() {
    // Hiding is done even if the character was frozen before, as the early return in there ends
    // just the freezing.
    freezeCharacter();
    if (_sideView) _sideView->setVisible(false);
    if (_climbView) _climbView->setVisible(false);
}

void RunningSprite::activateCharacter() {
    // This also gives a new character its start, since initSkeleton leaves both views with their
    // clocks stopped.
    _isFrozen = false;
    scheduleUpdate();
    if (isClimbingLadder()) {
        // The view of its move goes on where it stopped (for the samurai, its climbing copy).
        showView(_climbView);
    } else if (_sideView) {
        _sideView->setVisible(true);
        // In a fall the view is shown but stays paused, and continueRunning resumes it at the
        // landing.
        if (_moveDirection != MOVE_DIRECTION::FALL) resumeView(_sideView);
    }
}

void RunningSprite::update(float dt) {
    ObjectSprite::update(dt);
    // The views stand on the foot of the box.
    const engine::Vec2 foot = getBottomPosition();
    if (_sideView) _sideView->setPosition(foot);
    if (_climbView) _climbView->setPosition(foot);
    // The samurai is left out: its step sounds come with its entrance and its climb. The dead make
    // no steps.
    if ((isPyscho() || isWolverine() || isNeutral()) && !_isDead) updateStepSounds(dt);
    if (isRunningMan()) updateSigh(dt);
    if (_debugLabel) {
        _debugLabel->setPosition(getTopPosition());
        // Visibility follows the switch in each frame, so debug information can be turned on and
        // off during play.
        _debugLabel->setVisible(CommonConstant::isShowDebugInfo);
    }
}
