// The in-play tutorial: the trigger, the veil with its holes, the hand's demonstration driving the
// scene's own touch handling, the player's first touch and the end of the tutorial once the move is
// made.

#include "play/PlayScene.h"

#include <algorithm>
#include <string>
#include <utility>

#include "characters/RunningSprite.h"
#include "engine/action/ActionInstant.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "frame/CommonConstant.h"
#include "frame/GameUtils.h"
#include "level/LevelInfo.h"
#include "level/RoomInfo.h"
#include "rooms/RoomSprite.h"

using engine::Size;
using engine::Vec2;

// Read when setUpTutorial runs; switching it off later does not stop a tutorial already set up.
bool PlayScene::_tutorialsEnabled = true;

namespace {
const int kTutorialLevels[] = {1, 2, 4, 32, 38};

// The rooms and the trigger of one tutorial, by level (and stage).
struct TutorialRow {
    int triggerRoom;     // the trigger lies right of this room's left side
    float triggerUnits;  // ... by this many unit widths (negative: two thirds of the room's width)
    int rooms[2];        // the rooms the player may use; the first one's move ends the tutorial
    // How many entries of rooms are valid. The -1 in the rows with one room is never used as an
    // index, because the loops stop at this count.
    int roomCount;
    bool turns;  // a turning room: raised over the veil, no holes
};

// Gives false and leaves row untouched for a level without a tutorial. The stage matters for level
// 4 alone, which teaches two moves one after the other.
bool rowFor(int level, bool stage2, TutorialRow& row) {
    switch (level) {
        case 1:
            row = {0, -1.0f, {1, 2}, 2, false};
            return true;
        case 2:
            row = {1, 1.0f, {0, 2}, 2, false};
            return true;
        case 4:
            row = stage2 ? TutorialRow{0, 0.75f, {1, 3}, 2, false} : TutorialRow{1, 1.0f, {0, 2}, 2, false};
            return true;
        case 32:
        case 38:
            row = {0, -1.0f, {level == 32 ? 1 : 3, -1}, 1, true};
            return true;
        default:
            return false;
    }
}
}  // namespace

void PlayScene::setTutorialsEnabled(bool enabled) {
    _tutorialsEnabled = enabled;
}

bool PlayScene::isTutorialLevel(int level) {
    for (int tutorial : kTutorialLevels) {
        if (tutorial == level) return true;
    }
    return false;
}

// ---- set-up and trigger ---------------------------------------------------------------------------------

void PlayScene::setUpTutorial() {
    if (!_tutorialsEnabled || _isDemonstration || CommonConstant::isTestVersion || !_levelInfo) return;
    const int level = _levelInfo->getLevel();
    if (!isTutorialLevel(level)) return;
    const std::string key = GameUtils::format(CommonConstant::STR_TUTORIAL_TEMPLATE, level);
    if (engine::UserDefault::getInstance()->getBoolForKey(key, false)) return;
    TutorialRow row;
    if (!rowFor(level, _tutorialStage2, row)) return;
    const Size& unit = CommonConstant::UNIT_SIZE;
    int highest = row.triggerRoom;
    for (int i = 0; i < row.roomCount; ++i)
        highest = std::max(highest, row.rooms[i]);
    if (static_cast<size_t>(highest) >= _listRooms.size()) {
        engine::log("PlayScene: level %d has too few rooms for its tutorial; it plays without", level);
        return;
    }
    RoomSprite* trigger = _listRooms.at(static_cast<size_t>(row.triggerRoom));
    const float units = row.triggerUnits < 0.0f ? trigger->getRoomInfo()->getRoomSize().width * 2.0f / 3.0f
                                                : row.triggerUnits;
    _tutorialHandX = trigger->getPositionX() + units * unit.width;
    engine::Vector<RoomSprite*> rooms;
    for (int i = 0; i < row.roomCount; ++i)
        rooms.pushBack(_listRooms.at(static_cast<size_t>(row.rooms[i])));
    setTutorialRooms(true, rooms);
    _tutorialHoles.clear();
    RoomSprite* first = rooms.at(0);
    _tutorialBaseAngle = first->getRotateAngle();
    if (row.turns) {
        first->setLocalZOrder(Z_ORDER_TUTORIAL_ROOM);
    } else {
        // The veil's holes: one cut-out a room, over the room and half a unit above it.
        for (RoomSprite* room : rooms) {
            engine::Sprite* hole = engine::Sprite::create("1px.png");
            if (!hole) continue;
            const Size size = room->getRoomInfo()->getRoomSize();
            const Size content = hole->getContentSize();
            hole->setAnchorPoint(Vec2::ZERO);
            hole->setPosition(_mapLayer->convertToWorldSpace(room->getPosition()));
            hole->setScale(size.width * unit.width / content.width,
                           (size.height + 0.5f) * unit.height / content.height);
            hole->setBlendFunc(engine::BlendFunc::ERASE);
            _tutorialHoles.pushBack(hole);
        }
    }
    engine::log("PlayScene: the tutorial of level %d%s waits for the running man at x %.1f", level,
                _tutorialStage2 ? " (second stage)" : "", _tutorialHandX);
}

bool PlayScene::checkTutorialTrigger() {
    if (!_isTutorialPlaying || _listRunningMan.empty() || _tutorialHandX == 0.0f) return false;
    if (_listRunningMan.at(0)->getPositionX() < _tutorialHandX) return false;
    _tutorialHandX = 0.0f;
    _isTutorialStopped = true;
    for (size_t i = 0; i < _listRunningCharacters.size(); ++i) {
        RunningSprite* character = _listRunningCharacters.at(i);
        character->pause();
        if (character->isCharacterVisible()) character->freezeCharacter();
    }
    engine::log("PlayScene: the tutorial of level %d starts", _levelInfo->getLevel());
    startTutorialDemonstration();
    return true;
}

// ---- the demonstration ----------------------------------------------------------------------------------

HandDemonstration::Path PlayScene::tutorialPath() const {
    HandDemonstration::Path path;
    if (_tutorialRooms.empty()) return path;
    const Size& u = CommonConstant::UNIT_SIZE;
    RoomSprite* first = _tutorialRooms.at(0);
    const int level = _levelInfo->getLevel();
    if (level == 32) {
        path.start = first->getGlobalCenterRoomPos() + Vec2(0.0f, u.height);
        path.end = first->getGlobalCenterRoomPos() + Vec2(u.width, 0.0f);
        path.control1 = path.start;
        path.control2 = path.start + Vec2(u.width, 0.0f);
        path.handAnchor = Vec2(0.0f, 1.0f);
    } else if (level == 38) {
        const Vec2 p = first->getPosition();
        path.start = p + Vec2(1.5f * u.width, u.height);
        path.end = p + Vec2(4.5f * u.width, 4.5f * u.height);
        path.control1 = path.start;
        path.control2 = p + Vec2(4.5f * u.width, 0.0f);
    } else if (_tutorialRooms.size() >= 2) {
        path = HandDemonstration::swapPath(first->getGlobalCenterRoomPos(),
                                           _tutorialRooms.at(1)->getGlobalCenterRoomPos());
    }
    return path;
}

void PlayScene::startTutorialDemonstration() {
    if (!_isTutorialPlaying) return;
    if (!_tutorialDemonstration.getHand()) {
        HandDemonstration::Settings settings;
        settings.moveSeconds = TUTORIAL_MOVE_TIME;
        settings.holdSeconds = TUTORIAL_HOLD_TIME;
        settings.pauseSeconds = TUTORIAL_PAUSE_TIME;
        settings.pause = HandDemonstration::Pause::HAND_HIDDEN;
        HandDemonstration::Host host;
        host.path = [this] { return tutorialPath(); };
        host.press = [this](const Vec2& point) { processTouchBegin(point); };
        host.follow = [this](const Vec2& point) {
            if (_selectedRoom) processTouchMove(point);
        };
        host.letGo = [this] {
            putBackTutorialRoom();
            cancelSwapRoomAction();
        };
        // The player may act once the first demonstration has ended.
        host.shown = [this] {
            if (!_touchListener) createTouchListener();
        };
        host.mayShow = [this] { return _isTutorialPlaying; };
        _tutorialDemonstration.setUp(this, settings, std::move(host));
        _tutorialDemonstration.putHandOn(_mapLayer, Z_ORDER_TUTORIAL_HAND);
        // The veil: the visible area darkened, open over the holes.
        const Size visible = engine::Director::getInstance()->getVisibleSize();
        _tutorialMask =
            engine::RenderTexture::create(static_cast<int>(visible.width), static_cast<int>(visible.height));
        if (_tutorialMask) {
            const Vec2 centre = engine::Director::getInstance()->getVisibleOrigin() +
                                Vec2(visible.width / 2.0f, visible.height / 2.0f);
            _tutorialMask->setPosition(_mapLayer->convertToNodeSpace(centre));
            _tutorialMask->beginWithClear(0.0f, 0.0f, 0.0f, 0.6f);
            for (engine::Sprite* hole : _tutorialHoles)
                hole->visit(engine::Director::getInstance()->getRenderer());
            _tutorialMask->end();
            _mapLayer->addChild(_tutorialMask, Z_ORDER_TUTORIAL_VEIL);
            engine::RenderTexture* mask = _tutorialMask;
            _tutorialMask->runAction(engine::CallFunc::create([this, mask] { addTutorialSpriteMask(mask); }));
        }
    }
    _tutorialDemonstration.show();
}

void PlayScene::putBackTutorialRoom() {
    // The demonstration never turns a room for good: the held turning room goes back to its angle at
    // once.
    if (_tutorialRooms.empty()) return;
    RoomSprite* room = _tutorialRooms.at(0);
    // Nothing to undo unless the first tutorial room is the one being turned. Rooms that are
    // dragged are let go by cancelSwapRoomAction, which both callers run next.
    if (!room->isRotateRoom() || _turningRoom != room) return;
    _turningRoom = nullptr;
    // The angle is set before the touch is ended, so the room finishes its turn from its starting
    // angle and not from where the hand left it.
    room->setRotateAngle(_tutorialBaseAngle);
    room->setTouchEnd(tutorialPath().start);
}

void PlayScene::addTutorialSpriteMask(engine::RenderTexture* mask) {
    if (!mask || mask != _tutorialMask) return;
    const std::string key = "tutorial_texture_" + std::to_string(_levelInfo->getLevel());
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    cache->removeTextureForKey(key);
    engine::Image* image = mask->newImage(true);
    if (!image) {
        engine::logWarning("PlayScene: the tutorial veil cannot be read back; it stays drawn as it is");
        return;
    }
    engine::Texture2D* texture = cache->addImage(image, key);
    image->release();
    engine::Sprite* veil = texture ? engine::Sprite::createWithTexture(texture) : nullptr;
    if (!veil) {
        engine::log("PlayScene: the tutorial veil has no texture; it stays drawn as it is");
        return;
    }
    veil->setPosition(mask->getPosition());
    veil->setTag(TAG_TUTORIAL_VEIL);
    _mapLayer->addChild(veil, Z_ORDER_TUTORIAL_VEIL);
    mask->setVisible(false);
}

void PlayScene::keepTutorialStop() {
    // Pauses the characters again while the stop lasts, so one that was resumed or added in the
    // meantime does not run on.
    if (!_isTutorialStopped) return;
    for (size_t i = 0; i < _listRunningCharacters.size(); ++i)
        _listRunningCharacters.at(i)->pause();
}

// ---- the player's move ----------------------------------------------------------------------------------

void PlayScene::stopTutorialDemonstration() {
    _tutorialDemonstration.stop();
}

void PlayScene::checkTutorialEnd(RoomInfo* info) {
    if (!_isTutorialPlaying || _tutorialRooms.empty() || _tutorialDemonstration.getHand() || !info) return;
    RoomSprite* first = _tutorialRooms.at(0);
    if (getRoomForBasicCell(info->getRowId(), info->getColumnId()) != first) return;
    const int level = _levelInfo->getLevel();
    const int state = first->getRoomInfo()->getRoomState();
    if ((level == 32 && state != 1) || (level == 38 && state != 0)) return;

    first->setLocalZOrder(0);
    setTutorialRooms(false, engine::Vector<RoomSprite*>());
    _isTutorialStopped = false;
    if (_tutorialMask) {
        _tutorialMask->removeFromParent();
        _tutorialMask = nullptr;
    }
    _tutorialHoles.clear();
    _mapLayer->removeChildByTag(TAG_TUTORIAL_VEIL);
    engine::AudioEngine::getInstance()->resumeAllEffects();
    for (size_t i = 0; i < _listRunningCharacters.size(); ++i) {
        RunningSprite* character = _listRunningCharacters.at(i);
        RoomSprite* room = findRoomByPosition(character->getPosition());
        if ((!room || !room->isHibernateRoom()) && character->isCharacterVisible())
            character->activateCharacter();
        // Every node the trigger paused goes on; those in dark rooms stay inactive, not stopped.
        character->resume();
    }
    engine::log("PlayScene: the tutorial of level %d is done%s", level,
                _tutorialStage2 ? " (second stage)" : "");
    if (level == 4 && !_tutorialStage2) {
        _tutorialStage2 = true;
        if (_touchListener) {
            getEventDispatcher()->removeEventListener(_touchListener);
            _touchListener = nullptr;
        }
        // A finger still down loses its end with the listener: nothing stays held.
        _isTouching = false;
        cancelSwapRoomAction();
        setUpTutorial();
    }
    scheduleUpdateWithPriority(-1);
}
