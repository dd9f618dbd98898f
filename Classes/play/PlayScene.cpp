#include "play/PlayScene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "characters/RunningSprite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Application.h"
#include "engine/base/Log.h"
#include "engine/event/EventListener.h"
#include "engine/render/DrawNode.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Menu.h"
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
#include "skeleton/AnimationState.h"
#include "skeleton/SkeletonAnimation.h"

using engine::Rect;
using engine::Size;
using engine::Vec2;

// Cells are passed around as a Size with the column in width and the row in height, while calls
// taking two ints want the row first. Rows count upwards, so the cell beneath another is that cell
// minus Size(0, 1).
PlayGrid PlayScene::_listCells;
engine::Vector<RoomSprite*> PlayScene::_listRooms;
engine::Vector<RunningSprite*> PlayScene::_listRunningCharacters;
// The running men again, also present in _listRunningCharacters, kept apart for the win check and
// for choosing whom the view shows.
engine::Vector<RunningSprite*> PlayScene::_listRunningMan;
// The scene whose data fills the static lists. releasePlayGameData does nothing when called on
// another scene while this is set, so an old scene cannot empty the lists of its successor.
PlayScene* PlayScene::_owner = nullptr;

namespace {
// The hook lives inside the function, so it is built at the first call whatever the order of
// static initialisation. A reference is returned so that setEndGameHook can assign to it, and the
// hook outlives single scenes.
std::function<void(PlayScene*, bool)>& endGameHook() {
    static std::function<void(PlayScene*, bool)> hook;
    return hook;
}

// FNV-1a, 64 bits: small, fast and the same on every machine.
class StateHash {
public:
    // The order of the calls is part of the result: the same values added in another order give
    // another hash.
    void add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            _value ^= bytes[i];
            _value *= 1099511628211ULL;
        }
    }
    // Hashes the bit pattern, not the numeric value, so 0.0f and -0.0f count as different states
    // although they compare equal.
    void add(float value) { add(&value, sizeof value); }
    void add(int32_t value) { add(&value, sizeof value); }
    // Widened to a 32-bit 0 or 1, so the result does not depend on how large a bool is.
    void add(bool value) { add(static_cast<int32_t>(value ? 1 : 0)); }
    uint64_t value() const { return _value; }

private:
    // FNV's 64-bit offset basis, the value of a hash to which nothing has been added.
    uint64_t _value = 14695981039346656037ULL;
};
}  // namespace

// ---- creation ---------------------------------------------------------------------------------------

LevelInfo* PlayScene::loadLevelInfo(int level) {
    LevelInfo* info = nullptr;
    // The test build takes its record from LevelInfo1 for whatever number is asked; the range
    // check guards just the table lookup.
    if (CommonConstant::isTestVersion) {
        info = LevelInfo1::create(level);
    } else if (level >= 1 && level <= LevelData::getMaxLevel()) {
        LevelData table;
        info = table.getLevelInfo(level);
    }
    // The null travels on: initWithLevelInfo refuses it, create then returns null, and so does
    // createScene. A caller with an unknown level number must expect a null scene.
    if (!info) engine::log("PlayScene: level %d has no record", level);
    return info;
}

engine::Scene* PlayScene::createScene(int level) {
    return createScene(loadLevelInfo(level));
}

engine::Scene* PlayScene::createScene(LevelInfo* levelInfo) {
    // Made before the Scene, so a failure leaves no empty scene behind.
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
    return engine::initOrDelete(new PlayScene(), &PlayScene::initWithLevelInfo, levelInfo);
}

PlayScene* PlayScene::createDemonstration(LevelInfo* levelInfo) {
    auto* scene = new PlayScene();
    scene->_isDemonstration = true;
    return engine::initOrDelete(scene, &PlayScene::initWithLevelInfo, levelInfo);
}

PlayScene::~PlayScene() {
    engine::log("PlayScene::~PlayScene");
    // A scene made and dropped without ever being shown still has its start fade and its rooms'
    // item effects waiting: they go with it (the fade calls back into this scene, and the waiting
    // actions would keep the nodes alive).
    if (_startCurtain) _startCurtain->stopAllActions();
    if (_mapLayer) _mapLayer->cleanup();
    // When a newer scene has already taken over, the lists hold that scene's rooms and characters,
    // and this one must leave them as they are.
    if (_owner == this) {
        releasePlayGameData();
        _owner = nullptr;
    }
    // Balances the retain in initWithLevelInfo. It comes after releasePlayGameData because that
    // still reads the level number from the record.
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

    resetLevelOutcome();
    _playTime = 0.0f;
    _isLevelWon = false;

    // The lists are this scene's from now on; an older scene left without releasing them gives
    // them up here.
    if (_owner && _owner != this) _owner->releasePlayGameData();
    _owner = this;
    releasePlayGameData();

    CommonConstant::BASE_SPEED = _levelInfo->getBaseSpeed();
    CommonConstant::FIRING_TIME = validFiringTime(_levelInfo->getFiringTime());
    engine::Application::runReport().level = _levelInfo->getLevel();
    engine::Application::runReport().outcome = "none";

    _mapLayer = engine::Layer::create();
    _mapLayer->setPosition(Vec2::ZERO);
    _mapLayer->setAnchorPoint(Vec2::ZERO);
    addChild(_mapLayer, Z_ORDER_MAP_LAYER);
    addBackdrop();

    engine::AudioEngine::getInstance()->stopAllEffects();
    engine::AudioEngine::getInstance()->stopBackgroundMusic();

    generateRooms();
    initObjectItems();
    addPorches();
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

void PlayScene::addBackdrop() {
    // One opaque picture fixed to the window behind the map: the renderer draws it unblended, and it
    // is only a picture (the grid and every collision ignore it).
    engine::Sprite* backdrop = engine::Sprite::createWithFrameNameOrFile(BACKDROP_PICTURE);
    if (!backdrop) return;
    auto* director = engine::Director::getInstance();
    const Size visible = director->getVisibleSize();
    const Size size = backdrop->getContentSize();
    if (size.width > 0.0f && size.height > 0.0f) {
        // Drawn for the widest window of its class; a wider or taller one stretches it to cover.
        backdrop->setScale(std::max({1.0f, visible.width / size.width, visible.height / size.height}));
    }
    backdrop->setPosition(director->getVisibleOrigin() + Vec2(visible.width / 2.0f, visible.height / 2.0f));
    addChild(backdrop, Z_ORDER_BACKDROP);
}

void PlayScene::addPorches() {
    // A character that starts outside the building stands on a porch: a plank at its feet along the
    // start cells of its row, up to the building. Only a picture: the grid and collisions ignore it.
    const float unit = CommonConstant::UNIT_SIZE.height;
    const engine::Color4F wood(0xA8 / 255.0f, 0x68 / 255.0f, 0x3A / 255.0f, 1.0f);
    const engine::Color4F ink(0x2B / 255.0f, 0x2D / 255.0f, 0x42 / 255.0f, 1.0f);
    engine::DrawNode* porches = nullptr;
    std::vector<std::pair<int, int>> laid;  // (row, first column) of every porch drawn
    // A dark room's cells read as start cells too until its light is on: the characters asleep in it
    // are inside the building, and no plank crosses it.
    auto outside = [](int row, int column) {
        return _listCells.getCellType(row, column) == CELL_TYPE::START && !getRoomForBasicCell(row, column);
    };
    for (size_t i = 0; i < _listRunningCharacters.size(); ++i) {
        const Size cell = getCellIndex(_listRunningCharacters.at(i)->getPosition());
        if (!PlayGrid::isInside(cell)) continue;
        const int row = static_cast<int>(cell.height);
        int first = static_cast<int>(cell.width);
        if (!outside(row, first)) continue;
        int last = first;
        while (outside(row, first - 1))
            --first;
        while (outside(row, last + 1))
            ++last;
        if (std::find(laid.begin(), laid.end(), std::make_pair(row, first)) != laid.end()) continue;
        laid.emplace_back(row, first);
        const float x0 = getBasicCellRect(row, first).origin.x;
        const float x1 = getBasicCellRect(row, last).getMaxX();
        const float top = getBasicCellRect(row, first).origin.y;
        const Vec2 plank[4] = {Vec2(x0, top), Vec2(x1, top), Vec2(x1, top - 0.16f * unit),
                               Vec2(x0, top - 0.16f * unit)};
        if (!porches) {
            porches = engine::DrawNode::create();
            _mapLayer->addChild(porches, Z_ORDER_PORCH);
        }
        porches->drawPolygon(plank, 4, wood, 0.025f * unit, ink);
    }
}

void PlayScene::generateRooms() {
    // The grid is static and may still hold the cells of the previous level.
    _listCells.fill(CELL_TYPE::NONE);
    int index = 0;
    for (const ROOM_CONFIG& config : _levelInfo->getListRoomConfig()) {
        // Counts each entry of the record, empty ones too, so the number in the log is the entry's
        // place in the record, starting from 1.
        ++index;
        if (config.roomType == ROOM_TYPE::NONE) continue;
        RoomInfo* info = RoomInfo::create(config.roomType, config.roomColor, config.rowId, config.columnId);
        if (!info) continue;
        RoomSprite* room = RoomSprite::create(info);
        if (!room) continue;
        room->setPosition(caculateRoomPosition(info));
        // The record's angle matters for turning rooms alone. It is set before the grid check,
        // which judges the room as it will first stand.
        if (info->isRotateRoom()) room->setInitRotateAngle(static_cast<float>(config.rotateAngle));
        // A room must lie wholly inside the grid, in its first turn too.
        if (!PlayGrid::isRoomInsideGrid(info)) {
            engine::log(
                "PlayScene::generateRooms: room %d (type %d) at row %d, column %d reaches past the grid; "
                "skipped",
                index, static_cast<int>(config.roomType), config.rowId, config.columnId);
            // Leaving before addChild and pushBack means that a skipped room is not drawn, owns no
            // cells and is found by no query.
            continue;
        }
        _mapLayer->addChild(room);
        _listRooms.pushBack(room);
        // The false lays a dark room in its closed form; getPlayRect opens such rooms for the
        // length of its measuring.
        fillCellListWithRoomInfo(info, false);
    }
}

// Lays a room's cells and then lets everything that was waiting for them react: a parked character
// comes out, characters stopped at a door go on, and the tutorial is told. It also runs during
// set-up, from generateRooms and getPlayRect, before the start curtain has faded.
void PlayScene::fillCellListWithRoomInfo(RoomInfo* info, bool openLayout) {
    if (!_listCells.fillCellListWithRoomInfo(info, openLayout))
        engine::log("PlayScene::fillCellListWithRoomInfo: part of a room lies outside the grid");
    // The room laid is the one whose record this is (none while it moves): a character parked in it
    // while it moved (a teleport's) comes out now.
    RoomSprite* room = nullptr;
    // The loop condition ends the search at the first match. A room still moving does not match,
    // which leaves room null and skips the parked character.
    for (size_t i = 0; i < _listRooms.size() && !room; ++i) {
        if (_listRooms.at(i)->getRoomInfo() == info && !_listRooms.at(i)->isRoomMoving())
            room = _listRooms.at(i);
    }
    if (room) {
        if (auto* parked = dynamic_cast<RunningSprite*>(room->getUserObject())) {
            // The room's reference may be the last one, and setUserObject(nullptr) would then
            // destroy the character. The extra reference keeps it alive until it runs again.
            parked->retain();
            room->setUserObject(nullptr);
            const Rect box = room->getBoundingBox();
            const Vec2 centre(box.getMidX(), box.getMidY());
            // Centred across the room, feet on the stair or floor there: with the stair at 100 and
            // a character 60 tall, the middle goes to 130.
            parked->setPosition(Vec2(
                box.getMidX(), room->getHeightOfStair(centre) + parked->getBoundingBox().size.height / 2.0f));
            parked->activateCharacter();
            parked->continueRunning(findNearestDoorDirection(parked, room));
            parked->release();
        }
    }
    // A character standing in a door that led nowhere goes on as soon as a door is laid beside it.
    for (size_t i = 0; i < _listRunningCharacters.size(); ++i) {
        RunningSprite* c = _listRunningCharacters.at(i);
        // Besides those standing still, characters that are dead or fighting are passed over, so a
        // fight is not broken off by a room being laid.
        if (!c->isPlayingStopAnimation() || isBusy(c)) continue;
        const Size cell = getCellIndex(c->getPosition());
        if (getCellType(cell) != CELL_TYPE::DOOR) continue;
        for (const Size& next : getListAdjacentCell(cell)) {
            // A way through needs two doors side by side: the one the character stands in and one
            // in a neighbouring cell. The first such neighbour is enough.
            if (getCellType(next) == CELL_TYPE::DOOR) {
                c->continueRunning(MOVE_DIRECTION::NONE);
                break;
            }
        }
    }
    // The tutorial ends when its room is laid after the player's move.
    checkTutorialEnd(info);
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
            if (RoomSprite* room = findRoomByPosition(object->getPosition())) {
                if (object->getParent()) object->removeFromParent();
                room->addItem(object);
            } else {
                engine::logWarning(
                    "PlayScene::initObjectItems: item %d at (%.1f, %.1f) lies in no room; skipped",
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
                const CELL_TYPE under = getCellType(cell);
                if (under == CELL_TYPE::GOAL) {
                    // A second key on the first one's cell (level 82 has two): both are shown, one goal.
                    engine::log(
                        "PlayScene::initObjectItems: the key at (%.0f, %.0f) shares its cell with "
                        "another key",
                        cell.width, cell.height);
                } else if (under != CELL_TYPE::NONE) {
                    engine::log("PlayScene::initObjectItems: the key at (%.0f, %.0f) lies in a room's cell",
                                cell.width, cell.height);
                }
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
        // The running man and the monsters wait, unseen, for the start; neutrals walk from the first frame.
        if (!character->isNeutral()) character->freezeAndHiddenCharacter();
    }
    for (size_t i = 0; i < _listRunningCharacters.size(); ++i) {
        RunningSprite* neutral = _listRunningCharacters.at(i);
        if (!neutral->isNeutral()) continue;
        RoomSprite* room = findRoomByPosition(neutral->getPosition());
        if (!room) {
            neutral->activateCharacter();
            initStartRunningDirection(neutral);
        } else if (room->isHibernateRoom()) {
            // It wakes when the light goes on.
            neutral->freezeAndHiddenCharacter();
        } else {
            initStartRunningDirection(neutral);
        }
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
        // Marks an empty cell alone, so a character starting inside a room, or on the key's cell,
        // does not overwrite that cell's type.
        _listCells.setCellType(static_cast<int>(cell.height), static_cast<int>(cell.width), CELL_TYPE::START);
    } else {
        engine::log("TODO: Xử lý trường hợp running man ở sẵn trong phòng");
    }
    // Stands the character at the bottom centre of its cell: for a cell at (300, 200), 100 wide,
    // and a character 60 tall, the position is (350, 230).
    Rect cellRect = getBasicCellRect(cell);
    const float halfHeight = character->getBoundingBox().size.height * 0.5f;
    character->setPosition(Vec2(cellRect.origin.x + unit.width * 0.5f, cellRect.origin.y + halfHeight));
    // Starting on a staircase (and not at a ladder), the feet go on the stair.
    RoomSprite* room = getRoomForBasicCell(cell);
    if (room && !room->isLadderAvailable(character) && room->isHaveStairAtPosX(character->getPosition().x)) {
        // Corrects y alone; x stays in the middle of the cell, which is the place the stair height
        // was asked for.
        character->setPositionY(room->getHeightOfStair(character->getPosition()) + halfHeight);
    }
    character->initSkeleton();
}

// Chooses the first move from the cell the character stands in: ladder, fall or run inside a room,
// and the neighbouring cells when outside. startRunning, startInitMonster and initObjectItems use
// it, so the start rules are the same for the running man, monsters and neutrals.
void PlayScene::initStartRunningDirection(RunningSprite* c) {
    const Size cell = getCellIndex(c->getPosition());
    RoomSprite* room = getRoomForBasicCell(cell);
    switch (getCellType(cell)) {
        case CELL_TYPE::HOLE:
            // A free ladder in its own room comes first, then a hole beneath, where the lower
            // room's ladder is preferred to a fall. With neither, it runs.
            if (room && room->isLadderAvailableAndUnlock(c)) {
                c->climbUp();
            } else if (getUnderCellType(cell) == CELL_TYPE::HOLE) {
                RoomSprite* under = getRoomForBasicCell(cell - Size(0.0f, 1.0f));
                if (under && under->isLadderAvailable(c)) {
                    c->climbDown();
                } else {
                    c->jumpDown();
                }
            } else {
                c->continueRunning(MOVE_DIRECTION::NONE);
            }
            break;
        case CELL_TYPE::SPACE:
            if (room && room->isLadderAvailableAndUnlock(c)) {
                // In a SPACE cell the ladder leads down, whereas in a HOLE cell the room's own
                // ladder leads up. Without a ladder, feet above the stair or floor mean a fall.
                c->climbDown();
            } else if (room && c->getBottomPosition().y > room->getHeightOfStair(c->getPosition())) {
                c->jumpDown();
            } else if (!room) {
                // A room in motion under it: nothing holds it up.
                c->jumpDown();
            } else {
                c->continueRunning(MOVE_DIRECTION::NONE);
            }
            break;
        case CELL_TYPE::FLOOR:
        case CELL_TYPE::DOOR:
            c->continueRunning(MOVE_DIRECTION::NONE);
            break;
        // Reached for NONE, START and GOAL cells.
        default:
            // Outside the building: the first door, start or hole next to it decides (room cells first).
            for (const Size& next : getListAdjacentCell(cell)) {
                const CELL_TYPE type = getCellType(next);
                if (type == CELL_TYPE::DOOR || type == CELL_TYPE::START) {
                    // A neighbour in a higher column sends it right. Otherwise it goes left, which
                    // includes a neighbour straight above or below: from column 4, a door in
                    // column 5 means right, one in column 4 or 3 means left.
                    if (next.width > cell.width) {
                        c->runningRight();
                    } else {
                        c->runningLeft();
                    }
                    break;
                }
                if (type == CELL_TYPE::HOLE) {
                    RoomSprite* holeRoom = getRoomForBasicCell(next);
                    // A hole without a usable ladder is jumped into.
                    if (!holeRoom || !holeRoom->isLadderAvailable(c)) {
                        doJumpDown(c, false);
                    } else {
                        // The last argument is the direction: up when the hole is in the same row
                        // or higher, down when it is lower.
                        doClimLadder(c, holeRoom, next.height >= cell.height);
                    }
                    break;
                }
            }
            break;
    }
    // It steps at once, unless it sleeps in a dark room.
    if (!room || !room->isHibernateRoom()) c->setPosition(c->getNextMovingPos());
}

Rect PlayScene::getPlayRect() {
    // Dark rooms are laid open for the count and closed again before the return, so that the
    // rectangle has room for them before they are lit. An early return added between the two loops
    // would leave them open.
    for (size_t i = 0; i < _listRooms.size(); ++i) {
        if (_listRooms.at(i)->isHibernateRoom())
            fillCellListWithRoomInfo(_listRooms.at(i)->getRoomInfo(), true);
    }
    const Size& unit = CommonConstant::UNIT_SIZE;
    // The minimums start past the last index and the maximums below the first, so the first
    // counted cell sets all four. maxRow staying at -1 means that no cell was counted.
    int minRow = PlayGrid::GRID_SIZE, maxRow = -1, minColumn = PlayGrid::GRID_SIZE, maxColumn = -1;
    for (int row = 0; row < PlayGrid::GRID_SIZE; ++row) {
        for (int column = 0; column < PlayGrid::GRID_SIZE; ++column) {
            CELL_TYPE type = _listCells.getCellType(row, column);
            // Start places do not widen the rectangle, but the key's GOAL cell does.
            if (type == CELL_TYPE::NONE || type == CELL_TYPE::START) continue;
            minRow = std::min(minRow, row);
            maxRow = std::max(maxRow, row);
            minColumn = std::min(minColumn, column);
            maxColumn = std::max(maxColumn, column);
        }
    }
    Rect rect;
    if (maxRow >= 0) {
        // The + 1 counts both end cells: columns 2 to 7 with cells 100 wide give x = 200 and a
        // width of 600.
        rect = Rect(static_cast<float>(minColumn) * unit.width, static_cast<float>(minRow) * unit.height,
                    static_cast<float>(maxColumn - minColumn + 1) * unit.width,
                    static_cast<float>(maxRow - minRow + 1) * unit.height);
    }
    Size visible = engine::Director::getInstance()->getVisibleSize();
    if (rect.size.width < visible.width) {
        // A building narrower than the screen is centred by adding the spare width on both sides:
        // 600 wide on a screen of 1000 moves the left edge by -200.
        rect.origin.x -= (visible.width - rect.size.width) / 2.0f;
        rect.size.width = visible.width;
    }
    // Nine rows or more on a phone is treated as tall: the rectangle then begins 2 points under
    // the building instead of sharing the spare height.
    const bool tallOnPhone = GameUtils::isIphone() && rect.size.height >= 9.0f * unit.height;
    if (rect.size.height < visible.height) {
        float d = visible.height - rect.size.height;
        // The spare height is added in full either way; what differs is how much of it lies below
        // the building.
        rect.origin.y -= tallOnPhone ? 2.0f : d / 2.0f;
        rect.size.height += d;
    } else if (tallOnPhone) {
        // Cut to the height of the screen, measured from 2 points under the building. The origin
        // is lowered before getMaxY is read, so the key is tested against the final top edge.
        rect.size.height = visible.height;
        rect.origin.y -= 2.0f;
        layKeyOnItsSideBelow(rect.getMaxY());
    }
    // Puts the dark rooms back in their closed form; until this has run, their cells read as open.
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
    // The key stays upright while its cell's upper edge is within the view. With cells 100 high, a
    // key in row 8 reaches to 900 and is laid down when the top is 898.
    if ((cell.height + 1.0f) * unit.height <= top) return;
    // Read before the turn, because the bounding box changes with the rotation.
    float height = key->getBoundingBox().size.height;
    key->setRotation(90.0f);
    key->setPosition(Vec2((cell.width + 0.5f) * unit.width, cell.height * unit.height + 0.3f * height));
}

// Centres the map on the first running man, or on the first character when there is none, without
// showing anything beyond _playRect. With no characters the map stays where it is.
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
    // The middle of the screen in the map layer's own points, so that it can be compared with
    // character positions.
    Vec2 centre = _mapLayer->convertToNodeSpace(director->getVisibleOrigin() +
                                                Vec2(visible.width / 2.0f, visible.height / 2.0f));
    Vec2 p = target->getPosition();
    float dx = p.x - centre.x;
    float dy = p.y - centre.y;
    const Rect& r = _playRect;
    // Each line takes back the part of the move that would show space past one edge. With the left
    // edge at 0, a screen 1000 wide, the centre at 500 and the target at 300, dx starts at -200,
    // the view would begin at -200, and adding 200 leaves the map unmoved. This needs a rectangle
    // at least as large as the screen, as getPlayRect makes it.
    if (r.origin.y > p.y - visible.height / 2.0f) dy += r.origin.y - (p.y - visible.height / 2.0f);
    if (p.y + visible.height / 2.0f > r.getMaxY()) dy -= p.y + visible.height / 2.0f - r.getMaxY();
    if (r.origin.x > p.x - visible.width / 2.0f) dx += r.origin.x - (p.x - visible.width / 2.0f);
    if (p.x + visible.width / 2.0f > r.getMaxX()) dx -= p.x + visible.width / 2.0f - r.getMaxX();
    // Subtracted because the map must slide left for the view to move right.
    _mapLayer->setPosition(_mapLayer->getPosition() - Vec2(dx, dy));
}

// Beyond the normal drawing this does something just when initWithLevelInfo made the overlay,
// which depends on isShowDebugInfo.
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
    // A tutorial level makes its touch listener at the end of its first demonstration.
    setUpTutorial();
    if (!isTutorialPlaying()) createTouchListener();
    createMenuSystemGUI();
    Size visible = engine::Director::getInstance()->getVisibleSize();
    _startCurtain = GraySprite::create(visible.width, visible.height, 255);
    // The pointer then stays null for the rest of the level, and playEndGameEffect has its own
    // path for that case.
    if (!_startCurtain) {
        // Without its picture the curtain is skipped, not the level.
        startRunning();
        return;
    }
    _startCurtain->setAnchorPoint(Vec2::ZERO);
    _startCurtain->setPosition(Vec2::ZERO);
    addChild(_startCurtain, Z_ORDER_CURTAIN);
    // The callback holds a bare pointer to this scene. The destructor stops the curtain's actions
    // for that reason; another owner of such an action would need the same care.
    _startCurtain->runAction(engine::Sequence::create(engine::FadeOut::create(START_FADE_TIME),
                                                      engine::CallFunc::create([this] { startRunning(); })));
}

// The moment play begins: the running men move at once, monsters after their own delay, and
// neutrals are left alone because initObjectItems has already dealt with them.
void PlayScene::startRunning() {
    // Hidden rather than removed, because the end of the game fades the same curtain back in.
    if (_startCurtain) _startCurtain->setVisible(false);
    _isRunningStarted = true;
    for (size_t i = 0; i < _listRunningCharacters.size(); ++i) {
        RunningSprite* character = _listRunningCharacters.at(i);
        if (character->isRunningMan()) {
            character->activateCharacter();
            initStartRunningDirection(character);
        } else if (character->isMonster()) {
            // The delay runs as an action of the monster itself, so stopAllActions in
            // releasePlayGameData ends it and the captured pointers are not used afterwards.
            engine::Action* delay =
                engine::Sequence::create(engine::DelayTime::create(character->getDelayStartTime()),
                                         engine::CallFuncN::create([this, character](engine::Node* node) {
                                             startInitMonster(node, character);
                                         }));
            delay->setTag(TAG_START_DELAY);
            character->runAction(delay);
        }
    }
}

void PlayScene::startInitMonster(engine::Node* /*node*/, RunningSprite* monster) {
    // Started once, when both its time has come and its room is lit: a monster in a dark room sleeps on.
    RoomSprite* room = findRoomByPosition(monster->getPosition());
    // The monster stays frozen and hidden, as initObjectItems left it; waking it later needs
    // another call of this method once the room is lit.
    if (room && room->isHibernateRoom()) {
        engine::log("PlayScene::startInitMonster: a monster waits in a dark room");
        return;
    }
    // Woken first and then given its direction, the same order as for the running man.
    monster->activateCharacter();
    initStartRunningDirection(monster);
}

void PlayScene::onEnter() {
    GameBaseLayer::onEnter();
    // Entering resumes every node below; characters stopped by a tutorial stay stopped.
    keepTutorialStop();
    // Coming back from a screen pushed over play: the sounds paused with it go on, unless the player
    // switched them off meanwhile.
    if (_firstEntryPending) return;
    // Sound switched off while away means the paused effects are dropped for good instead of
    // resumed. During a tutorial they stay paused, because update paused them when the tutorial
    // began.
    if (!CommonConstant::isSoundOn) {
        engine::AudioEngine::getInstance()->stopAllEffects();
    } else if (!isTutorialPlaying()) {
        engine::AudioEngine::getInstance()->resumeAllEffects();
    }
}

void PlayScene::onEnterTransitionDidFinish() {
    GameBaseLayer::onEnterTransitionDidFinish();
    engine::log("PlayScene::onEnterTransitionDidFinish");
    // The update is scheduled on the first entry alone. A later entry just clears the flag that
    // says the scene is being left.
    if (_firstEntryPending) {
        _firstEntryPending = false;
        SoundService::playMusic(CommonConstant::SOUND_PLAYING_BACKGROUND);
        // The referee runs first in every frame, before the characters and their views.
        scheduleUpdateWithPriority(-1);
    } else {
        _isLeavingScene = false;
    }
}

// Empties the static lists and takes the characters off the board. It runs when a scene takes
// over, on the old scene and then on the new one, and when the owning scene is destroyed.
void PlayScene::releasePlayGameData() {
    // Having no owner passes too; just a scene that is not the current owner is turned away.
    if (_owner && _owner != this) return;
    // Every character leaves through removeCharacter, which lets go of what its views hold: two
    // characters striking each other hold each other through their views until a blow completes, and
    // the dead still blinking out are no longer listed.
    std::vector<RunningSprite*> onBoard;
    // The characters are gathered in a list of their own first, because removeCharacter may change
    // the containers they are found in.
    for (size_t i = 0; i < _listRunningCharacters.size(); ++i)
        onBoard.push_back(_listRunningCharacters.at(i));
    if (_mapLayer) {
        for (engine::Node* child : _mapLayer->getChildren()) {
            auto* character = dynamic_cast<RunningSprite*>(child);
            // Adds those on the map that are no longer listed; the search keeps a character from
            // being gathered, and so removed, twice.
            if (character && std::find(onBoard.begin(), onBoard.end(), character) == onBoard.end())
                onBoard.push_back(character);
        }
    }
    for (RunningSprite* character : onBoard) {
        // The character must outlive removeCharacter, which can take away the references the map
        // and the lists hold. The release afterwards may then be the one that destroys it.
        character->retain();
        character->stopAllActions();
        character->removeCharacter();
        character->release();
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
    // The trigger is asked before the clock, so time spent in a tutorial is not play time. When it
    // fires the update is unscheduled, and it must be scheduled again before play can go on.
    if (checkForPlayTutorial()) {
        engine::AudioEngine::getInstance()->pauseAllEffects();
        unscheduleUpdate();
        return;
    }
    // The clock comes first and sees an end flagged in the previous frame. The held room is tested
    // after the moves, so a character that has just walked in counts at once. Collisions come
    // before the win, so a man marked dead there does not take the key in the same frame.
    updatePlayTime(dt);
    updateCharacterMoves();
    cancelHeldRoomWithCharacter();
    updateSwapTargetHighlight();
    checkForCollision();
    checkForWin();
}

void PlayScene::updateCharacterMoves() {
    // Walked by index, in list order: later characters see the new places of earlier ones, and one
    // woken during the phase further down the list moves this frame.
    for (size_t i = 0; i < _listRunningCharacters.size(); ++i) {
        RunningSprite* character = _listRunningCharacters.at(i);
        // Characters taken off the map and frozen ones, such as monsters still waiting for their
        // start, are not moved.
        if (!character->getParent() || character->isFreeze()) continue;
        updateRunningCharacterMoving2(character);
    }
}

// A turning room is exempt, so it may stay held with a character inside.
void PlayScene::cancelHeldRoomWithCharacter() {
    // A room cannot be dragged away with a character in it.
    if (_selectedRoom && !_selectedRoom->isRotateRoom() && _selectedRoom->isRoomContainCharacter())
        cancelSwapRoomAction();
}

// Shows whether letting go now would swap: orange when the target is free, normal while a
// character is in it. The test is the one checkIsCanSwapRoom uses, and it is repeated each frame
// because characters walk in and out.
void PlayScene::updateSwapTargetHighlight() {
    if (!_swapTargetRoom) return;
    _swapTargetRoom->setRoomState(isRoomContainRunningCharacter(_swapTargetRoom) ? ROOM_STATE::NORMAL
                                                                                 : ROOM_STATE::ORANGE);
}

bool PlayScene::checkForPlayTutorial() {
    return checkTutorialTrigger();
}

void PlayScene::updatePlayTime(float dt) {
    if (!CommonConstant::isEndGame) {
        // The clock stands still once the game has ended, so the time logged at the end is the
        // time of play.
        _playTime += dt;
    } else if (!_isLevelWon && !_isEndEffectStarted) {
        // A death ended the level: its closing starts here.
        playEndGameEffect(false);
    }
}

void PlayScene::checkForWin() {
    // An end already flagged, for instance by a death, cannot turn into a win.
    if (CommonConstant::isEndGame) return;
    for (size_t i = 0; i < _listRunningMan.size(); ++i) {
        RunningSprite* man = _listRunningMan.at(i);
        // A dead man falling onto the key wins nothing.
        if (man->isDeath()) continue;
        // The cell of the man's position decides, not contact with the key's picture.
        if (getCellType(getCellIndex(man->getPosition())) == CELL_TYPE::GOAL) {
            playEndGameEffect(true);
            return;
        }
    }
}

// ---- the end --------------------------------------------------------------------------------------------

void PlayScene::setEndGameHook(std::function<void(PlayScene*, bool)> hook) {
    // Replaces the earlier hook for the scenes that follow as well; an empty function switches the
    // call off.
    endGameHook() = std::move(hook);
}

// The level's outcome as the screens after it read it (CommonConstant::isEndGame, isDeadBack): written
// here only. A new level starts with neither; the first death decides whether the man fell forwards or
// backwards, a later one (a body hit again as the level closes) does not change it.
void PlayScene::resetLevelOutcome() {
    CommonConstant::isEndGame = false;
    CommonConstant::isDeadBack = false;
}

void PlayScene::markEnded() {
    CommonConstant::isEndGame = true;
}

void PlayScene::markLost(bool deadBack) {
    if (!_isEndEffectStarted) CommonConstant::isDeadBack = deadBack;
    markEnded();
}

void PlayScene::playEndGameEffect(bool won) {
    if (_isEndEffectStarted) return;
    _isEndEffectStarted = true;
    markEnded();
    _isLevelWon = won;
    _isLeavingScene = true;
    // A room held by the player is let go: nothing moves any more.
    cancelSwapRoomAction();
    if (_touchListener) _touchListener->setEnabled(false);
    _isTouching = false;
    if (_hudMenu) _hudMenu->setEnabled(false);
    // A demonstration's end is the solution's, not the player's.
    if (!_isDemonstration) {
        engine::Application::runReport().level = _levelInfo->getLevel();
        engine::Application::runReport().outcome = won ? "won" : "lost";
    }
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
    // Stops the referee just now, after the fade, so the characters keep moving behind the closing
    // curtain.
    unscheduleUpdate();
    SoundService::playGameEffect(CommonConstant::SOUND_CHANGE_SCREEN);
    // The hook may be empty, so it is tested. It is the last step here because it receives the
    // scene and may replace it.
    if (endGameHook()) endGameHook()(this, won);
}

// ---- grid queries ---------------------------------------------------------------------------------------

RoomSprite* PlayScene::getRoomForBasicCell(int row, int column) {
    return PlayGrid::roomForCell(_listRooms, row, column);
}

RoomSprite* PlayScene::getRoomForBasicCell(const Size& cell) {
    // Tested on the floats before they are turned into indexes, so callers may pass a cell
    // computed from a point off the grid.
    if (!PlayGrid::isInside(cell)) return nullptr;
    return getRoomForBasicCell(static_cast<int>(cell.height), static_cast<int>(cell.width));
}

// Gives the room in the row beneath for a cell in row 2 or higher; rows 0 and 1 give null, as does
// a cell outside the grid.
RoomSprite* PlayScene::getRoomForUnderCell(const Size& cell) {
    if (!PlayGrid::isInside(cell) || cell.height - 1.0f <= 0.0f) return nullptr;
    return getRoomForBasicCell(static_cast<int>(cell.height) - 1, static_cast<int>(cell.width));
}

RoomSprite* PlayScene::findRoomByPosition(const Vec2& point) {
    Size cell = getCellIndex(point);
    if (cell.width < 0.0f || cell.height < 0.0f) return nullptr;
    return getRoomForBasicCell(cell);
}

// Two cells without a room are not in the same room: roomA must exist for the answer to be true.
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
        // The first running man in the list decides alone. If he is elsewhere the answer is NONE,
        // even with a second one in this room.
        if (!man->isRunningMan()) continue;
        if (PlayScene::findRoomByPosition(man->getPosition()) != room) return MOVE_DIRECTION::NONE;
        // At exactly the same x the answer is RIGHT.
        return man->getPosition().x < character->getPosition().x ? MOVE_DIRECTION::LEFT
                                                                 : MOVE_DIRECTION::RIGHT;
    }
    return MOVE_DIRECTION::NONE;
}
}  // namespace

// A chase outranks a door: the nearest door is used when huntingDirection gives NONE. With no
// character or no room the answer is NONE, so callers can pass the result of a room lookup
// straight in.
MOVE_DIRECTION PlayScene::findNearestDoorDirection(RunningSprite* character, RoomSprite* room) {
    if (!character || !room) return MOVE_DIRECTION::NONE;
    MOVE_DIRECTION hunt = huntingDirection(character, room);
    if (hunt != MOVE_DIRECTION::NONE) return hunt;
    return PlayGrid::nearestDoorDirection(room->getRoomInfo(), getCellIndex(character->getPosition()),
                                          character->getPosition().x);
}

// Like findNearestDoorDirection, but the choice of door goes by x alone, without the cell.
// animationStateEvent uses it when a samurai's fall animation ends.
MOVE_DIRECTION PlayScene::getNearestDoorForSamuraiWhenFalling(RunningSprite* character, RoomSprite* room) {
    if (!character || !room) return MOVE_DIRECTION::NONE;
    MOVE_DIRECTION hunt = huntingDirection(character, room);
    if (hunt != MOVE_DIRECTION::NONE) return hunt;
    return PlayGrid::nearestDoorForSamurai(room->getRoomInfo(), character->getPosition().x);
}

// ---- what the front end asks ------------------------------------------------------------------------------

int PlayScene::getRoomCount() {
    // -1 means that no level is loaded, which callers can tell from a level with 0 rooms.
    return _owner ? static_cast<int>(_listRooms.size()) : -1;
}

// Gives the points for touching a room in world coordinates: its middle, the point it turns about
// and a place to grip it. Where there is no owner or no such room it returns false and leaves
// points unchanged.
bool PlayScene::getRoomPoints(int index, RoomPoints& points) {
    if (!_owner || index < 0 || static_cast<size_t>(index) >= _listRooms.size()) return false;
    RoomInfo* info = _listRooms.at(static_cast<size_t>(index))->getRoomInfo();
    const Size& unit = CommonConstant::UNIT_SIZE;
    // Worked out from the room's row and column, not from its node, so a room on its way in a swap
    // reports the place it is going to.
    Vec2 base = caculateRoomPosition(info);
    Size size = info->getRoomSize();
    // A room of 3 by 2 cells measuring 100 by 80 has its middle 150 right of and 80 above its
    // corner.
    Vec2 centre = base + Vec2(size.width * unit.width / 2.0f, size.height * unit.height / 2.0f);
    Vec2 pivot = centre;
    Vec2 grip = centre;
    if (info->isRotateRoom()) {
        pivot = base + info->getPivotPosition();
        Vec2 arm = centre - pivot;
        // The grip of a rectangular turning room lies on the line from the pivot through the
        // middle, three cell widths out: with the middle 200 right of the pivot and cells 100
        // wide, it is 300 right of the pivot. The length test avoids giving a direction to a zero
        // arm.
        if (info->isRectangularRotateRoom() && arm.length() > 0.0f) {
            grip = pivot + arm.getNormalized() * (3.0f * unit.width);
        } else {
            // Other turning rooms are gripped one cell width to the right of the pivot.
            grip = pivot + Vec2(unit.width, 0.0f);
        }
    }
    engine::Layer* layer = _owner->_mapLayer;
    // Conversion through the map layer takes the current scroll into account, so the points are
    // good until the layer moves.
    points.centre = layer->convertToWorldSpace(centre);
    points.pivot = layer->convertToWorldSpace(pivot);
    points.grip = layer->convertToWorldSpace(grip);
    return true;
}

// Condenses the state of play into one number, so that two runs can be compared frame by frame.
// Adding, dropping or reordering a value here changes each hash, and hashes stored earlier no
// longer match. Without an owner it returns false and leaves hash alone.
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
    // Reads the grid as raw memory, which needs CELL_COUNT values of 32 bits lying one after
    // another.
    h.add(_listCells.data(), sizeof(int32_t) * PlayGrid::CELL_COUNT);
    h.add(CommonConstant::isEndGame);
    hash = h.value();
    return true;
}

// ---- what the rooms ask
// ------------------------------------------------------------------------------------

namespace {
// A character the player sees (its views; its own node is never shown).
bool isCharacterInPlay(const RunningSprite* character) {
    return character->isCharacterVisible();
}
}  // namespace

// Tests the collision rectangle of visible characters against the room.
// isRoomContainRunningCharacter does the same with the small bounding box, so the two can disagree
// about a character in a doorway.
bool PlayScene::checkRoomContainCharacter(RoomSprite* room) {
    if (!room) return false;
    const Rect box = room->getBoundingBox();
    for (size_t i = 0; i < _listRunningCharacters.size(); ++i) {
        const RunningSprite* character = _listRunningCharacters.at(i);
        if (isCharacterInPlay(character) && character->getCollisionRect().intersectsRect(box)) return true;
    }
    return false;
}

// The test that decides about swaps and about the target's colour. Dead characters count too while
// they are visible.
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
    // Refuses a swap with nothing or with itself, with a turning room, between rooms that
    // isSameRoom treats as the same, and with a character in either room.
    if (!a || !b || a == b) return false;
    if (a->isRotateRoom() || b->isRotateRoom()) return false;
    if (a->getRoomInfo()->isSameRoom(b->getRoomInfo())) return false;
    if (isRoomContainRunningCharacter(a) || isRoomContainRunningCharacter(b)) return false;
    // Width and height must both match, because each room takes over the other's corner: a room 6
    // wide would not fit the place of one 3 wide.
    return a->getRoomInfo()->getRoomSize() == b->getRoomInfo()->getRoomSize();
}

// Does not ask whether the swap is allowed; checkIsCanSwapRoom answers that and has to be asked
// before.
void PlayScene::swapRoom(RoomSprite* a, RoomSprite* b) {
    if (!a || !b) return;
    RoomInfo* infoA = a->getRoomInfo();
    RoomInfo* infoB = b->getRoomInfo();
    // Places and cells are copied before anything changes, since each room is about to receive
    // what the other had.
    const Vec2 positionA = a->getPosition();
    const Vec2 positionB = b->getPosition();
    const int rowA = infoA->getRowId(), columnA = infoA->getColumnId();
    const int rowB = infoB->getRowId(), columnB = infoB->getColumnId();
    // Both places close at once: rooms in transit read as closed cells.
    for (RoomInfo* info : {infoA, infoB}) {
        // Clears by the old row and column, so it must come before the records are changed. The
        // cells stay NONE until fillCellListWithRoomInfo lays the rooms again.
        Size size = info->getRoomSize();
        for (int i = 0; i < static_cast<int>(size.height); ++i) {
            for (int j = 0; j < static_cast<int>(size.width); ++j)
                _listCells.setCellType(info->getRowId() + i, info->getColumnId() + j, CELL_TYPE::NONE);
        }
    }
    // The records change places at once, while the sprites still have their way to go. Grid
    // queries and pictures therefore differ during the move.
    infoA->setRowId(rowB);
    infoA->setColumnId(columnB);
    infoB->setRowId(rowA);
    infoB->setColumnId(columnA);
    a->swapToNewPosition(positionB);
    b->swapToNewPosition(positionA);
    SoundService::playGameEffect(CommonConstant::SOUND_MOVE_BLOCK);
}

// Undoes what a held room has set up: its colour, the copy being dragged and the highlighted
// target. Used when a character walks into the held room and when the game ends.
void PlayScene::cancelSwapRoomAction() {
    // With no room held nothing is cleaned up, so the copy and the target must not be set without
    // a selected room.
    if (!_selectedRoom) return;
    // A held turning room is let go first, so that it and the rooms it pushes settle and open again.
    if (_selectedRoom->isRotateRoom()) endRoomTurn(Vec2::ZERO);
    // Comes after endRoomTurn, so the turning room is let go while it is still the selected one.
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

// ---- what the characters' views tell
// -------------------------------------------------------------------------

void PlayScene::animationStateEvent(skeleton::SkeletonAnimation* view, int trackIndex, int type,
                                    const skeleton::Event* event, int /*loopCount*/) {
    if (!view) return;
    // The view's user data must be a RunningSprite or null, as the cast does not check it.
    auto* c = static_cast<RunningSprite*>(view->getUserData());
    if (!c) return;
    c->updateSoundWithEventState(view, trackIndex, type, event);
    // A copy, so the comparisons below still use the animation that sent the event after a branch
    // has set another one.
    const std::string name = view->getCurrentAnimationName(trackIndex);
    // The type codes as used here: 0 for a start, 2 for a completed run and 3 for a named event,
    // whose name is then in eventName.
    const bool started = type == 0;
    const bool completed = type == 2;
    const std::string eventName = type == 3 && event ? event->name : std::string();
    auto is = [&name](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (name == n) return true;
        return false;
    };
    // Blows, deaths and the wolverine's and the samurai's stepwise climbs.
    if (fightAnimationStateEvent(view, c, name, type, eventName)) return;
    if (name == "walking") {
        // Asked at the end of each walking loop: a neutral of type 1 stops to idle when the random
        // number is above 97, so it happens seldom.
        if (completed && c->isNeutral() && c->getNeutralType() == 1 &&
            GameUtils::getRandomNumber(0, 100) > 97)
            c->playIdleAnimation();
    } else if (name == "idle") {
        if (completed) {
            // The walk is set and movement resumed together, so legs and position start again at
            // the same time.
            view->setAnimation(trackIndex, "walking", true);
            c->continueRunning(MOVE_DIRECTION::NONE);
        }
    } else if (is({"running", "running_axe"})) {
        // The look-back is skipped now and then; not while an animation waits behind the run (the
        // wolverine's appearance), which would be lost.
        if (eventName == "running_look_back" && GameUtils::getRandomNumber(0, 10) <= 6 &&
            !view->hasQueuedAnimation(trackIndex)) {
            view->setAnimation(trackIndex, c->isRunningMan() && c->isHaveAxe() ? "running_axe" : "running",
                               true);
        }
        // Wolverine and samurai play their appearance at the end of a running loop, once they are
        // inside a room; the isPlayAppearAnimation test holds it back from then on.
        if (completed && (c->isWolverine() || c->isSamurai()) && !c->isPlayAppearAnimation() &&
            findRoomByPosition(c->getPosition()))
            c->playAppearAnimation();
    } else if (name == "appear") {
        // Stands still for the length of the appearance and runs on when it completes.
        if (started) c->stopRunning();
        if (completed) c->continueRunning(MOVE_DIRECTION::NONE);
    } else if (is({"stop", "lock", "stop_axe", "lock_axe"})) {
        // The turn back was put off until this animation had finished; a character that died
        // meanwhile stays where it is.
        if (completed && !c->isDeath()) c->continueGoBack();
    } else if (is({"fall", "fall_axe", "jump", "jump_axe"})) {
        const bool jump = is({"jump", "jump_axe"});
        // The landing pose holds until the character is down.
        if (eventName == (jump ? "landing_jump" : "landing_fall") && c->isFallingDown())
            view->unscheduleUpdate();
        if (completed) {
            // May be null when it comes down outside a room; the direction is then NONE.
            RoomSprite* room = findRoomByPosition(c->getPosition());
            // The samurai's own choice of door applies after a fall, not after a jump.
            c->continueRunning(!jump && c->isSamurai() ? getNearestDoorForSamuraiWhenFalling(c, room)
                                                       : findNearestDoorDirection(c, room));
        }
    } else if (is({"prepair_climb", "prepair_climb_axe"})) {
        if (completed) engine::log("prepair_climb");
    } else if (name == "upstair") {
        // Goes back to walking unless the neutral is still on a stair, in which case the stair
        // animation keeps running.
        if (completed && c->isNeutral() && !c->isPlayingStairAnimation())
            view->setAnimation(trackIndex, "walking", true);
    }
}
