#include "characters/RunningSprite.h"

#include <algorithm>
#include <cmath>

#include "characters/CharacterHost.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/render/Label.h"
#include "engine/tmx/TMXTiledMap.h"
#include "frame/CommonConstant.h"
#include "frame/GameUtils.h"
#include "rooms/RoomSprite.h"
#include "services/SoundService.h"
#include "skeleton/SkeletonAnimation.h"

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
    for (skeleton::SkeletonAnimation* view : {_sideView, _climbView}) {
        if (!view) continue;
        view->setUserData(nullptr);
        view->setUserObject(nullptr);
        view->removeFromParent();
    }
    if (_debugLabel) _debugLabel->removeFromParent();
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
    if (isMonster()) return GameUtils::format("Monster_%i", getBaseMonsterLevel());
    if (isNeutral()) return GameUtils::format("Neutral_%i", getNeutralType());
    return "";
}

// ---- direction ----------------------------------------------------------------------------------

void RunningSprite::runningLeft() {
    _moveDirection = MOVE_DIRECTION::LEFT;
    _lastHorizontalDirection = MOVE_DIRECTION::LEFT;
}

void RunningSprite::runningRight() {
    _moveDirection = MOVE_DIRECTION::RIGHT;
    _lastHorizontalDirection = MOVE_DIRECTION::RIGHT;
}

void RunningSprite::stopRunning() {
    _moveDirection = MOVE_DIRECTION::STOP;
}

MOVE_DIRECTION RunningSprite::getCurrentMoveDirection() const {
    if (_moveDirection == MOVE_DIRECTION::STOP || _moveDirection == MOVE_DIRECTION::NONE)
        return _lastHorizontalDirection;
    return _moveDirection;
}

void RunningSprite::reverseDirection() {
    // The side view's art faces left: scale +1 runs left, -1 runs right.
    const MOVE_DIRECTION current = getCurrentMoveDirection();
    if (current == MOVE_DIRECTION::LEFT) {
        runningRight();
        faceRight();
    } else if (current == MOVE_DIRECTION::RIGHT) {
        runningLeft();
        faceLeft();
    }
}

bool RunningSprite::isSameDirection(const RunningSprite* other) const {
    return other && getCurrentMoveDirection() == other->getCurrentMoveDirection();
}

bool RunningSprite::isHorizontalMoving() const {
    const MOVE_DIRECTION d = getCurrentMoveDirection();
    return d == MOVE_DIRECTION::LEFT || d == MOVE_DIRECTION::RIGHT;
}

bool RunningSprite::isVerticalMoving() const {
    const MOVE_DIRECTION d = getCurrentMoveDirection();
    return d == MOVE_DIRECTION::UP || d == MOVE_DIRECTION::DOWN || d == MOVE_DIRECTION::FALL;
}

bool RunningSprite::isPlayingStairAnimation() const {
    return _horizontalMoveKind == HORIZONTAL_STAIR_UP || _horizontalMoveKind == HORIZONTAL_STAIR_DOWN;
}

// ---- speeds -------------------------------------------------------------------------------------

engine::Vec2 RunningSprite::getHorizontalSpeedVector() const {
    engine::Vec2 speed;
    const char* mode = "unknown";
    float factor = 0.0f;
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
    if (_moveDirection == MOVE_DIRECTION::LEFT) speed = engine::Vec2(-speed.x, -speed.y);
    if (_moveDirection == MOVE_DIRECTION::LEFT || _moveDirection == MOVE_DIRECTION::RIGHT)
        writeDebugSpeed(speed, mode, factor);
    return speed;
}

engine::Vec2 RunningSprite::getSpeedVector() const {
    const MOVE_DIRECTION current = getCurrentMoveDirection();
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
            const engine::Vec2& fall = _isJumping ? _jumpSpeed : _fallSpeed;
            if (_lastHorizontalDirection == MOVE_DIRECTION::LEFT) {
                speed = engine::Vec2(-fall.x, -fall.y);
            } else if (_lastHorizontalDirection == MOVE_DIRECTION::RIGHT) {
                speed = engine::Vec2(fall.x, -fall.y);
            }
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
    if (isViewPlaying(_climbView, {"prepair_climb", "prepair_climb_axe"})) {
        writeDebugSpeed(engine::Vec2::ZERO, "prepair_climb", 0.0f);
        return engine::Vec2::ZERO;
    }
    if (isViewPlaying(_sideView, {"stop", "stop_axe", "lock", "lock_axe"})) {
        writeDebugSpeed(engine::Vec2::ZERO, "stop", 0.0f);
        return engine::Vec2::ZERO;
    }
    if (!horizontal) writeDebugSpeed(speed, mode, factor);
    return speed;
}

RunningSprite* RunningSprite::getAttackedCharacter() const {
    if (!_sideView) return nullptr;
    return dynamic_cast<RunningSprite*>(_sideView->getUserObject());
}

bool RunningSprite::isAttackingCharacter(const RunningSprite* other) const {
    return other && other == getAttackedCharacter();
}

// ---- bounds -------------------------------------------------------------------------------------

engine::Vec2 RunningSprite::halfHeight() const {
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
    return engine::Rect(box.origin.x + 1.0f, box.origin.y + 1.0f, box.size.width - 2.0f,
                        box.size.height - 2.0f);
}

engine::Rect RunningSprite::getCollisionRect() const {
    const engine::Rect box = getBoundingBox();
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

// ---- the debug label and the frame --------------------------------------------------------------

bool RunningSprite::initDebugLabel() {
    engine::Node* parent = getParent();
    if (!parent) {
        engine::log("RunningSprite::initDebugLabel: the %s has no parent yet", getCharacterName().c_str());
        return false;
    }
    if (_debugLabel) return true;
    _debugLabel = engine::Label::createWithSystemFont("", kDebugFont, kDebugFontSize, engine::Size::ZERO,
                                                      engine::TextHAlignment::LEFT);
    _debugLabel->retain();
    _debugLabel->setTextColor(engine::Color4B::ORANGE);
    _debugLabel->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    _debugLabel->setVisible(CommonConstant::isShowDebugInfo);
    _debugLabel->setPosition(getTopPosition());
    parent->addChild(_debugLabel);
    return true;
}

void RunningSprite::writeDebugSpeed(const engine::Vec2& result, const char* mode, float factor) const {
    if (!CommonConstant::isShowDebugInfo || !_debugLabel) return;
    _debugLabel->setString(GameUtils::format("(%.2f, %.2f)\n(%.2f, %.2f)\n%s : %.2fX", _normalSpeed.x,
                                             _normalSpeed.y, result.x, result.y, mode, factor));
}

// ---- views --------------------------------------------------------------------------------------

namespace {

// Every notification of a view goes to the play field its character runs in.
void forwardNotification(skeleton::SkeletonAnimation* view, int trackIndex, int type,
                         const skeleton::Event* event, int loopCount) {
    auto* character = static_cast<RunningSprite*>(view->getUserData());
    if (!character) return;
    if (CharacterHost* host = character->getHost())
        host->animationStateEvent(view, trackIndex, type, event, loopCount);
}

// Views sit above the rooms' layer of the map, beside their character.
constexpr int kViewZOrder = 1;

const std::initializer_list<const char*> kDeathAnimations = {"death", "death_back", "death_2", "death_axe",
                                                             "death_back_axe"};
const std::initializer_list<const char*> kFallAnimations = {"fall", "fall_axe", "jump", "jump_axe"};

}  // namespace

CharacterHost* RunningSprite::getHost() const {
    return CharacterHost::of(this);
}

skeleton::SkeletonAnimation* RunningSprite::makeView(const std::string& file) {
    skeleton::SkeletonAnimation* view =
        skeleton::SkeletonAnimation::createWithFile(file + ".json", file + ".atlas", _viewScale);
    if (!view) return nullptr;
    if (!view->isLoaded())
        engine::log("RunningSprite::initSkeleton: the %s's view \"%s\" has no skeleton; it draws nothing",
                    getCharacterName().c_str(), file.c_str());
    view->retain();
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
    if (_sideView || _climbView) return false;
    const std::string base = getSkeletonFileName();
    // The samurai climbs in its side rig, which holds its "climb_up".
    _sideView = makeView(base + "_Side");
    _climbView = makeView(base + (isSamurai() ? "_Side" : "_Back"));
    if (!_sideView || !_climbView) return false;

    _sideView->setAnimation(0, isNeutral() ? "walking" : "running", true);
    _sideView->unscheduleUpdate();
    _sideView->setPosition(getPosition());
    parent->addChild(_sideView, kViewZOrder);

    _climbView->unscheduleUpdate();
    _climbView->setVisible(false);
    _climbView->setPosition(getPosition());
    parent->addChild(_climbView, kViewZOrder);

    faceDirection(getCurrentMoveDirection());
    initDebugLabel();
    return true;
}

bool RunningSprite::isPlaying(const skeleton::SkeletonAnimation* view,
                              std::initializer_list<const char*> animations) {
    if (!view) return false;
    const skeleton::TrackEntry* current = view->getCurrent(0);
    if (!current) return false;
    const std::string& name = current->getAnimationName();
    for (const char* animation : animations)
        if (name == animation) return true;
    return false;
}

bool RunningSprite::isViewPlaying(const skeleton::SkeletonAnimation* view,
                                  std::initializer_list<const char*> animations) {
    return view && view->isVisible() && isPlaying(view, animations);
}

void RunningSprite::showView(skeleton::SkeletonAnimation* view) {
    if (!view) return;
    view->setVisible(true);
    view->scheduleUpdate();
}

void RunningSprite::hideView(skeleton::SkeletonAnimation* view) {
    if (!view) return;
    view->setVisible(false);
    view->unscheduleUpdate();
}

void RunningSprite::resumeView(skeleton::SkeletonAnimation* view) {
    if (view) view->scheduleUpdate();
}

void RunningSprite::setViewAnimation(skeleton::SkeletonAnimation* view, const char* name, bool loop) {
    if (view) view->setAnimation(0, name, loop);
}

void RunningSprite::queueViewAnimation(skeleton::SkeletonAnimation* view, const char* name, bool loop) {
    if (view) view->addAnimation(0, name, loop);
}

void RunningSprite::faceLeft() {
    if (_sideView) _sideView->setScaleX(1.0f);
    setFlippedX(true);
}

void RunningSprite::faceRight() {
    if (_sideView) _sideView->setScaleX(-1.0f);
    setFlippedX(false);
}

void RunningSprite::faceDirection(MOVE_DIRECTION direction) {
    if (direction == MOVE_DIRECTION::LEFT) faceLeft();
    if (direction == MOVE_DIRECTION::RIGHT) faceRight();
}

const char* RunningSprite::runAnimation() const {
    if (isNeutral()) return "walking";
    return axeVariant("running", "running_axe");
}

const char* RunningSprite::axeVariant(const char* plain, const char* withAxe) const {
    return isRunningMan() && _hasAxe ? withAxe : plain;
}

bool RunningSprite::isPlayingStopAnimation() const {
    return isViewPlaying(_sideView, {"stop", "stop_axe", "lock", "lock_axe"});
}

bool RunningSprite::isPlayingPrepairToClimb() const {
    return isViewPlaying(_climbView, {"prepair_climb", "prepair_climb_axe"});
}

bool RunningSprite::isClimbingLadder() const {
    return _moveDirection == MOVE_DIRECTION::UP || _moveDirection == MOVE_DIRECTION::DOWN ||
           isPlayingPrepairToClimb();
}

bool RunningSprite::isPlayingAttackAnimation() const {
    return isViewPlaying(_sideView, {"attack"});
}

bool RunningSprite::isCharacterVisible() const {
    return (_sideView && _sideView->isVisible()) || (_climbView && _climbView->isVisible());
}

void RunningSprite::playIdleAnimation() {
    stopRunning();
    // Without an "idle" to wait for, the pause is over at once.
    if (!_sideView || !_sideView->setAnimation(0, "idle", false)) _moveDirection = _lastHorizontalDirection;
}

void RunningSprite::playAppearAnimation() {
    if (_isAppearPlayed) return;
    _isAppearPlayed = true;
    if (isWolverine()) {
        setViewAnimation(_sideView, "running", false);
        queueViewAnimation(_sideView, "appear", false);
    } else if (isSamurai()) {
        setViewAnimation(_sideView, "appear", false);
        playSound(CommonConstant::SOUND_SAMURAI_STEP);
    }
}

// ---- sounds -------------------------------------------------------------------------------------

unsigned int RunningSprite::playSound(const char* file) {
    return SoundService::playGameEffect(file);
}

void RunningSprite::startLoop(unsigned int& slot, const char* file) {
    // A handle whose loop no longer plays (every effect stopped when the sound was switched off, or
    // the scene stopping them) is forgotten, so the next call starts the loop again.
    if (slot != 0 && !SoundService::isGameEffectLive(slot)) slot = 0;
    if (slot == 0) slot = SoundService::playGameEffect(file, true);
}

void RunningSprite::stopLoop(unsigned int& slot) {
    SoundService::stopGameEffect(slot);
    slot = 0;
}

void RunningSprite::startBreathLoop() {
    startLoop(_breathSoundId, CommonConstant::SOUND_SOMEONE_SIGH);
}

void RunningSprite::stopRunningSoundEffect() {
    stopLoop(_runningSoundId);
    stopLoop(_breathSoundId);
    stopLoop(_ladderSoundId);
}

void RunningSprite::resetSomeOnSighSound() {
    stopLoop(_sighSoundId);
    _sighCountdown = static_cast<float>(_sighInterval);
}

void RunningSprite::updateSoundWithEventState(skeleton::SkeletonAnimation* view, int trackIndex, int type,
                                              const skeleton::Event* event) {
    if (!view) return;
    const skeleton::TrackEntry* entry = view->getCurrent(trackIndex);
    const std::string current = entry ? entry->getAnimationName() : std::string();
    const bool effected = type == skeleton::ANIMATION_EVENT && event && event->name == "attack_effected";
    const bool started = type == skeleton::ANIMATION_START;
    auto is = [&current](std::initializer_list<const char*> names) {
        for (const char* name : names)
            if (current == name) return true;
        return false;
    };

    if (isRunningMan()) {
        if (is({"running", "running_axe"})) {
            stopLoop(_ladderSoundId);
            startLoop(_runningSoundId, CommonConstant::SOUND_SOMEONE_RUNNING);
            return;
        }
        if (is({"climb", "climb_axe"})) {
            stopLoop(_runningSoundId);
            startLoop(_ladderSoundId, CommonConstant::SOUND_SOMEONE_CLIMB_LADDER);
            return;
        }
        stopRunningSoundEffect();
        if (is({"stop", "lock", "stop_axe", "lock_axe"})) {
            if (started) playSound(CommonConstant::SOUND_SOMEONE_DRIFF_RUNNING);
        } else if (is(kFallAnimations)) {
            if (started) playSound(CommonConstant::SOUND_SOMEONE_JUMP);
            if (type == skeleton::ANIMATION_COMPLETE) playSound(CommonConstant::SOUND_SOMEONE_END_JUMP);
        } else if (is({"death", "death_back", "death_axe", "death_back_axe"})) {
            if (started) playSound(CommonConstant::SOUND_BODY_DROP);
        } else if (is({"attack"}) && effected) {
            playSound(CommonConstant::SOUND_SOMEONE_ATTACK);
        }
        return;
    }

    if (is({"attack"}) && effected) {
        const char* hit = nullptr;
        if (isPyscho()) hit = CommonConstant::SOUND_PYSCHO_HIT;
        if (isWolverine()) hit = CommonConstant::SOUND_WOLVERINE_HIT;
        if (isSamurai()) hit = CommonConstant::SOUND_SAMURAI_HIT;
        if (isNeutral() && getNeutralType() == 1) hit = CommonConstant::SOUND_NEUTRAL_1_HIT;
        if (isNeutral() && getNeutralType() == 2) hit = CommonConstant::SOUND_NEUTRAL_2_HIT;
        if (hit) playSound(hit);
        const RunningSprite* target = getAttackedCharacter();
        if (target && target->isRunningMan()) playSound(CommonConstant::SOUND_SOMEONE_SCREAM);
    } else if (is({"death", "death_2"}) && started) {
        playSound(CommonConstant::SOUND_BODY_DROP);
    }
}

std::vector<int> RunningSprite::getListRandomPlaySoundEffect() const {
    // A cycle of 90 s, two sounds: the first in its first half, none in the first 11 s (for the
    // psycho, whose first step sounds at once, none in the first 21 s), the second in the second half
    // and at least 11 s after the first.
    constexpr int kHalf = 45;
    constexpr int kCycle = 90;
    constexpr int kGap = 11;
    const int offset = isPyscho() ? 10 : 0;
    int first = 0;
    do {
        first = GameUtils::getRandomNumber(0, kHalf);
    } while (first - offset < kGap);
    int second = 0;
    do {
        second = GameUtils::getRandomNumber(kHalf, kCycle);
    } while (second - first < kGap);
    return {first, second};
}

void RunningSprite::updateStepSounds(float dt) {
    const char* step = nullptr;
    if (isPyscho()) step = CommonConstant::SOUND_PYSCHO_STEP;
    if (isWolverine()) step = CommonConstant::SOUND_WOLVERINE_STEP;
    if (_stepSoundSchedule.empty()) {
        if (step) playSound(step);
        _stepSoundSchedule = getListRandomPlaySoundEffect();
    }
    constexpr float kCycle = 90.0f;
    _stepSoundTimer += dt;
    if (_stepSoundTimer >= kCycle) {
        _stepSoundTimer -= kCycle;
        _stepSoundIndex = 0;
        return;
    }
    if (_stepSoundIndex >= 2 ||
        _stepSoundTimer <= static_cast<float>(_stepSoundSchedule[size_t(_stepSoundIndex)]))
        return;
    // Only a character seen walking makes its steps heard; otherwise the same time is tried again.
    if (!isViewPlaying(_sideView, {"running", "upstair"})) return;
    playSound(isNeutral() ? CommonConstant::SOUND_NEUTRAL_BREATH : step);
    ++_stepSoundIndex;
}

void RunningSprite::updateSigh(float dt) {
    _sighCountdown -= dt;
    if (_sighCountdown > 0.0f) return;
    _sighInterval = GameUtils::getRandomNumber(0, 15) + 6;
    _sighCountdown = static_cast<float>(_sighInterval);
    _sighSoundId = playSound(CommonConstant::SOUND_SOMEONE_SIGH);
}

// ---- actions ------------------------------------------------------------------------------------

void RunningSprite::stopAllSpecialMove() {
    for (int tag : {TAG_JUMP_FROM_MIDDLE_ROOM, TAG_WOLVERINE_CLIMB, TAG_SAMURAI_CLIMB})
        stopAllActionsByTag(tag);
}

bool RunningSprite::isPlayingSpecialMove() const {
    for (int tag : {TAG_JUMP_FROM_MIDDLE_ROOM, TAG_WOLVERINE_CLIMB, TAG_SAMURAI_CLIMB})
        if (getActionByTag(tag)) return true;
    return false;
}

void RunningSprite::continueRunning(MOVE_DIRECTION direction) {
    const bool falling = _moveDirection == MOVE_DIRECTION::FALL;
    // A character killed in the air still comes down on a floor; it does nothing else.
    if (_isDead && !falling) return;

    RoomSprite* room = nullptr;
    if ((falling || _moveDirection == MOVE_DIRECTION::DOWN) && getParent()) {
        if (CharacterHost* host = getHost()) room = host->getRoomByPosition(getPosition());
        if (room) {
            stopAllSpecialMove();
            setPositionY(room->getPositionY() + getBoundingBox().size.height / 2.0f);
        }
    }
    if (_isDead) {
        stopRunning();
        return;
    }

    if (falling) {
        resumeView(_sideView);
        stopRunning();
        if (isRunningMan()) playSound(CommonConstant::SOUND_SOMEONE_LANDING_JUMP);
        // The run starts when the fall's animation completes; with none playing or waiting to play
        // (a rig without it), nothing would ever start it.
        if (isPlaying(_sideView, kFallAnimations) || (_sideView && _sideView->hasQueuedAnimation())) return;
        CharacterHost* host = getHost();
        direction = room && host ? host->getNearestDoorDirection(this, room) : MOVE_DIRECTION::NONE;
    } else if (isWolverine() && _moveDirection == MOVE_DIRECTION::DOWN) {
        resumeView(_climbView);
        stopRunning();
        return;
    }

    _isAttacking = false;
    const char* run = runAnimation();
    bool atOnce = false;
    if (!isNeutral()) {
        atOnce = direction == MOVE_DIRECTION::NONE ? isPlayingStopAnimation()
                                                   : _moveDirection == MOVE_DIRECTION::STOP;
    }
    if (atOnce) {
        setViewAnimation(_sideView, run, true);
    } else {
        queueViewAnimation(_sideView, run, true);
    }

    if (direction == MOVE_DIRECTION::NONE) {
        _moveDirection = _lastHorizontalDirection;
    } else {
        _moveDirection = direction;
        _lastHorizontalDirection = direction;
    }
    showView(_sideView);
    hideView(_climbView);
    faceDirection(_moveDirection);
}

void RunningSprite::continueGoBack() {
    if (_lastHorizontalDirection == MOVE_DIRECTION::LEFT) {
        runningRight();
        faceRight();
    } else if (_lastHorizontalDirection == MOVE_DIRECTION::RIGHT) {
        runningLeft();
        faceLeft();
    }
    setViewAnimation(_sideView, runAnimation(), true);
}

void RunningSprite::goBack(RoomSprite* room) {
    // The ladder of a room it turns back in must not catch it on its way back at once.
    if (room) {
        if (room->isSquareRotateRoom()) {
            room->unlockLadder(this);
        } else if (room->isHaveLadder() && !room->isLadderAvailable(this) && !isClimbingLadder()) {
            room->increaseLockLadderCounter(this);
        }
    }
    if (room == _lastGoBackRoom) {
        ++_goBackRepeatCount;
    } else {
        _lastGoBackRoom = room;
        _goBackRepeatCount = 0;
    }

    switch (_moveDirection) {
        case MOVE_DIRECTION::UP:
            stopAllSpecialMove();
            climbDown();
            return;
        case MOVE_DIRECTION::DOWN:
        case MOVE_DIRECTION::FALL: {
            CharacterHost* host = getHost();
            RoomSprite* here = host ? host->getRoomByPosition(getPosition()) : nullptr;
            continueRunning(here ? host->getNearestDoorDirection(this, here) : MOVE_DIRECTION::NONE);
            return;
        }
        default:
            break;
    }

    // A stop or lock that cannot play would leave the character standing for ever: it turns at once.
    auto stopThenTurn = [this](const char* name) {
        if (!_sideView || !_sideView->setAnimation(0, name, false)) continueGoBack();
    };
    // Blocked again and again in the same room, the running man shakes the lock before he turns.
    if (isRunningMan() && (isRunningLeft() || isRunningRight()) && _goBackRepeatCount > 1) {
        _goBackRepeatCount = GameUtils::getRandomNumber(0, 3);
        stopThenTurn(axeVariant("lock", "lock_axe"));
        return;
    }
    if (GameUtils::getRandomNumber(0, 10) > 7) {
        continueGoBack();
        return;
    }
    stopRunning();
    if (isRunningMan()) {
        const bool lock = GameUtils::getRandomNumber(0, 10) > 6;
        stopThenTurn(lock ? axeVariant("lock", "lock_axe") : axeVariant("stop", "stop_axe"));
    } else if (isPyscho() || isWolverine()) {
        stopThenTurn("stop");
    } else {
        continueGoBack();
    }
}

void RunningSprite::jumpDown() {
    if (_moveDirection == MOVE_DIRECTION::FALL) return;
    _isJumping = false;
    _moveDirection = MOVE_DIRECTION::FALL;
    _isAppearPlayed = true;
    hideView(_climbView);
    showView(_sideView);
    setViewAnimation(_sideView, axeVariant("fall", "fall_axe"), false);
    _horizontalMoveKind = HORIZONTAL_NORMAL;
}

void RunningSprite::jumpDownFromMiddleRoom() {
    if (_moveDirection == MOVE_DIRECTION::FALL) return;
    _isAppearPlayed = true;
    hideView(_climbView);
    showView(_sideView);
    const char* jump = axeVariant("jump", "jump_axe");
    if (_isDead || isPlaying(_sideView, {"attack"})) {
        queueViewAnimation(_sideView, jump, false);
    } else {
        setViewAnimation(_sideView, jump, false);
    }
    _horizontalMoveKind = HORIZONTAL_NORMAL;

    // Half a unit forward and 0.9 units down along a curve, as fast as the fall would go.
    const engine::Size unit = CommonConstant::UNIT_SIZE;
    const float s = getCurrentMoveDirection() == MOVE_DIRECTION::RIGHT ? 1.0f : -1.0f;
    const engine::Vec2 p = getPosition();
    if (_fallSpeed.y > 0.0f) {
        engine::BezierConfig curve;
        curve.controlPoint_1 = p;
        curve.controlPoint_2 = p + engine::Vec2(s * 0.2f * unit.width, 0.2f * unit.height);
        curve.endPosition = engine::Vec2(p.x + s * 0.5f * unit.width, p.y - 0.9f * unit.height);
        const float duration = 1.6f * unit.height / (60.0f * _fallSpeed.y);
        engine::Action* move = engine::BezierTo::create(duration, curve);
        move->setTag(TAG_JUMP_FROM_MIDDLE_ROOM);
        runAction(move);
    }
    _moveDirection = MOVE_DIRECTION::FALL;
    _isJumping = true;
}

void RunningSprite::climbUp() {
    if (isRunningMan()) resetSomeOnSighSound();
    if (_moveDirection == MOVE_DIRECTION::UP) return;
    const bool wasClimbingDown = _moveDirection == MOVE_DIRECTION::DOWN;
    _isAppearPlayed = true;
    hideView(_sideView);
    showView(_climbView);
    if (isWolverine() || isSamurai()) {
        setViewAnimation(_climbView, "climb_up", false);
        if (_climbView)
            _climbView->setScaleX(_lastHorizontalDirection == MOVE_DIRECTION::LEFT ? 1.0f : -1.0f);
    } else if (isNeutral()) {
        if (wasClimbingDown) {
            setViewAnimation(_climbView, "climb", true);
        } else {
            setViewAnimation(_climbView, "prepair_climb", false);
            queueViewAnimation(_climbView, "climb", true);
        }
    } else if (isRunningMan() && _hasAxe) {
        setViewAnimation(_climbView, "prepair_climb_axe", false);
        queueViewAnimation(_climbView, "climb_axe", true);
    } else {
        setViewAnimation(_climbView, "climb", true);
    }
    _moveDirection = MOVE_DIRECTION::UP;
    _horizontalMoveKind = HORIZONTAL_NORMAL;
    if (isRunningMan()) startBreathLoop();
    if (isSamurai()) playSound(CommonConstant::SOUND_SAMURAI_STEP);
}

void RunningSprite::climbDown() {
    // The samurai does not climb down: it jumps.
    if (isSamurai()) {
        jumpDown();
        return;
    }
    if (isRunningMan()) resetSomeOnSighSound();
    if (_moveDirection == MOVE_DIRECTION::DOWN) return;
    const bool wasClimbingUp = _moveDirection == MOVE_DIRECTION::UP;
    _isAppearPlayed = true;
    hideView(_sideView);
    if (_sideView) _sideView->clearTracks();
    showView(_climbView);
    if (isWolverine()) {
        setViewAnimation(_climbView, "climb_down", false);
    } else if (isNeutral() || (isRunningMan() && _hasAxe)) {
        const char* climb = isNeutral() ? "climb" : "climb_axe";
        if (wasClimbingUp) {
            setViewAnimation(_climbView, climb, true);
        } else {
            setViewAnimation(_climbView, isNeutral() ? "prepair_climb" : "prepair_climb_axe", false);
            queueViewAnimation(_climbView, climb, true);
        }
    } else {
        setViewAnimation(_climbView, "climb", true);
    }
    _moveDirection = MOVE_DIRECTION::DOWN;
    _horizontalMoveKind = HORIZONTAL_NORMAL;
    if (isRunningMan()) startBreathLoop();
}

void RunningSprite::enterStairUp() {
    if (isRunningMan() && _horizontalMoveKind != HORIZONTAL_STAIR_UP) {
        resetSomeOnSighSound();
        if (!_isDead) startBreathLoop();
    }
    _horizontalMoveKind = HORIZONTAL_STAIR_UP;
    if (!_isDead && !_isAttacking && (isWolverine() || isNeutral()) && !isPlaying(_sideView, {"upstair"}))
        setViewAnimation(_sideView, "upstair", true);
}

void RunningSprite::enterStairDown() {
    if (isRunningMan() && _horizontalMoveKind != HORIZONTAL_STAIR_DOWN) {
        resetSomeOnSighSound();
        if (!_isDead) startBreathLoop();
    }
    _horizontalMoveKind = HORIZONTAL_STAIR_DOWN;
    // Down a stair it looks as it does going up.
    if (!_isDead && !_isAttacking && (isWolverine() || isNeutral()) && !isPlaying(_sideView, {"upstair"}))
        setViewAnimation(_sideView, "upstair", true);
}

void RunningSprite::playStopForDeath() {
    _isDead = true;
    stopRunning();
    if (isNeutral() || isSamurai()) return;
    setViewAnimation(_sideView, axeVariant("stop", "stop_axe"), false);
}

void RunningSprite::playDeathAnimation(RunningSprite* killer) {
    _isDead = true;
    if (isPlaying(_sideView, kDeathAnimations)) return;
    const char* death = nullptr;
    if (isRunningMan() && isClimbingLadder()) {
        // Struck off a ladder, he falls; the landing brings him down on a floor.
        hideView(_climbView);
        showView(_sideView);
        _moveDirection = MOVE_DIRECTION::FALL;
        death = axeVariant("death", "death_axe");
    } else if (isRunningMan()) {
        const bool fromBehind = killer && getCurrentMoveDirection() == killer->getCurrentMoveDirection();
        death = fromBehind ? axeVariant("death_back", "death_back_axe") : axeVariant("death", "death_axe");
    } else {
        death = "death";
        if (_sideView && !_sideView->isVisible()) {
            hideView(_climbView);
            showView(_sideView);
        }
    }
    // Its own blow, if it is striking, lands first.
    if (_isAttacking) {
        queueViewAnimation(_sideView, death, false);
    } else {
        setViewAnimation(_sideView, death, false);
    }
    if (_sideView && _sideView->isVisible()) resumeView(_sideView);
}

void RunningSprite::playDeathAnimationOnThornRoom() {
    if (_isDead) return;
    if (isRunningMan()) playSound(CommonConstant::SOUND_SOMEONE_SCREAM);
    _isDead = true;
    hideView(_climbView);
    showView(_sideView);
    const char* death = "death";
    if (isWolverine() || isSamurai()) death = "death_2";
    if (isRunningMan()) death = axeVariant("death_back", "death_back_axe");
    setViewAnimation(_sideView, death, false);
}

void RunningSprite::playAttackAnimation(RunningSprite* target) {
    if (_isAttacking) return;
    // Asked before it stands: a climber keeps climbing, and its blow is not seen.
    const bool onLadder = isClimbingLadder();
    _isAttacking = true;
    _isBlowPending = true;
    if (!onLadder) stopRunning();
    stopAllSpecialMove();
    if (target) target->stopAllSpecialMove();

    if (isRunningMan()) {
        // His axe does the work, once.
        _hasAxe = false;
    } else if (target && !(isNeutral() && target->isNeutral())) {
        if (target->getAttackedCharacter() == this) {
            // Struck back: the weaker (or an equal) of the two falls.
            if (_currentMonsterLevel <= target->_currentMonsterLevel) _isDead = true;
        } else {
            const int a = getRealMonsterLevel();
            const int b = target->getRealMonsterLevel();
            if (a <= b) _isDead = true;
            maskAsDowngradeMonster(b);
            target->maskAsDowngradeMonster(a);
        }
    }

    if (onLadder) return;
    hideView(_climbView);
    showView(_sideView);
    if (_sideView) _sideView->setUserObject(target);
    setViewAnimation(_sideView, "attack", false);
    if (!isPlaying(_sideView, {"attack"})) {
        engine::log("RunningSprite: the %s's view cannot play its blow; it lands at once",
                    getCharacterName().c_str());
        if (CharacterHost* host = getHost()) host->settleBlowAtOnce(this, target);
    }
}

int RunningSprite::getRealMonsterLevel() const {
    const RunningSprite* target = getAttackedCharacter();
    if (target) return _currentMonsterLevel - std::max(_pendingDowngrade, target->_currentMonsterLevel);
    return _currentMonsterLevel - _pendingDowngrade;
}

void RunningSprite::checkForDowngradeMonster() {
    if (_pendingDowngrade <= 0) return;
    _currentMonsterLevel -= _pendingDowngrade;
    _pendingDowngrade = 0;
}

void RunningSprite::playGetAxe(ObjectSprite* axe) {
    (void)axe;  // the play field takes the item away
    _hasAxe = true;
    playSound(CommonConstant::SOUND_SOMEONE_GET_AXE);
    if (_sideView && _sideView->isVisible()) {
        static const std::pair<const char*, const char*> kVariants[] = {{"running", "running_axe"},
                                                                        {"lock", "lock_axe"},
                                                                        {"stop", "stop_axe"},
                                                                        {"jump", "jump_axe"},
                                                                        {"fall", "fall_axe"}};
        const std::string current = _sideView->getCurrentAnimationName();
        for (const auto& [plain, withAxe] : kVariants) {
            if (current == plain) {
                _sideView->setAnimation(0, withAxe, true);
                break;
            }
        }
    } else if (isViewPlaying(_climbView, {"climb"})) {
        _climbView->setAnimation(0, "climb_axe", true);
    }
}

void RunningSprite::removeCharacter() {
    // The parent may hold the last reference: keep the character alive until this returns.
    retain();
    stopRunningSoundEffect();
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
    removeFromParent();
    release();
}

void RunningSprite::freezeCharacter() {
    if (_isFrozen) return;
    _isFrozen = true;
    if (_sideView) _sideView->unscheduleUpdate();
    if (_climbView) _climbView->unscheduleUpdate();
    unscheduleUpdate();
}

void RunningSprite::freezeAndHiddenCharacter() {
    freezeCharacter();
    if (_sideView) _sideView->setVisible(false);
    if (_climbView) _climbView->setVisible(false);
}

void RunningSprite::activateCharacter() {
    _isFrozen = false;
    scheduleUpdate();
    if (isClimbingLadder()) {
        // The view of its move goes on where it stopped (for the samurai, its climbing copy).
        showView(_climbView);
    } else if (_sideView) {
        _sideView->setVisible(true);
        if (_moveDirection != MOVE_DIRECTION::FALL) resumeView(_sideView);
    }
}

void RunningSprite::update(float dt) {
    ObjectSprite::update(dt);
    // The views stand on the foot of the box.
    const engine::Vec2 foot = getBottomPosition();
    if (_sideView) _sideView->setPosition(foot);
    if (_climbView) _climbView->setPosition(foot);
    if ((isPyscho() || isWolverine() || isNeutral()) && !_isDead) updateStepSounds(dt);
    if (isRunningMan()) updateSigh(dt);
    if (_debugLabel) {
        _debugLabel->setPosition(getTopPosition());
        _debugLabel->setVisible(CommonConstant::isShowDebugInfo);
    }
}
