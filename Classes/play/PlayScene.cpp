#include "play/PlayScene.h"

#include <cmath>
#include <cstring>
#include <string>

#include "characters/RunningSprite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Application.h"
#include "engine/base/Log.h"
#include "engine/render/DrawNode.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "frame/CommonConstant.h"
#include "frame/GameUtils.h"
#include "level/LevelData.h"
#include "level/LevelInfo.h"
#include "level/LevelInfo1.h"
#include "level/RoomInfo.h"
#include "rooms/RoomSprite.h"
#include "screens/GraySprite.h"
#include "services/SoundService.h"

using engine::Rect;
using engine::Size;
using engine::Vec2;

PlayGrid PlayScene::_listCells;
engine::Vector<RoomSprite*> PlayScene::_listRooms;
engine::Vector<RunningSprite*> PlayScene::_listRunningCharacters;
engine::Vector<RunningSprite*> PlayScene::_listRunningMan;
PlayScene* PlayScene::_owner = nullptr;

namespace {
std::function<void(PlayScene*, bool)>& endGameHook() {
    static std::function<void(PlayScene*, bool)> hook;
    return hook;
}

// FNV-1a, 64 bits: small, fast and the same on every machine.
class StateHash {
public:
    void add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            _value ^= bytes[i];
            _value *= 1099511628211ULL;
        }
    }
    void add(float value) { add(&value, sizeof value); }
    void add(int32_t value) { add(&value, sizeof value); }
    void add(bool value) { add(static_cast<int32_t>(value ? 1 : 0)); }
    uint64_t value() const { return _value; }

private:
    uint64_t _value = 14695981039346656037ULL;
};
}  // namespace

// ---- creation ---------------------------------------------------------------------------------------

LevelInfo* PlayScene::loadLevelInfo(int level) {
    LevelInfo* info = nullptr;
    if (CommonConstant::isTestVersion) {
        info = LevelInfo1::create(level);
    } else if (level >= 1 && level <= LevelData::getMaxLevel()) {
        LevelData table;
        info = table.getLevelInfo(level);
    }
    if (!info) engine::log("PlayScene: level %d has no record", level);
    return info;
}

engine::Scene* PlayScene::createScene(int level) {
    return createScene(loadLevelInfo(level));
}

engine::Scene* PlayScene::createScene(LevelInfo* levelInfo) {
    PlayScene* layer = create(levelInfo);
    if (!layer) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

PlayScene* PlayScene::create(int level) {
    return create(loadLevelInfo(level));
}

PlayScene* PlayScene::create(LevelInfo* levelInfo) {
    auto* scene = new PlayScene();
    if (scene->initWithLevelInfo(levelInfo)) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

PlayScene::~PlayScene() {
    engine::log("PlayScene::~PlayScene");
    // A scene made and dropped without ever being shown still has its start fade and its rooms'
    // item effects waiting: they go with it (the fade calls back into this scene, and the waiting
    // actions would keep the nodes alive).
    if (_startCurtain) _startCurtain->stopAllActions();
    if (_mapLayer) _mapLayer->cleanup();
    if (_owner == this) {
        releasePlayGameData();
        _owner = nullptr;
    }
    if (_levelInfo) _levelInfo->release();
}

bool PlayScene::initWithLevelInfo(LevelInfo* levelInfo) {
    if (!levelInfo) {
        engine::log("PlayScene::init: no level record to play");
        return false;
    }
    if (!GameBaseLayer::init()) return false;
    _isLeavingScene = false;
    _firstEntryPending = true;
    _levelInfo = levelInfo;
    _levelInfo->retain();

    CommonConstant::isEndGame = false;
    CommonConstant::isDeadBack = false;
    _playTime = 0.0f;
    _isLevelWon = false;

    // The lists are this scene's from now on; an older scene left without releasing them gives
    // them up here.
    if (_owner && _owner != this) _owner->releasePlayGameData();
    _owner = this;
    releasePlayGameData();

    CommonConstant::BASE_SPEED = _levelInfo->getBaseSpeed();
    CommonConstant::FIRING_TIME = _levelInfo->getFiringTime();
    engine::Application::runReport().level = _levelInfo->getLevel();
    engine::Application::runReport().outcome = "none";

    _mapLayer = engine::Layer::create();
    _mapLayer->setPosition(Vec2::ZERO);
    _mapLayer->setAnchorPoint(Vec2::ZERO);
    addChild(_mapLayer, Z_ORDER_MAP_LAYER);

    engine::AudioEngine::getInstance()->stopAllEffects();
    engine::AudioEngine::getInstance()->stopBackgroundMusic();

    generateRooms();
    initObjectItems();
    _playRect = getPlayRect();
    updateMapView();
    playEffectStartGame();
    if (CommonConstant::isShowDebugInfo) {
        _debugOverlay = engine::DrawNode::create(1.0f);
        addChild(_debugOverlay, Z_ORDER_DEBUG_OVERLAY);
    }
    return true;
}

// ---- set-up -------------------------------------------------------------------------------------------

void PlayScene::generateRooms() {
    _listCells.fill(CELL_TYPE::NONE);
    int index = 0;
    for (const ROOM_CONFIG& config : _levelInfo->getListRoomConfig()) {
        ++index;
        if (config.roomType == ROOM_TYPE::NONE) continue;
        RoomInfo* info = RoomInfo::create(config.roomType, config.roomColor, config.rowId, config.columnId);
        if (!info) continue;
        RoomSprite* room = RoomSprite::create(info);
        if (!room) continue;
        room->setPosition(caculateRoomPosition(info));
        if (info->isRotateRoom()) room->setInitRotateAngle(static_cast<float>(config.rotateAngle));
        // A room must lie wholly inside the grid, in its first turn too.
        if (!PlayGrid::isRoomInsideGrid(info)) {
            engine::log(
                "PlayScene::generateRooms: room %d (type %d) at row %d, column %d reaches past the grid; "
                "skipped",
                index, static_cast<int>(config.roomType), config.rowId, config.columnId);
            continue;
        }
        _mapLayer->addChild(room);
        _listRooms.pushBack(room);
        fillCellListWithRoomInfo(info, false);
    }
}

void PlayScene::fillCellListWithRoomInfo(RoomInfo* info, bool openLayout) {
    if (!_listCells.fillCellListWithRoomInfo(info, openLayout))
        engine::log("PlayScene::fillCellListWithRoomInfo: part of a room lies outside the grid");
}

void PlayScene::initObjectItems() {
    const Size& unit = CommonConstant::UNIT_SIZE;
    for (ObjectSprite* object : _levelInfo->getListObjects()) {
        if (!object) continue;
        if (object->isRunningCharacters()) {
            auto* character = dynamic_cast<RunningSprite*>(object);
            if (!character) continue;
            character->setVisible(false);
            _listRunningCharacters.pushBack(character);
        } else if (object->isItemOfRoom()) {
            if (RoomSprite* room = getRoomByPosition(object->getPosition())) {
                if (object->getParent()) object->removeFromParent();
                room->addItem(object);
            } else {
                engine::log("PlayScene::initObjectItems: item %d at (%.1f, %.1f) lies in no room; skipped",
                            static_cast<int>(object->getObjectType()), object->getPosition().x,
                            object->getPosition().y);
            }
        } else if (object->isGoalKey()) {
            Size cell = getCellIndex(object->getPosition());
            object->setPosition(Vec2((cell.width + 0.5f) * unit.width, (cell.height + 0.5f) * unit.height));
            object->setTag(TAG_GOAL_KEY);
            if (object->getParent()) object->removeFromParent();
            _mapLayer->addChild(object);
            if (!PlayGrid::isInside(cell)) {
                engine::log("PlayScene::initObjectItems: the key at (%.0f, %.0f) lies outside the grid",
                            cell.width, cell.height);
            } else {
                if (getCellType(cell) != CELL_TYPE::NONE)
                    engine::log("PlayScene::initObjectItems: the key at (%.0f, %.0f) lies in a room's cell",
                                cell.width, cell.height);
                _listCells.setCellType(static_cast<int>(cell.height), static_cast<int>(cell.width),
                                       CELL_TYPE::GOAL);
            }
        }
    }
    for (size_t i = 0; i < _listRunningCharacters.size(); ++i) {
        RunningSprite* character = _listRunningCharacters.at(i);
        if (character->getParent()) character->removeFromParent();
        _mapLayer->addChild(character, Z_ORDER_CHARACTER);
        if (character->isRunningMan()) _listRunningMan.pushBack(character);
        initForRunningMan(character);
    }
    // Dark rooms keep their ladders out of sight until they are lit.
    for (size_t i = 0; i < _listRooms.size(); ++i) {
        if (_listRooms.at(i)->isHibernateRoom()) _listRooms.at(i)->transparrentAllLadders();
    }
}

void PlayScene::initForRunningMan(RunningSprite* character) {
    const Size& unit = CommonConstant::UNIT_SIZE;
    Size cell = getCellIndex(character->getPosition());
    if (!PlayGrid::isInside(cell)) {
        engine::log("PlayScene::initForRunningMan: a character starts outside the grid at (%.1f, %.1f)",
                    character->getPosition().x, character->getPosition().y);
    } else if (getCellType(cell) == CELL_TYPE::NONE) {
        _listCells.setCellType(static_cast<int>(cell.height), static_cast<int>(cell.width), CELL_TYPE::START);
    } else {
        engine::log("TODO: Xử lý trường hợp running man ở sẵn trong phòng");
    }
    Rect cellRect = getBasicCellRect(cell);
    const float halfHeight = character->getBoundingBox().size.height * 0.5f;
    character->setPosition(Vec2(cellRect.origin.x + unit.width * 0.5f, cellRect.origin.y + halfHeight));
    // Starting on a staircase (and not at a ladder), the feet go on the stair.
    RoomSprite* room = getRoomForBasicCell(cell);
    if (room && !room->isLadderAvailable(character) && room->isHaveStairAtPosX(character->getPosition().x)) {
        character->setPositionY(room->getHeightOfStair(character->getPosition()) + halfHeight);
    }
}

Rect PlayScene::getPlayRect() {
    for (size_t i = 0; i < _listRooms.size(); ++i) {
        if (_listRooms.at(i)->isHibernateRoom())
            fillCellListWithRoomInfo(_listRooms.at(i)->getRoomInfo(), true);
    }
    const Size& unit = CommonConstant::UNIT_SIZE;
    int minRow = PlayGrid::GRID_SIZE, maxRow = -1, minColumn = PlayGrid::GRID_SIZE, maxColumn = -1;
    for (int row = 0; row < PlayGrid::GRID_SIZE; ++row) {
        for (int column = 0; column < PlayGrid::GRID_SIZE; ++column) {
            CELL_TYPE type = _listCells.getCellType(row, column);
            if (type == CELL_TYPE::NONE || type == CELL_TYPE::START) continue;
            minRow = std::min(minRow, row);
            maxRow = std::max(maxRow, row);
            minColumn = std::min(minColumn, column);
            maxColumn = std::max(maxColumn, column);
        }
    }
    Rect rect;
    if (maxRow >= 0) {
        rect = Rect(static_cast<float>(minColumn) * unit.width, static_cast<float>(minRow) * unit.height,
                    static_cast<float>(maxColumn - minColumn + 1) * unit.width,
                    static_cast<float>(maxRow - minRow + 1) * unit.height);
    }
    Size visible = engine::Director::getInstance()->getVisibleSize();
    if (rect.size.width < visible.width) {
        rect.origin.x -= (visible.width - rect.size.width) / 2.0f;
        rect.size.width = visible.width;
    }
    const bool tallOnPhone = GameUtils::isIphone() && rect.size.height >= 9.0f * unit.height;
    if (rect.size.height < visible.height) {
        float d = visible.height - rect.size.height;
        rect.origin.y -= tallOnPhone ? 2.0f : d / 2.0f;
        rect.size.height += d;
    } else if (tallOnPhone) {
        rect.size.height = visible.height;
        rect.origin.y -= 2.0f;
        layKeyOnItsSideBelow(rect.getMaxY());
    }
    for (size_t i = 0; i < _listRooms.size(); ++i) {
        if (_listRooms.at(i)->isHibernateRoom())
            fillCellListWithRoomInfo(_listRooms.at(i)->getRoomInfo(), false);
    }
    return rect;
}

void PlayScene::layKeyOnItsSideBelow(float top) {
    // A key whose cell reaches above the shortened view is laid on its side on the floor of its cell,
    // so that it stays in sight.
    engine::Node* key = _mapLayer->getChildByTag(TAG_GOAL_KEY);
    if (!key) return;
    const Size& unit = CommonConstant::UNIT_SIZE;
    Size cell = getCellIndex(key->getPosition());
    if ((cell.height + 1.0f) * unit.height <= top) return;
    float height = key->getBoundingBox().size.height;
    key->setRotation(90.0f);
    key->setPosition(Vec2((cell.width + 0.5f) * unit.width, cell.height * unit.height + 0.3f * height));
}

void PlayScene::updateMapView() {
    RunningSprite* target = nullptr;
    if (!_listRunningMan.empty()) {
        target = _listRunningMan.at(0);
    } else if (!_listRunningCharacters.empty()) {
        target = _listRunningCharacters.at(0);
    }
    if (!target) return;
    auto* director = engine::Director::getInstance();
    Size visible = director->getVisibleSize();
    Vec2 centre = _mapLayer->convertToNodeSpace(director->getVisibleOrigin() +
                                                Vec2(visible.width / 2.0f, visible.height / 2.0f));
    Vec2 p = target->getPosition();
    float dx = p.x - centre.x;
    float dy = p.y - centre.y;
    const Rect& r = _playRect;
    if (r.origin.y > p.y - visible.height / 2.0f) dy += r.origin.y - (p.y - visible.height / 2.0f);
    if (p.y + visible.height / 2.0f > r.getMaxY()) dy -= p.y + visible.height / 2.0f - r.getMaxY();
    if (r.origin.x > p.x - visible.width / 2.0f) dx += r.origin.x - (p.x - visible.width / 2.0f);
    if (p.x + visible.width / 2.0f > r.getMaxX()) dx -= p.x + visible.width / 2.0f - r.getMaxX();
    _mapLayer->setPosition(_mapLayer->getPosition() - Vec2(dx, dy));
}

void PlayScene::draw(engine::Renderer* renderer, const engine::AffineTransform& transform, uint32_t flags) {
    GameBaseLayer::draw(renderer, transform, flags);
    if (!_debugOverlay) return;
    // Redrawn every frame: the play rectangle, and every character's collision rectangle and box, in
    // the scene's points (the map layer's position added).
    _debugOverlay->clear();
    const engine::Color4F red(1.0f, 0.0f, 0.0f, 1.0f);
    const Vec2 shift = _mapLayer->getPosition();
    auto outline = [&](const Rect& r) {
        _debugOverlay->drawRect(shift + r.origin, shift + Vec2(r.getMaxX(), r.getMaxY()), red);
    };
    outline(_playRect);
    for (size_t i = 0; i < _listRunningCharacters.size(); ++i) {
        outline(_listRunningCharacters.at(i)->getCollisionRect());
        outline(_listRunningCharacters.at(i)->getBoundingBox());
    }
}

void PlayScene::playEffectStartGame() {
    Size visible = engine::Director::getInstance()->getVisibleSize();
    _startCurtain = GraySprite::create(visible.width, visible.height, 255);
    if (!_startCurtain) {
        // Without its picture the curtain is skipped, not the level.
        startRunning();
        return;
    }
    _startCurtain->setAnchorPoint(Vec2::ZERO);
    _startCurtain->setPosition(Vec2::ZERO);
    addChild(_startCurtain, Z_ORDER_CURTAIN);
    _startCurtain->runAction(engine::Sequence::create(engine::FadeOut::create(START_FADE_TIME),
                                                      engine::CallFunc::create([this] { startRunning(); })));
}

void PlayScene::startRunning() {
    if (_startCurtain) _startCurtain->setVisible(false);
    _isRunningStarted = true;
}

void PlayScene::onEnter() {
    GameBaseLayer::onEnter();
    // Coming back from a screen pushed over play: the sounds paused with it go on, unless the player
    // switched them off meanwhile.
    if (_firstEntryPending) return;
    if (!CommonConstant::isSoundOn) {
        engine::AudioEngine::getInstance()->stopAllEffects();
    } else if (!checkForPlayTutorial()) {
        engine::AudioEngine::getInstance()->resumeAllEffects();
    }
}

void PlayScene::onEnterTransitionDidFinish() {
    GameBaseLayer::onEnterTransitionDidFinish();
    engine::log("PlayScene::onEnterTransitionDidFinish");
    if (_firstEntryPending) {
        _firstEntryPending = false;
        SoundService::playMusic(CommonConstant::SOUND_PLAYING_BACKGROUND);
        // The referee runs first in every frame, before the characters and their views.
        scheduleUpdateWithPriority(-1);
    } else {
        _isLeavingScene = false;
    }
}

void PlayScene::releasePlayGameData() {
    if (_owner && _owner != this) return;
    for (size_t i = 0; i < _listRunningCharacters.size(); ++i) {
        RunningSprite* character = _listRunningCharacters.at(i);
        if (character->getParent()) character->removeFromParentAndCleanup(true);
    }
    _listRunningCharacters.clear();
    _listRooms.clear();
    _listRunningMan.clear();
    // The tutorial levels' veils are drawn once per level; they go with it.
    if (_levelInfo) {
        const int level = _levelInfo->getLevel();
        for (int tutorial : {1, 2, 4, 32, 38}) {
            if (level == tutorial)
                engine::TextureCache::getInstance()->removeTextureForKey("tutorial_texture_" +
                                                                         std::to_string(level));
        }
    }
}

// ---- the referee's frame ------------------------------------------------------------------------------

void PlayScene::update(float dt) {
    if (checkForPlayTutorial()) {
        engine::AudioEngine::getInstance()->pauseAllEffects();
        unscheduleUpdate();
        return;
    }
    updatePlayTime(dt);
    // The characters' moves, the held room, the swap target and the fights join here, in this order.
    checkForWin();
}

bool PlayScene::checkForPlayTutorial() {
    // The guided first moves of the tutorial levels come with the tutorial.
    return false;
}

void PlayScene::updatePlayTime(float dt) {
    if (!CommonConstant::isEndGame) {
        _playTime += dt;
    } else if (!_isLevelWon && !_isEndEffectStarted) {
        // A death ended the level: its closing starts here.
        playEndGameEffect(false);
    }
}

void PlayScene::checkForWin() {
    if (CommonConstant::isEndGame) return;
    for (size_t i = 0; i < _listRunningMan.size(); ++i) {
        RunningSprite* man = _listRunningMan.at(i);
        // A dead man falling onto the key wins nothing.
        if (man->isDeath()) continue;
        if (getCellType(getCellIndex(man->getPosition())) == CELL_TYPE::GOAL) {
            playEndGameEffect(true);
            return;
        }
    }
}

// ---- the end --------------------------------------------------------------------------------------------

void PlayScene::setEndGameHook(std::function<void(PlayScene*, bool)> hook) {
    endGameHook() = std::move(hook);
}

void PlayScene::playEndGameEffect(bool won) {
    if (_isEndEffectStarted) return;
    _isEndEffectStarted = true;
    CommonConstant::isEndGame = true;
    _isLevelWon = won;
    _isLeavingScene = true;
    engine::Application::runReport().level = _levelInfo->getLevel();
    engine::Application::runReport().outcome = won ? "won" : "lost";
    engine::log("PlayScene::playEndGameEffect: level %d %s after %.3f s", _levelInfo->getLevel(),
                won ? "won" : "lost", _playTime);
    if (won) SoundService::playGameEffect(CommonConstant::SOUND_GET_KEY);
    if (!_startCurtain) {
        finishEndGameEffect(won);
        return;
    }
    _startCurtain->stopAllActions();
    _startCurtain->setVisible(true);
    _startCurtain->setOpacity(0);
    _startCurtain->runAction(
        engine::Sequence::create(engine::FadeIn::create(END_FADE_TIME),
                                 engine::CallFunc::create([this, won] { finishEndGameEffect(won); })));
}

void PlayScene::finishEndGameEffect(bool won) {
    unscheduleUpdate();
    SoundService::playGameEffect(CommonConstant::SOUND_CHANGE_SCREEN);
    if (endGameHook()) endGameHook()(this, won);
}

// ---- grid queries ---------------------------------------------------------------------------------------

RoomSprite* PlayScene::getRoomForBasicCell(int row, int column) {
    return PlayGrid::roomForCell(_listRooms, row, column);
}

RoomSprite* PlayScene::getRoomForBasicCell(const Size& cell) {
    if (!PlayGrid::isInside(cell)) return nullptr;
    return getRoomForBasicCell(static_cast<int>(cell.height), static_cast<int>(cell.width));
}

RoomSprite* PlayScene::getRoomForUnderCell(const Size& cell) {
    if (!PlayGrid::isInside(cell) || cell.height - 1.0f <= 0.0f) return nullptr;
    return getRoomForBasicCell(static_cast<int>(cell.height) - 1, static_cast<int>(cell.width));
}

RoomSprite* PlayScene::getRoomByPosition(const Vec2& point) {
    Size cell = getCellIndex(point);
    if (cell.width < 0.0f || cell.height < 0.0f) return nullptr;
    return getRoomForBasicCell(cell);
}

bool PlayScene::isTwoCellsInSameRoom(const Size& a, const Size& b) {
    RoomSprite* roomA = getRoomForBasicCell(a);
    return roomA && roomA == getRoomForBasicCell(b);
}

namespace {
// A monster or a neutral in the room of the first running man runs at him; NONE when it does not hunt.
MOVE_DIRECTION huntingDirection(RunningSprite* character, RoomSprite* room) {
    if (!character->isMonster() && !character->isNeutral()) return MOVE_DIRECTION::NONE;
    for (size_t i = 0; i < PlayScene::_listRunningCharacters.size(); ++i) {
        RunningSprite* man = PlayScene::_listRunningCharacters.at(i);
        if (!man->isRunningMan()) continue;
        if (PlayScene::getRoomByPosition(man->getPosition()) != room) return MOVE_DIRECTION::NONE;
        return man->getPosition().x < character->getPosition().x ? MOVE_DIRECTION::LEFT
                                                                 : MOVE_DIRECTION::RIGHT;
    }
    return MOVE_DIRECTION::NONE;
}
}  // namespace

MOVE_DIRECTION PlayScene::getNearestDoorDirection(RunningSprite* character, RoomSprite* room) {
    if (!character || !room) return MOVE_DIRECTION::NONE;
    MOVE_DIRECTION hunt = huntingDirection(character, room);
    if (hunt != MOVE_DIRECTION::NONE) return hunt;
    return PlayGrid::nearestDoorDirection(room->getRoomInfo(), getCellIndex(character->getPosition()),
                                          character->getPosition().x);
}

MOVE_DIRECTION PlayScene::getNearestDoorForSamuraiWhenFalling(RunningSprite* character, RoomSprite* room) {
    if (!character || !room) return MOVE_DIRECTION::NONE;
    MOVE_DIRECTION hunt = huntingDirection(character, room);
    if (hunt != MOVE_DIRECTION::NONE) return hunt;
    return PlayGrid::nearestDoorForSamurai(room->getRoomInfo(), character->getPosition().x);
}

// ---- what the front end asks ------------------------------------------------------------------------------

int PlayScene::getRoomCount() {
    return _owner ? static_cast<int>(_listRooms.size()) : -1;
}

bool PlayScene::getRoomPoints(int index, RoomPoints& points) {
    if (!_owner || index < 0 || static_cast<size_t>(index) >= _listRooms.size()) return false;
    RoomInfo* info = _listRooms.at(static_cast<size_t>(index))->getRoomInfo();
    const Size& unit = CommonConstant::UNIT_SIZE;
    Vec2 base = caculateRoomPosition(info);
    Size size = info->getRoomSize();
    Vec2 centre = base + Vec2(size.width * unit.width / 2.0f, size.height * unit.height / 2.0f);
    Vec2 pivot = centre;
    Vec2 grip = centre;
    if (info->isRotateRoom()) {
        pivot = base + info->getPivotPosition();
        Vec2 arm = centre - pivot;
        if (info->isRectangularRotateRoom() && arm.length() > 0.0f) {
            grip = pivot + arm.getNormalized() * (3.0f * unit.width);
        } else {
            grip = pivot + Vec2(unit.width, 0.0f);
        }
    }
    engine::Layer* layer = _owner->_mapLayer;
    points.centre = layer->convertToWorldSpace(centre);
    points.pivot = layer->convertToWorldSpace(pivot);
    points.grip = layer->convertToWorldSpace(grip);
    return true;
}

bool PlayScene::getPlayStateHash(uint64_t& hash) {
    if (!_owner) return false;
    StateHash h;
    for (size_t i = 0; i < _listRunningCharacters.size(); ++i) {
        const RunningSprite* c = _listRunningCharacters.at(i);
        h.add(c->getPosition().x);
        h.add(c->getPosition().y);
        h.add(static_cast<int32_t>(c->getMoveDirection()));
        h.add(static_cast<int32_t>(c->getLastHorizontalDirection()));
        h.add(c->isDeath());
        h.add(c->isAttacking());
        h.add(c->isEnterAnyRoom());
        h.add(c->isFreeze());
        h.add(c->isHaveAxe());
        h.add(c->getParent() != nullptr);
    }
    for (size_t i = 0; i < _listRooms.size(); ++i) {
        const RoomSprite* room = _listRooms.at(i);
        const RoomInfo* r = room->getRoomInfo();
        h.add(room->getPosition().x);
        h.add(room->getPosition().y);
        h.add(room->getRotateAngle());
        h.add(room->isRoomMoving());
        h.add(static_cast<int32_t>(r->getRowId()));
        h.add(static_cast<int32_t>(r->getColumnId()));
        h.add(static_cast<int32_t>(r->getRoomState()));
        h.add(r->isRotating());
        h.add(r->isHibernateRoom());
    }
    h.add(_listCells.data(), sizeof(int32_t) * PlayGrid::CELL_COUNT);
    h.add(CommonConstant::isEndGame);
    hash = h.value();
    return true;
}

// ---- what the rooms ask
// ------------------------------------------------------------------------------------

void PlayScene::checkFireToNextRoom(RoomSprite* room) {
    if (room) engine::log("PlayScene::checkFireToNextRoom: fire does not spread yet");
}

namespace {
// A character standing in the level; the characters' views refine it to the ones the player sees.
bool isCharacterInPlay(const RunningSprite* character) {
    return character->getParent() != nullptr;
}
}  // namespace

bool PlayScene::checkRoomContainCharacter(RoomSprite* room) {
    if (!room) return false;
    const Rect box = room->getBoundingBox();
    for (size_t i = 0; i < _listRunningCharacters.size(); ++i) {
        const RunningSprite* character = _listRunningCharacters.at(i);
        if (isCharacterInPlay(character) && character->getCollisionRect().intersectsRect(box)) return true;
    }
    return false;
}

bool PlayScene::isRoomContainRunningCharacter(RoomSprite* room) {
    if (!room) return false;
    const Rect box = room->getBoundingBox();
    for (size_t i = 0; i < _listRunningCharacters.size(); ++i) {
        const RunningSprite* character = _listRunningCharacters.at(i);
        if (isCharacterInPlay(character) && character->getSmallBoundingBox().intersectsRect(box)) return true;
    }
    return false;
}

// ---- the swap's core
// -----------------------------------------------------------------------------------------

bool PlayScene::checkIsCanSwapRoom(RoomSprite* a, RoomSprite* b) {
    if (!a || !b || a == b) return false;
    if (a->isRotateRoom() || b->isRotateRoom()) return false;
    if (a->getRoomInfo()->isSameRoom(b->getRoomInfo())) return false;
    if (isRoomContainRunningCharacter(a) || isRoomContainRunningCharacter(b)) return false;
    return a->getRoomInfo()->getRoomSize() == b->getRoomInfo()->getRoomSize();
}

void PlayScene::swapRoom(RoomSprite* a, RoomSprite* b) {
    if (!a || !b) return;
    RoomInfo* infoA = a->getRoomInfo();
    RoomInfo* infoB = b->getRoomInfo();
    const Vec2 positionA = a->getPosition();
    const Vec2 positionB = b->getPosition();
    const int rowA = infoA->getRowId(), columnA = infoA->getColumnId();
    const int rowB = infoB->getRowId(), columnB = infoB->getColumnId();
    // Both places close at once: rooms in transit read as closed cells.
    for (RoomInfo* info : {infoA, infoB}) {
        Size size = info->getRoomSize();
        for (int i = 0; i < static_cast<int>(size.height); ++i) {
            for (int j = 0; j < static_cast<int>(size.width); ++j)
                _listCells.setCellType(info->getRowId() + i, info->getColumnId() + j, CELL_TYPE::NONE);
        }
    }
    infoA->setRowId(rowB);
    infoA->setColumnId(columnB);
    infoB->setRowId(rowA);
    infoB->setColumnId(columnA);
    a->swapToNewPosition(positionB);
    b->swapToNewPosition(positionA);
    SoundService::playGameEffect(CommonConstant::SOUND_MOVE_BLOCK);
}

void PlayScene::cancelSwapRoomAction() {
    if (!_selectedRoom) return;
    // A held turning room is let go first, so that it and the rooms it pushes settle and open again.
    if (_selectedRoom->isRotateRoom()) _selectedRoom->setTouchEnd(Vec2::ZERO);
    _selectedRoom->setRoomState(ROOM_STATE::NORMAL);
    _selectedRoom = nullptr;
    if (_dragCopy) {
        _dragCopy->removeFromParent();
        _dragCopy = nullptr;
    }
    if (_swapTargetRoom) {
        _swapTargetRoom->setRoomState(ROOM_STATE::NORMAL);
        _swapTargetRoom = nullptr;
    }
}
