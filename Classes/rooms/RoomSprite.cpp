/*
 * Runs one room of the map: its items, drawn shapes, fire, turning under a finger, and what
 * characters ask about ladders and stairs. Row, column and state live in the RoomInfo, while
 * shapes and items are placed in the node's own points, so a finished turn has to update both. A
 * finger's turn goes through setTouchBegin, setTouchMove and setTouchEnd, which snaps to a quarter
 * turn, writes the new cells and has the host re-lay them. Drawing works on a snapshot of the
 * shape lists, so a change to a list must be followed by markShapesDirty.
 */
#include "rooms/RoomSprite.h"

#include <algorithm>
#include <cmath>

#include "characters/ObjectSprite.h"
#include "characters/RunningSprite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/render/Animate.h"
#include "engine/render/Animation.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "frame/CommonConstant.h"
#include "frame/GameUtils.h"
#include "level/RoomInfo.h"
#include "rooms/RoomHost.h"
#include "services/SoundService.h"

using engine::Color3B;
using engine::Color4F;
using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

// Scheduling and unscheduling the fire must use this same key, or a countdown could not be
// cancelled when the fire goes out or the room turns dark.
const char* const kFireSpreadKey = "RoomSprite::startFireToNextRoom";
const char* const kFlameAtlas = "flame.plist";
// The finger's turn in degrees per radian, and a turn's degrees in radians, as the turns were tuned.
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kRadiansPerDegree = 0.017453292f;
// A dimmed thorn is drawn at this alpha (100 / 256).
constexpr float kDimmedThornAlpha = 0.390625f;
// Opacity of a ladder, staircase or thorn whose present turn makes it unusable. Usability is
// tested as opacity exactly 255, so this value is also a rule of play and not just a look.
constexpr uint8_t kOutOfUseOpacity = 100;
// Cells along each side of the map grid; setTouchEnd refuses a turn that would end beyond it.
constexpr int kGridSize = 26;

// The comparison is exact, so an angle that may carry rounding error has to be rounded or snapped
// first: 180 is a multiple of 90, 179.99 is not. Zero and negative quarter turns pass too, since
// fmod(-90, 90) is -0, which equals 0.
bool isMultipleOf(float value, float step) {
    return std::fmod(value, step) == 0.0f;
}

// Layouts are stored row by row from the bottom: with w = 3, column 1 of row 2 is index 7. An
// index past the end reads as NONE, but the column has to be within 0 to w - 1, because column 3
// of row 0 would give index 3, the first cell of row 1.
CELL_TYPE cellAt(const std::vector<CELL_TYPE>& layout, int w, int c, int r) {
    const size_t index = static_cast<size_t>(r * w + c);
    return index < layout.size() ? layout[index] : CELL_TYPE::NONE;
}

// Shared edges count as inside, so of two equal rectangles the later one is found to be covered by
// the earlier.
bool isInside(const UNIT_SQUARE& inner, const UNIT_SQUARE& outer) {
    return inner.origin[0] >= outer.origin[0] && inner.origin[1] >= outer.origin[1] &&
           inner.destination[0] <= outer.destination[0] && inner.destination[1] <= outer.destination[1];
}

UNIT_SQUARE square(float x0, float y0, float x1, float y1) {
    UNIT_SQUARE s;
    s.origin[0] = x0;
    s.origin[1] = y0;
    s.destination[0] = x1;
    s.destination[1] = y1;
    return s;
}

// Arc points centre + (cos θ · rx, sin θ · ry) for θ from `from` down to `to` degrees, 3° apart.
void appendArc(std::vector<Vec2>& points, const Vec2& centre, float rx, float ry, int from, int to) {
    // Whole degrees keep the number of points exact: from 180 down to 93 gives 30 of them. The
    // outline's callers stop 3° short of the quarter because the next edge starts with that point
    // itself.
    for (int degrees = from; degrees >= to; degrees -= 3) {
        const float theta = static_cast<float>(degrees) * kRadiansPerDegree;
        points.emplace_back(centre.x + std::cos(theta) * rx, centre.y + std::sin(theta) * ry);
    }
}

Color4F faded(Color4F color, float opacity) {
    color.a *= opacity;
    return color;
}

}  // namespace

// ---- construction -------------------------------------------------------------------------------

RoomSprite* RoomSprite::create(RoomInfo* info) {
    // The room is handed back autoreleased: a caller that wants to keep it must retain it or add
    // it to a node.
    auto* room = new RoomSprite();
    if (room->initWithRoomInfo(info)) {
        room->autorelease();
        return room;
    }
    // Initialisation can fail before _roomInfo is set, which is why the destructor tests that
    // pointer before releasing it.
    delete room;
    return nullptr;
}

// The order matters. The info must be stored before buildGeometry reads it, and the shapes must
// exist before retakeTurnReference copies them. Setting the reference pivot here lets a first turn
// about the same pivot start from these shapes without taking a new reference.
bool RoomSprite::initWithRoomInfo(RoomInfo* info) {
    if (!info) {
        engine::log("RoomSprite::create: no room info");
        return false;
    }
    if (!DrawNode::init()) return false;
    _roomInfo = info;
    _roomInfo->retain();
    _roomState = ROOM_STATE::NORMAL;
    _fillColor = info->getRoomColor();
    const Size& unit = CommonConstant::UNIT_SIZE;
    _thornHeight = 0.3f * unit.height;
    _wallThickness = 0.1f * unit.height;
    // A copy fades as a whole: its shapes read the displayed opacity, its pictures cascade.
    setCascadeOpacityEnabled(true);
    buildGeometry();
    _referencePivot = info->getPivotPosition();
    retakeTurnReference();
    return true;
}

RoomSprite::~RoomSprite() {
    // Pushed rooms hold a plain pointer back to the room that pushes them. It is cleared here so
    // that none is left pointing at a destroyed room; one that by now names another pusher is left
    // alone.
    for (RoomSprite* moved : _listMovedRooms) {
        if (moved->_moveByRoom == this) moved->_moveByRoom = nullptr;
    }
    if (_roomInfo) _roomInfo->release();
}

// The host is looked up on each call and not stored, so the answer follows the room when it is
// moved to another parent. Callers must expect null.
RoomHost* RoomSprite::getHost() const {
    return RoomHost::findFor(this);
}

void RoomSprite::refreshCells() {
    if (RoomHost* host = getHost()) host->fillCellListWithRoomInfo(_roomInfo, false);
}

bool RoomSprite::isRotateRoom() const {
    return _roomInfo->isRotateRoom();
}

bool RoomSprite::isSquareRotateRoom() const {
    return _roomInfo->isSquareRotateRoom();
}

bool RoomSprite::isRectangularRotateRoom() const {
    return _roomInfo->isRectangularRotateRoom();
}

bool RoomSprite::isSquare3x3Room() const {
    return _roomInfo->getRoomSize() == Size(3.0f, 3.0f);
}

Size RoomSprite::getCellSize() const {
    // A room being turned keeps the cells it held when the turn began: at a quarter turn its state
    // (and so its size) already reads as the new one while its row and column are still the old.
    return _isRoomRotating ? _roomInfo->getOriginalRoomSize() : _roomInfo->getRoomSize();
}

// Both ranges leave out their upper end: a 3 x 3 room at row 3 holds rows 3, 4 and 5, and row 6
// belongs to the room above. During a turn the cells are those held when it began, as getCellSize
// gives them.
bool RoomSprite::isCellInThisRoom(int row, int column) const {
    const Size cells = getCellSize();
    const int rowId = _roomInfo->getRowId();
    const int columnId = _roomInfo->getColumnId();
    return row >= rowId && row < rowId + static_cast<int>(cells.height) && column >= columnId &&
           column < columnId + static_cast<int>(cells.width);
}

// ---- places -------------------------------------------------------------------------------------

Rect RoomSprite::getBoundingBox() const {
    // The box is computed from cells and not from the drawn shapes: lower-left corner at the
    // node's position, size in whole units. It is in the parent's space, and it stays put while
    // the shapes swing during a turn.
    const Size cells = getCellSize();
    const Size& unit = CommonConstant::UNIT_SIZE;
    return Rect(getPosition().x, getPosition().y, cells.width * unit.width, cells.height * unit.height);
}

// This is in the room's own points, the space its children are placed in; getGlobalCenterRoomPos
// adds the node's position for use in the parent's space.
Vec2 RoomSprite::getCenterRoomPoint() const {
    const Rect box = getBoundingBox();
    return Vec2(box.size.width / 2.0f, box.size.height / 2.0f);
}

Vec2 RoomSprite::getGlobalCenterRoomPos() const {
    return getPosition() + getCenterRoomPoint();
}

float RoomSprite::getGlobalRoomHeight() const {
    return getBoundingBox().getMaxY();
}

// A tenth is cut from each side, so a touch near a border between two rooms hits neither: a room
// 300 points wide at x = 0 accepts 30 to 270.
Rect RoomSprite::getAcceptMovingRect() const {
    const Rect box = getBoundingBox();
    const float w = box.size.width;
    const float h = box.size.height;
    return Rect(box.origin.x + 0.1f * w, box.origin.y + 0.1f * h, 0.8f * w, 0.8f * h);
}

// ---- state --------------------------------------------------------------------------------------

bool RoomSprite::isRoomMoving() const {
    // A slide is recognised by its action's tag, a turn by the flag. Neighbours pushed by a
    // turning room carry the flag as well, so they count as moving too.
    return getActionByTag(TAG_SWAP_ACTION) != nullptr || _isRoomRotating;
}

bool RoomSprite::isCanEnter() const {
    return !isRoomMoving() && !_isHibernateRoom;
}

// Stricter than isCanEnter: fire and the colour black also hold a room in place, though neither
// keeps a character out.
bool RoomSprite::isCanMove() const {
    if (_roomInfo->getRoomColorId() == ROOM_COLOR::BLACK) return false;
    return !_isHibernateRoom && !_isFiringRoom && !isRoomMoving();
}

// The thorn's picture is hidden and only its opacity matters here. A turn that takes the spikes
// off the floor lowers it to kOutOfUseOpacity, and the thorn then no longer counts.
bool RoomSprite::isHaveThorn() const {
    return _thorn && _thorn->getOpacity() == 255;
}

// The height of the spike tips, or the floor when the room has no thorn. It does not look at
// whether the thorn is in use; isHaveThorn answers that.
float RoomSprite::getThornPosY() const {
    return _thorn ? getPositionY() + _thornHeight : getPositionY();
}

bool RoomSprite::isRoomContainCharacter() {
    RoomHost* host = getHost();
    return host && host->checkRoomContainCharacter(this);
}

// The flag is held twice, here for the room's own rules and in the RoomInfo for those who only see
// that. Set it through this method so the two stay equal.
void RoomSprite::setHibernate(bool isDark) {
    _isHibernateRoom = isDark;
    _roomInfo->setIsHibernateRoom(isDark);
}

void RoomSprite::setIsRoomRotating(bool isRotating) {
    // Both flags are compared, so nothing is skipped while they disagree. When both already match,
    // the cells are not laid again, which lets setTouchMove call this on each finger movement.
    if (_isRoomRotating == isRotating && _roomInfo->isRotating() == isRotating) return;
    _isRoomRotating = isRotating;
    _roomInfo->setIsRotating(isRotating);
    refreshCells();
}

// ---- items --------------------------------------------------------------------------------------

bool RoomSprite::isItemShown(const ObjectSprite* item) const {
    // Being in _listItems is not enough: a second thorn or an object of an unknown kind is kept in
    // the list without ever becoming a child.
    return item && item->getParent() == this;
}

// The plain pointers and the map entry go first, because erasing from the list may release the
// last reference to the item. A caller that still needs the item afterwards has to retain it
// before calling.
void RoomSprite::forgetItem(ObjectSprite* item) {
    if (item == _activeLadder) _activeLadder = nullptr;
    if (item == _thorn) _thorn = nullptr;
    _itemReferences.erase(item);
    _listItems.eraseObject(item);
}

// An item passes through here once: it joins the list, is placed by the method for its kind, then
// has its place recorded as the reference for later turns. The add methods set the position in the
// room's points, so that record must come after the switch.
void RoomSprite::addItem(ObjectSprite* item) {
    if (!item) {
        engine::log("RoomSprite::addItem: no item");
        return;
    }
    if (_listItems.contains(item)) {
        engine::log("RoomSprite::addItem: the item is in the room already");
        return;
    }
    if (item->getParent() && item->getParent() != this) {
        engine::log("RoomSprite::addItem: the item was still on another node; it leaves it");
        // Removing the item from its old parent may drop the last reference, so it is retained
        // across the removal and given back by autorelease, which leaves it alive for the rest of
        // this call.
        item->retain();
        item->removeFromParent();
        item->autorelease();
    }
    // Items arrive in the room's present turn: later turns start from here.
    retakeTurnReference();
    // The item joins the list before its add method runs, because addStair rebuilds the stair
    // points from _listItems and would otherwise miss the new staircase.
    _listItems.pushBack(item);
    switch (item->getObjectType()) {
        case OBJECT_TYPE::STAIRS:
            addStair(item);
            break;
        case OBJECT_TYPE::LADDER:
        case OBJECT_TYPE::LONG_LADDER:
            addLadder(item);
            break;
        case OBJECT_TYPE::LIGHT:
            addLight(item);
            break;
        case OBJECT_TYPE::THORN:
            addThorn(item);
            break;
        case OBJECT_TYPE::SWITCH:
            addSwitch(item);
            break;
        case OBJECT_TYPE::HIBERNATE_LIGHT:
            createHibernateRoom(item);
            break;
        case OBJECT_TYPE::AXE:
            addAxe(item);
            break;
        case OBJECT_TYPE::TELEPORT:
            addTeleport(item);
            break;
        case OBJECT_TYPE::FIRE:
            // The marker only says the room burns; the room draws its own flames.
            forgetItem(item);
            setIsFire(true);
            break;
        default:
            engine::log("RoomSprite::addItem: an object of kind %d is no item of a room; it is not shown",
                        static_cast<int>(item->getObjectType()));
            break;
    }
    // A fire marker has left the list by now, so no reference is stored for it; an entry would
    // keep a pointer to an item the room no longer holds.
    if (_listItems.contains(item)) {
        _itemReferences[item] = ItemReference{item->getPosition(), item->getRotation()};
    }
    updateObjectItemStateByRotateAngle();
}

void RoomSprite::addLight(ObjectSprite* lamp) {
    const Rect box = getBoundingBox();
    // With the anchor at the middle of its top edge, the lamp hangs from the underside of the
    // ceiling, one wall thickness below the top of the box.
    lamp->setAnchorPoint(Vec2(0.5f, 1.0f));
    lamp->setPosition(box.size.width / 2.0f, box.size.height - _wallThickness);
    addChild(lamp, 1);
}

void RoomSprite::addThorn(ObjectSprite* thorn) {
    // A rejected thorn stays in _listItems without a parent. Since _thorn keeps the first one, the
    // questions about thorns and the drawn spikes go by that one alone.
    if (_thorn) {
        engine::log("RoomSprite::addThorn: the room has a thorn already; the second one is not used");
        return;
    }
    _thorn = thorn;
    thorn->setOpacity(255);
    buildThornTriangles();
    // The sprite is never seen: onDraw paints the spikes as triangles. It is still added as a
    // child because its rotation and opacity record how the spikes stand.
    thorn->setVisible(false);
    thorn->setPosition(getBoundingBox().size.width / 2.0f, thorn->getContentSize().height / 2.0f);
    addChild(thorn);
}

namespace {
// The slow pulse of an item waiting to be used (a switch, a teleport pad).
void blinkForever(engine::Node* item) {
    // One pulse takes three seconds and the action has no end of its own. Whoever fades such an
    // item out must stop its actions first, or the pulse would bring it back.
    item->runAction(engine::RepeatForever::create(engine::Sequence::create(engine::FadeTo::create(1.0f, 100),
                                                                           engine::FadeTo::create(1.0f, 255),
                                                                           engine::DelayTime::create(1.0f))));
}
}  // namespace

void RoomSprite::addSwitch(ObjectSprite* item) {
    _isSwitchRoom = true;
    item->setPosition(getCenterRoomPoint());
    // Order 11 lies above the dark cover's 10, so the switch can be seen in a dark room too.
    addChild(item, 11);
    blinkForever(item);
}

void RoomSprite::addAxe(ObjectSprite* axe) {
    const Size& unit = CommonConstant::UNIT_SIZE;
    const Vec2 p = axe->getPosition();
    // The axe arrives with a position in map points, which is turned into a cell counted from the
    // room's corner. With a unit of 100 and the room at column 3, x = 450 lies in column 4, so c
    // is 1 and the axe lands at x = 150 in the room.
    const int c = static_cast<int>(std::floor(p.x / unit.width)) - _roomInfo->getColumnId();
    const int r = static_cast<int>(std::floor(p.y / unit.height)) - _roomInfo->getRowId();
    const Size cells = getCellSize();
    // A cell outside the room is only logged; the axe is still placed at that cell's centre.
    if (c < 0 || r < 0 || c >= static_cast<int>(cells.width) || r >= static_cast<int>(cells.height)) {
        engine::log("RoomSprite::addAxe: the axe at (%.1f, %.1f) lies in no cell of the room", p.x, p.y);
    }
    axe->setPosition((static_cast<float>(c) + 0.5f) * unit.width,
                     (static_cast<float>(r) + 0.5f) * unit.height);
    addChild(axe, 0);
}

void RoomSprite::addTeleport(ObjectSprite* pad) {
    _isTeleportRoom = true;
    pad->setPosition(getCenterRoomPoint());
    addChild(pad, 0);
    blinkForever(pad);
    // The turning is an endless action beside the blink; playActiveTeleportEffect stops both at
    // once.
    pad->runAction(engine::RepeatForever::create(engine::RotateBy::create(10.0f, 360.0f)));
}

// Layers the dark look over the room: the cover at order 10 hides the items below it, and the lamp
// goes above it at 11. Cover and gauge get tags because playTurnOnTheLightEffect has to find them
// again later; no member points to them.
void RoomSprite::createHibernateRoom(ObjectSprite* lamp) {
    setHibernate(true);
    const Rect box = getBoundingBox();
    if (engine::Sprite* cover = engine::Sprite::create("1px.png")) {
        // The cover picture is half a point on some device classes: scale it to the room's size.
        const Size content = cover->getContentSize();
        if (content.width > 0.0f && content.height > 0.0f) {
            // Two points are added so that no bright edge is left uncovered. For a box 300 wide
            // and a picture 0.5 wide the factor is 302 / 0.5 = 604.
            cover->setScale(std::round(box.size.width + 2.0f) / content.width,
                            std::round(box.size.height + 2.0f) / content.height);
        }
        cover->setColor(Color3B(53, 52, 52));
        cover->setAnchorPoint(Vec2::ZERO);
        cover->setPosition(Vec2::ZERO);
        addChild(cover, 10, TAG_DARK_COVER);
    } else {
        engine::log("RoomSprite::createHibernateRoom: no \"1px.png\"; the dark room has no cover");
    }
    lamp->setPosition(getCenterRoomPoint());
    addChild(lamp, 11);
    engine::Sprite* full = engine::Sprite::createWithSpriteFrameName("pin_full.png");
    engine::ProgressTimer* gauge = full ? engine::ProgressTimer::create(full) : nullptr;
    if (gauge) {
        gauge->setType(engine::ProgressTimer::Type::BAR);
        gauge->setMidpoint(Vec2::ZERO);
        // Only the height changes with the percentage and the midpoint lies at the bottom, so the
        // gauge fills upwards. It starts at 10 percent and the lighting effect takes it to 100.
        gauge->setBarChangeRate(Vec2(0.0f, 1.0f));
        gauge->setPercentage(10.0f);
        gauge->setAnchorPoint(Vec2(0.5f, 0.5f));
        gauge->setPosition(GameUtils::getCenterOfNode(lamp));
        lamp->addChild(gauge, 0, TAG_BATTERY_GAUGE);
        gauge->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::FadeTo::create(1.0f, 150), engine::FadeTo::create(1.0f, 255),
                                     engine::DelayTime::create(1.0f))));
    } else {
        engine::log("RoomSprite::createHibernateRoom: no \"pin_full.png\"; the lamp has no gauge");
    }
    refreshCells();
    // A dark room does not spread fire; lighting it starts the count again.
    if (_isFiringRoom) unschedule(kFireSpreadKey);
}

void RoomSprite::addLadder(ObjectSprite* ladder) {
    // The newest ladder becomes the active one at once. In a rectangular turning room this is
    // provisional, since addItem ends by choosing the active ladder again from the turns of all
    // the items.
    _activeLadder = ladder;
    const Size& unit = CommonConstant::UNIT_SIZE;
    if (isSquareRotateRoom()) {
        ladder->setPosition(getCenterRoomPoint());
    } else {
        // The position is still in map points here; cell and local place are both derived from it
        // before the ladder is moved.
        const Vec2 p = ladder->getPosition();
        const Size cells = _roomInfo->getRoomSize();
        const int w = static_cast<int>(cells.width);
        const int h = static_cast<int>(cells.height);
        const int c = static_cast<int>(std::floor(p.x / unit.width)) - _roomInfo->getColumnId();
        const int r = static_cast<int>(std::floor(p.y / unit.height)) - _roomInfo->getRowId();
        const std::vector<CELL_TYPE> layout = _roomInfo->getListOriginalCellProperties();
        const float s = 20.0f * CommonConstant::scaleFactor;
        const float angle = ladder->getInitRotateAngle();
        const bool isLong = ladder->isLongLadder();
        // Where the level put it, in the room's points: kept when no opening tells a better place.
        Vec2 local = p - getPosition();
        // The bounds are checked before cellAt is called, because that function does not notice a
        // column outside the row.
        if (c < 0 || r < 0 || c >= w || r >= h) {
            engine::log("RoomSprite::addLadder: the ladder at (%.1f, %.1f) lies in no cell of the room", p.x,
                        p.y);
        } else if (angle == 0.0f) {
            // An upright ladder looks for holes at the two ends of its own column. Its place is
            // the middle of its cell, or of the whole height if it is long, shifted by s towards a
            // single opening. With a unit of 100 and s = 20, cell (1, 1) below a ceiling hole
            // gives (150, 170).
            const bool top = cellAt(layout, w, c, h - 1) == CELL_TYPE::HOLE;
            const bool bottom = cellAt(layout, w, c, 0) == CELL_TYPE::HOLE;
            const float x = (static_cast<float>(c) + 0.5f) * unit.width;
            const float y0 =
                (isLong ? static_cast<float>(h) / 2.0f : static_cast<float>(r) + 0.5f) * unit.height;
            if (top && bottom) {
                local = Vec2(x, y0);
                // A short ladder that leads both ways is usable upside down as well.
                // getItemStateOpacity reads this mark and accepts half turns for it, not just full
                // ones.
                if (!isLong) ladder->setIsShortLadderTwoDirects(true);
            } else if (top) {
                local = Vec2(x, y0 + s);
            } else if (bottom) {
                local = Vec2(x, y0 - s);
            }
        } else if (angle == 90.0f) {
            // A lying ladder follows the same scheme turned by a quarter: it looks for doors at
            // the two ends of its row and shifts along x.
            const bool left = cellAt(layout, w, 0, r) == CELL_TYPE::DOOR;
            const bool right = cellAt(layout, w, w - 1, r) == CELL_TYPE::DOOR;
            const float y = (static_cast<float>(r) + 0.5f) * unit.height;
            const float x0 =
                (isLong ? static_cast<float>(w) / 2.0f : static_cast<float>(c) + 0.5f) * unit.width;
            if (left && right) {
                local = Vec2(x0, y);
                if (!isLong) ladder->setIsShortLadderTwoDirects(true);
            } else if (left) {
                local = Vec2(x0 - s, y);
                if (_roomInfo->getRoomState() == 3) ladder->setRotation(-90.0f);
            } else if (right) {
                local = Vec2(x0 + s, y);
            }
        }
        ladder->setPosition(local);
    }
    // In this state the room's ladder cannot be climbed, the same rule setRotateAngle applies when
    // such a room is turned to an odd quarter.
    if (_roomInfo->isRotateLineRoom() && _roomInfo->getRoomState() == 1) _activeLadder = nullptr;
    ladder->setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(ladder);
}

// Scales the staircase so that its longer side spans three cells, then sets it against the side of
// the room its turn and mirroring call for. The new scale replaces the old one but is worked out
// from the current box, so the staircase is expected to arrive at scale 1.
void RoomSprite::addStair(ObjectSprite* stairs) {
    const Rect before = stairs->getBoundingBox();
    const float longer = std::max(before.size.width, before.size.height);
    const Size& unit = CommonConstant::UNIT_SIZE;
    if (longer > 0.0f) {
        // With a unit of 100, a picture 600 x 200 gets the factor 0.5 and becomes 300 x 100.
        stairs->setScale(3.0f * unit.width / longer);
    } else {
        engine::log("RoomSprite::addStair: the staircase has no size; it keeps its scale");
    }
    // The box has to be read again after scaling, since the places below depend on the scaled
    // width and height.
    const Rect after = stairs->getBoundingBox();
    const float w = after.size.width;
    const float h = after.size.height;
    const Rect room = getBoundingBox();
    const float W = room.size.width;
    const float H = room.size.height;
    const float angle = stairs->getInitRotateAngle();
    const bool mirrored = stairs->isLeft();
    if (w > W + 0.5f || h > H + 0.5f) {
        engine::log("RoomSprite::addStair: a staircase of %.1f x %.1f does not fit the room", w, h);
    }
    if (angle == 0.0f) {
        // The height before scaling: the art is drawn one staircase high at every scale.
        stairs->setPosition(mirrored ? w / 2.0f : W - w / 2.0f, before.size.height / 2.0f);
    } else if (angle == 90.0f) {
        stairs->setPosition(w / 2.0f, mirrored ? H - h / 2.0f : h / 2.0f);
    } else if (angle == 270.0f) {
        stairs->setPosition(W - w / 2.0f, mirrored ? h / 2.0f : H - h / 2.0f);
    } else {
        // For other turns the staircase keeps the level's place, converted from map points to the
        // room's points.
        stairs->setPosition(stairs->getPosition() - getPosition());
    }
    addChild(stairs);
    // This has to follow addChild: only staircases that are children of the room give points to
    // walk on.
    updateListStairPos();
}

void RoomSprite::transparrentAllLadders() {
    if (isSquareRotateRoom()) return;  // their ladder is never shown
    // Only the opacity changes here. _activeLadder stays as it is, and playTurnOnTheLightEffect
    // later fades each ladder back to the opacity its turn calls for.
    for (ObjectSprite* item : _listItems) {
        if (item->isLadder()) item->setOpacity(0);
    }
}

void RoomSprite::playHiddenAxe(ObjectSprite* axe) {
    if (!axe || !_listItems.contains(axe)) return;
    // The list and the parent may hold the only references, so the axe is retained until both have
    // let go of it.
    axe->retain();
    forgetItem(axe);
    axe->removeFromParent();
    axe->release();
}

ObjectSprite* RoomSprite::checkCollisionWithAxe(const RunningSprite* character) const {
    if (!character) return nullptr;
    const Rect collision = character->getCollisionRect();
    for (ObjectSprite* item : _listItems) {
        if (!item->isAxe()) continue;
        // An item's box is in the room's points while the character's is in the map's, so the
        // room's position is added before the two are compared. With several hits the first axe in
        // the list is returned.
        Rect box = item->getBoundingBox();
        box.origin = box.origin + getPosition();
        if (box.intersectsRect(collision)) return item;
    }
    return nullptr;
}

// Called at the end of an item's own fade, while that item's action is still running. The extra
// reference keeps the node alive until the list and the parent have both dropped it. A node that
// is no listed item is simply removed.
void RoomSprite::removeFromParrentWhenFinish(Node* node) {
    if (!node) return;
    node->retain();
    if (auto* item = dynamic_cast<ObjectSprite*>(node)) {
        if (_listItems.contains(item)) forgetItem(item);
    }
    node->removeFromParent();
    node->release();
}

// ---- fire ---------------------------------------------------------------------------------------

void RoomSprite::scheduleFireSpread() {
    // The countdown runs once for FIRING_TIME. It is started when a lit room catches fire and
    // again when a burning dark room is lit.
    scheduleOnce([this](float dt) { startFireToNextRoom(dt); }, CommonConstant::FIRING_TIME, kFireSpreadKey);
}

void RoomSprite::setIsFire(bool isFire) {
    // A room that already burns is left alone, so a second fire reaching it neither restarts the
    // countdown nor adds another flame.
    if (_isFiringRoom == isFire) return;
    _isFiringRoom = isFire;
    if (!isFire) {
        // Putting the fire out must also cancel the countdown, or it could fire later during a new
        // blaze. The second flame is a child of the first and goes with it.
        unschedule(kFireSpreadKey);
        if (_fireSprite) {
            _fireSprite->removeFromParent();
            _fireSprite = nullptr;
        }
        return;
    }
    // Fire spreads into rooms whose level had its flames elsewhere: make sure the frames are there.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kFlameAtlas);
    const Size& unit = CommonConstant::UNIT_SIZE;
    auto makeFlame = []() -> engine::Sprite* {
        engine::Sprite* flame = engine::Sprite::createWithSpriteFrameName("fire_0.png");
        if (!flame) return nullptr;
        if (engine::Animation* animation = GameUtils::CreateAnimationWithFrame("fire_", 10, 0.2f))
            flame->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
        flame->setAnchorPoint(Vec2(0.5f, 0.0f));
        return flame;
    };
    engine::Sprite* flame = makeFlame();
    const float width = flame ? flame->getContentSize().width : 0.0f;
    if (width <= 0.0f) {
        engine::log("RoomSprite::setIsFire: no flame picture \"fire_0.png\"; the room burns unseen");
    } else {
        // The flame spans the floor of the left 3 x 3 part.
        const float scale = 3.0f * unit.width / width;
        flame->setScale(scale);
        flame->setPosition(1.5f * unit.width, 0.0f);
        if (getCellSize().width > 3.0f) {
            // The second flame stands over the right 3 x 3 part; as a child it takes the first
            // flame's scale, so its place is given in the first flame's unscaled points.
            if (engine::Sprite* second = makeFlame()) {
                // With a unit of 100 and a flame 150 wide, the scale is 2 and x is 450 / 2 = 225.
                // The first flame's left edge lies at 150 - 150 = 0 in the room, so the second
                // stands at 225 * 2 = 450, the middle of the right half.
                second->setPosition(4.5f * unit.width / scale, 0.0f);
                flame->addChild(second);
            }
        }
        _fireSprite = flame;
        addChild(_fireSprite, 1);
    }
    if (!_isHibernateRoom) scheduleFireSpread();
}

void RoomSprite::startFireToNextRoom(float /*dt*/) {
    if (!_isFiringRoom) return;
    if (_isHibernateRoom) {
        engine::log("RoomSprite::startFireToNextRoom: a dark room keeps its fire until it is lit");
        return;
    }
    // The host is asked while this room still burns; only then does the fire here go out. So a
    // fire visits a room for one countdown and moves on, even if no host or no neighbour takes it.
    if (RoomHost* host = getHost()) host->checkFireToNextRoom(this);
    setIsFire(false);
}

// ---- effects ------------------------------------------------------------------------------------

void RoomSprite::playTurnOnTheLightEffect() {
    // Cleared at the start and not after the fade, so the rules treat the room as lit from this
    // moment; refreshCells below passes that on to the host.
    setHibernate(false);
    // Iterate over a copy: a lamp leaves the list when its fade ends, never during this loop, but
    // the list must not be walked while anything could change it.
    const engine::Vector<ObjectSprite*> items = _listItems;
    for (ObjectSprite* item : items) {
        if (item->isHibernateLight()) {
            if (Node* gauge = item->getChildByTag(TAG_BATTERY_GAUGE)) {
                gauge->stopAllActions();
                gauge->setOpacity(255);
                // The gauge fills in 0.4 seconds and everything else waits that long. Then the
                // sound plays while lamp, gauge and cover fade for 0.2 seconds, and the lamp
                // leaves the room after 0.6.
                gauge->runAction(engine::Sequence::create(engine::ProgressTo::create(0.4f, 100.0f),
                                                          engine::FadeOut::create(0.2f)));
            }
            item->stopAllActions();
            item->runAction(engine::Sequence::create(
                engine::DelayTime::create(0.4f),
                engine::CallFunc::create([this] { playTurnOnTheLightSound(); }),
                engine::FadeOut::create(0.2f),
                engine::CallFunc::create([this, item] { removeFromParrentWhenFinish(item); })));
        } else if (item->isLadder() && !isSquareRotateRoom()) {
            // The target is the opacity for the ladder's present turn, so one that cannot be used
            // in a rectangular room comes back dimmed and not fully visible.
            item->runAction(engine::Sequence::create(
                engine::DelayTime::create(0.4f), engine::FadeTo::create(0.2f, getItemStateOpacity(item))));
        }
    }
    if (Node* cover = getChildByTag(TAG_DARK_COVER)) {
        cover->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.4f), engine::FadeOut::create(0.2f), engine::RemoveSelf::create()));
    }
    refreshCells();
    // The countdown starts from its full length here, however long the room had burned before it
    // went dark.
    if (_isFiringRoom) scheduleFireSpread();
}

void RoomSprite::playSwitchOnEffect() {
    // The flag drops at once although the switch takes a second to fade. The switch stays in the
    // list, only invisible, so the list can be walked directly here.
    _isSwitchRoom = false;
    for (ObjectSprite* item : _listItems) {
        if (!item->isSwitch()) continue;
        item->stopAllActions();
        item->runAction(engine::FadeOut::create(1.0f));
    }
}

void RoomSprite::playActiveTeleportEffect() {
    _isTeleportRoom = false;
    // A copy is walked because the pads leave the list when their fade ends.
    const engine::Vector<ObjectSprite*> items = _listItems;
    for (ObjectSprite* pad : items) {
        if (!pad->isTeleport()) continue;
        // The pad's own blink would fight the fade-out.
        pad->stopAllActions();
        // The five turns would take 25 seconds, but the fade branch ends after 0.1 + 0.5 + 0.5 =
        // 1.1 seconds and removes the pad, so the pad spins for as long as it can be seen.
        pad->runAction(engine::Spawn::create(
            engine::Repeat::create(engine::RotateBy::create(5.0f, 360.0f), 5),
            engine::Sequence::create(
                engine::FadeIn::create(0.1f), engine::DelayTime::create(0.5f), engine::FadeOut::create(0.5f),
                engine::CallFunc::create([this, pad] { removeFromParrentWhenFinish(pad); }))));
    }
}

void RoomSprite::playTurnOnTheLightSound() {
    SoundService::playGameEffect(CommonConstant::SOUND_LIGHT_ON);
}

// ---- drawing ------------------------------------------------------------------------------------

void RoomSprite::buildGeometry() {
    // Fixed rooms are made of rectangles, turning rooms of a rounded outline with door squares and
    // a shaded path, all in the room's points as the room stands unturned. The turn references are
    // not touched here, so initWithRoomInfo takes them afterwards.
    const Size& unit = CommonConstant::UNIT_SIZE;
    const Size cells = _roomInfo->getRoomSize();
    const int w = static_cast<int>(cells.width);
    const int h = static_cast<int>(cells.height);
    _listUnitSquares.clear();
    _drawnUnitSquares.clear();
    _listRoundedPoints.clear();
    _listDoorQuads.clear();
    _listWayPoints.clear();
    if (!isRotateRoom()) {
        buildUnitSquares(_roomInfo->getListCellProperties(), w, h);
    } else {
        const std::vector<CELL_TYPE> drawLayout = _roomInfo->getListCellDrawProperties();
        buildRoundedOutline(drawLayout, w, h);
        for (int r = 0; r < h; ++r) {
            for (int c = 0; c < w; ++c) {
                const CELL_TYPE cell = cellAt(drawLayout, w, c, r);
                if (cell != CELL_TYPE::DOOR && cell != CELL_TYPE::HOLE) continue;
                const float x = static_cast<float>(c) * unit.width;
                const float y = static_cast<float>(r) * unit.height;
                // Each opening is covered by a full cell, which reaches through the wall gap the
                // outline leaves at the edge and so opens the door.
                _listDoorQuads.push_back({Vec2(x, y), Vec2(x + unit.width, y),
                                          Vec2(x + unit.width, y + unit.height), Vec2(x, y + unit.height)});
            }
        }
        const float uw = unit.width;
        const float uh = unit.height;
        if (_roomInfo->isRotateLineRoom()) {
            _listWayPoints = {Vec2(uw, 0), Vec2(2 * uw, 0), Vec2(2 * uw, 3 * uh), Vec2(uw, 3 * uh)};
        } else if (_roomInfo->isRotate90Room()) {
            // An L from the floor of the middle column to the right edge of the middle row. Its
            // first point is the centre of the bend, from which each other corner can be reached
            // in a straight line inside the shape, so a fan drawn from it covers just the L.
            _listWayPoints = {Vec2(1.5f * uw, 1.5f * uh), Vec2(uw, 0),      Vec2(2 * uw, 0),
                              Vec2(2 * uw, uh),           Vec2(3 * uw, uh), Vec2(3 * uw, 2 * uh),
                              Vec2(uw, 2 * uh),           Vec2(uw, 0)};
        }
    }
    markShapesDirty();
}

// Lays rectangles over the border cells and one over the middle, each pulled in by a tenth of a
// unit where it meets a closed wall. Where the layout has an opening the rectangle runs out to the
// edge instead. With a unit of 100, a closed left cell fills x from 10 to 100 and one with a door
// from 0 to 100.
void RoomSprite::buildUnitSquares(const std::vector<CELL_TYPE>& L, int w, int h) {
    const Size& unit = CommonConstant::UNIT_SIZE;
    const float tx = 0.1f * unit.width;
    const float ty = 0.1f * unit.height;
    const float uw = unit.width;
    const float uh = unit.height;
    auto rowY0 = [&](int r) { return r == 0 ? ty : static_cast<float>(r) * uh; };
    auto rowY1 = [&](int r) {
        return r == h - 1 ? static_cast<float>(r + 1) * uh - ty : static_cast<float>(r + 1) * uh;
    };
    auto colX0 = [&](int c) { return c == 0 ? tx : static_cast<float>(c) * uw; };
    auto colX1 = [&](int c) {
        return c == w - 1 ? static_cast<float>(c + 1) * uw - tx : static_cast<float>(c + 1) * uw;
    };
    const float W = static_cast<float>(w) * uw;
    const float H = static_cast<float>(h) * uh;
    // Left column, bottom to top: a door lets the fill reach the left edge.
    for (int r = 0; r < h; ++r)
        _listUnitSquares.push_back(
            square(cellAt(L, w, 0, r) == CELL_TYPE::DOOR ? 0.0f : tx, rowY0(r), uw, rowY1(r)));
    // Top row, left to right: a hole in the ceiling lets it reach the top.
    for (int c = 0; c < w; ++c) {
        const bool hole = c > 0 && cellAt(L, w, c, h - 1) == CELL_TYPE::HOLE;
        // The corner cells come up in both a row and a column. A 3 x 3 room gives 3 + 3 + 3 + 3 +
        // 1 = 13 rectangles, of which 9 are drawn when it has no doors or holes.
        _listUnitSquares.push_back(
            square(colX0(c), static_cast<float>(h - 1) * uh, colX1(c), hole ? H : H - ty));
    }
    // Right column, top to bottom.
    for (int r = h - 1; r >= 0; --r)
        _listUnitSquares.push_back(square(static_cast<float>(w - 1) * uw, rowY0(r),
                                          cellAt(L, w, w - 1, r) == CELL_TYPE::DOOR ? W : W - tx, rowY1(r)));
    // Bottom row, right to left: a hole in the floor lets it reach the bottom.
    for (int c = w - 1; c >= 0; --c)
        _listUnitSquares.push_back(
            square(colX0(c), cellAt(L, w, c, 0) == CELL_TYPE::HOLE ? 0.0f : ty, colX1(c), uh));
    // The middle.
    _listUnitSquares.push_back(
        square(uw, uh, static_cast<float>(w - 1) * uw, static_cast<float>(h - 1) * uh));
    // A rectangle inside an earlier one adds nothing, except a darker corner on a translucent copy.
    for (size_t i = 0; i < _listUnitSquares.size(); ++i) {
        bool covered = false;
        for (size_t j = 0; j < i && !covered; ++j)
            covered = isInside(_listUnitSquares[i], _listUnitSquares[j]);
        // Indices are stored and not rectangles, so _listUnitSquares stays complete. onDraw
        // follows the indices, which means both lists must be replaced together.
        if (!covered) _drawnUnitSquares.push_back(i);
    }
}

// Walks the border clockwise from the lower left. A corner is shared between two edges: the edge
// that arrives adds the arc except its last point, and the next edge begins with that point. All
// points lie a wall gap inside the box.
void RoomSprite::buildRoundedOutline(const std::vector<CELL_TYPE>& D, int w, int h) {
    const Size& unit = CommonConstant::UNIT_SIZE;
    const float tx = 0.1f * unit.width;
    const float ty = 0.1f * unit.height;
    const float uw = unit.width;
    const float uh = unit.height;
    const float rx = uw / 2.0f;
    const float ry = uh / 2.0f;
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    auto corner = [&](int c, int r) { return cellAt(D, w, c, r) == CELL_TYPE::CORNER; };
    std::vector<Vec2>& points = _listRoundedPoints;
    // Left edge, bottom to top.
    for (int r = 0; r < h; ++r) {
        if (corner(0, r)) {
            if (r == 0) {
                points.emplace_back(tx, ty + 0.5f * uh);
            } else if (r == h - 1) {
                // With a unit of 100, a 3 x 3 room has this centre at (60, 240). The arc climbs
                // from (10, 240) towards (60, 290), which the top edge adds as its first point.
                const Vec2 centre(tx + rx, (fh - 0.5f) * uh - ty);
                points.emplace_back(tx, centre.y);
                appendArc(points, centre, rx, ry, 180, 93);
            }
        } else {
            points.emplace_back(tx, static_cast<float>(r) * uh);
        }
    }
    // Top edge, left to right.
    const float yt = fh * uh - ty;
    for (int c = 0; c < w; ++c) {
        if (corner(c, h - 1)) {
            if (c == 0) {
                points.emplace_back(tx + 0.5f * uw, yt);
            } else if (c == w - 1) {
                const Vec2 lead((fw - 0.5f) * uw - tx, yt);
                points.push_back(lead);
                appendArc(points, Vec2(lead.x, yt - ry), rx, ry, 90, 3);
            }
        } else {
            points.emplace_back((static_cast<float>(c) + 0.5f) * uw, yt);
        }
    }
    // Right edge, top to bottom.
    const float xr = fw * uw - tx;
    for (int r = h - 1; r >= 0; --r) {
        if (corner(w - 1, r)) {
            if (r == h - 1) {
                points.emplace_back(xr, (fh - 0.5f) * uh - ty);
            } else if (r == 0) {
                points.emplace_back(xr, ty + 0.5f * uh);
                // The arc counts down from 360 and not from 0 so that the same descending loop can
                // carry it to 273; the bottom edge adds the point at 270.
                appendArc(points, Vec2(xr - rx, ty + ry), rx, ry, 360, 273);
            }
        } else if (r == 0) {
            points.emplace_back(xr, ty);
        } else if (r == h - 1) {
            points.emplace_back(xr, fh * uh - ty);
        }
    }
    // Bottom edge, right to left.
    for (int c = w - 1; c >= 0; --c) {
        if (corner(c, 0)) {
            if (c == w - 1) {
                points.emplace_back((fw - 0.5f) * uw - tx, ty);
            } else if (c == 0) {
                points.emplace_back(tx + rx, ty);
                // The last arc stops at 183 because its end at 180 is the very first point of the
                // list, added by the left edge.
                appendArc(points, Vec2(tx + rx, ty + ry), rx, ry, 270, 183);
            }
        } else if (c == w - 1) {
            points.emplace_back(xr, ty);
        } else if (c == 0) {
            points.emplace_back(tx, ty);
        }
    }
    points.emplace_back(fw * uw / 2.0f, fh * uh / 2.0f);
}

void RoomSprite::buildThornTriangles() {
    const Size& unit = CommonConstant::UNIT_SIZE;
    // Three spikes a cell, counted in cells: dividing the floor's width by a third of a unit in
    // floats can fall just short of a whole number and lose the last spike.
    const int n = 3 * static_cast<int>(getCellSize().width);
    const float b = unit.width / 3.0f;
    _listThornPoints.clear();
    for (int i = 0; i < n; ++i) {
        const float x = static_cast<float>(i) * b;
        _listThornPoints.emplace_back(x, 0.0f);
        _listThornPoints.emplace_back(x + 0.5f * b, 0.3f * unit.height);
        _listThornPoints.emplace_back(static_cast<float>(i + 1) * b, 0.0f);
    }
    // The reference is replaced along with the list. Otherwise the next turn would rebuild the
    // spikes from the old reference and lose these.
    _refThornPoints = _listThornPoints;
    markShapesDirty();
}

void RoomSprite::setRoomState(ROOM_STATE state) {
    // Setting the state the room already has does nothing, so a colour from setCustomRoomColor
    // stays until the state really changes.
    if (state == _roomState) return;
    const int value = static_cast<int>(state);
    if (value < 0 || value > static_cast<int>(ROOM_STATE::ORANGE)) {
        engine::log("RoomSprite::setRoomState: unknown state %d", value);
        return;
    }
    _roomState = state;
    // The fill is mixed from the room's own colour each time and not from the last fill, so
    // repeated changes do not build up.
    _fillColor = getRoomStateFillColor(state, _roomInfo->getRoomColor());
    setAllItemsColor(getRoomStateItemTint(state));
}

void RoomSprite::setAllItemsColor(const Color3B& tint) {
    for (ObjectSprite* item : _listItems)
        item->setColor(tint);
    // A copy made by getCloneRoom has its pictures in this list and none in _listItems, so both
    // are walked to let one method serve rooms and copies.
    for (Node* clone : _listCloneItems)
        clone->setColor(tint);
}

void RoomSprite::setCustomRoomColor(const Color4F& color) {
    _fillColor = color;
}

void RoomSprite::setRoomColor(const Color3B& tint) {
    // This tints the room's children, dark cover and flames included, and leaves the drawn fill as
    // it is. setAllItemsColor by contrast reaches the items only.
    for (Node* child : getChildren())
        child->setColor(tint);
}

RoomSprite::DrawFrame RoomSprite::getDrawFrame() const {
    // The lists are copied once and then shared by each frame until the shapes are marked dirty.
    // Colour and opacity are read anew each time, so a fade costs no copying.
    if (!_shapes) {
        auto shapes = std::make_shared<DrawShapes>();
        shapes->unitSquares = _listUnitSquares;
        shapes->drawnUnitSquares = _drawnUnitSquares;
        shapes->roundedPoints = _listRoundedPoints;
        shapes->doorQuads = _listDoorQuads;
        shapes->wayPoints = _listWayPoints;
        shapes->thornPoints = _listThornPoints;
        shapes->stairPoints = _listStairPoints;
        _shapes = shapes;
    }
    DrawFrame frame;
    frame.shapes = _shapes;
    frame.fillColor = _fillColor;
    frame.opacity = static_cast<float>(getDisplayedOpacity()) / 255.0f;
    // A copy has no thorn of its own and answers with the opacity noted when it was made.
    const uint8_t thornOpacity = _thorn ? _thorn->getOpacity() : _copiedThornOpacity;
    frame.thornAlpha = thornOpacity == 255 ? 1.0f : kDimmedThornAlpha;
    frame.showStairLines = CommonConstant::isShowDebugInfo && _listStairPoints.size() >= 2;
    return frame;
}

// Works from the frame alone and touches no room, so a queued command still draws what was
// captured if the room changes before the renderer gets to it. The fill goes first, with the path
// and the spikes over it.
void RoomSprite::onDraw(const DrawFrame& frame) {
    if (!frame.shapes) return;
    const DrawShapes& shapes = *frame.shapes;
    const Color4F fill = faded(frame.fillColor, frame.opacity);
    for (size_t index : shapes.drawnUnitSquares) {
        const UNIT_SQUARE& s = shapes.unitSquares[index];
        engine::DrawPrimitives::drawSolidRect(Vec2(s.origin[0], s.origin[1]),
                                              Vec2(s.destination[0], s.destination[1]), fill);
    }
    if (!shapes.roundedPoints.empty())
        engine::DrawPrimitives::drawSolidPoly(shapes.roundedPoints.data(),
                                              static_cast<unsigned int>(shapes.roundedPoints.size()), fill);
    for (const std::vector<Vec2>& quad : shapes.doorQuads)
        engine::DrawPrimitives::drawSolidPoly(quad.data(), static_cast<unsigned int>(quad.size()), fill);
    if (!shapes.wayPoints.empty())
        engine::DrawPrimitives::drawSolidPoly(shapes.wayPoints.data(),
                                              static_cast<unsigned int>(shapes.wayPoints.size()),
                                              Color4F(0.0f, 0.0f, 0.0f, 0.23f * frame.opacity));
    const Color4F spike(0.0f, 0.0f, 0.0f, frame.thornAlpha * frame.opacity);
    // Adding 2 to the index, and not taking 2 from the size, keeps the unsigned comparison right
    // for an empty list.
    for (size_t i = 0; i + 2 < shapes.thornPoints.size(); i += 3)
        engine::DrawPrimitives::drawSolidPoly(&shapes.thornPoints[i], 3, spike);
    if (frame.showStairLines) {
        // Colour and line width are shared drawing settings, so they are saved and put back for
        // whatever is drawn next.
        const engine::Color4B before = engine::DrawPrimitives::getDrawColor();
        const float width = engine::DrawPrimitives::getLineWidth();
        engine::DrawPrimitives::setDrawColor4B(255, 0, 0, 255);
        engine::DrawPrimitives::setLineWidth(1.0f);
        engine::DrawPrimitives::drawPoly(shapes.stairPoints.data(),
                                         static_cast<unsigned int>(shapes.stairPoints.size()), false);
        engine::DrawPrimitives::setDrawColor4B(before.r, before.g, before.b, before.a);
        engine::DrawPrimitives::setLineWidth(width);
    }
}

void RoomSprite::draw(engine::Renderer* renderer, const engine::AffineTransform& transform, uint32_t flags) {
    // Headless, nothing would see the polygons: a frame of play then costs the rules alone.
    if (!renderer || renderer->discardsDrawing()) return;
    DrawNode::draw(renderer, transform, flags);
    renderer->addCustomCommand([frame = getDrawFrame()] { onDraw(frame); }, transform, _globalZOrder);
}

RoomSprite* RoomSprite::getCloneRoom() {
    // create builds the shapes as they are before a turn, so the lists that turn are overwritten
    // below with the present ones. The copy uses the same RoomInfo, so changing the info through
    // either one affects both.
    RoomSprite* copy = RoomSprite::create(_roomInfo);
    if (!copy) return nullptr;
    copy->setPosition(getPosition());
    copy->_fillColor = _fillColor;
    copy->_rotateAngle = _rotateAngle;
    copy->_baseAngle = _baseAngle;
    copy->_turnedAngle = _turnedAngle;
    copy->_listRoundedPoints = _listRoundedPoints;
    copy->_listDoorQuads = _listDoorQuads;
    copy->_listWayPoints = _listWayPoints;
    copy->_listThornPoints = _listThornPoints;
    copy->_listStairPoints = _listStairPoints;
    copy->_copiedThornOpacity = _thorn ? _thorn->getOpacity() : 255;
    copy->_referencePivot = _referencePivot;
    // This needs the copied lists and _turnedAngle in place; a reference taken earlier would hold
    // the unturned shapes, and a turn of the copy would start from there.
    copy->retakeTurnReference();
    copy->markShapesDirty();
    // Only what the room shows: an item kept but never shown has no place in the room to copy.
    for (ObjectSprite* item : _listItems) {
        if (!isItemShown(item)) continue;
        ObjectSprite* clone = item->getCloneObject();
        if (!clone) continue;
        clone->setScale(item->getScaleX(), item->getScaleY());
        copy->addChild(clone, item->getLocalZOrder());
        // The pictures go into _listCloneItems and not through addItem, so the copy shows ladders
        // and lamps but takes no part in the rules they stand for.
        copy->_listCloneItems.pushBack(clone);
    }
    return copy;
}

// ---- turning ------------------------------------------------------------------------------------

void RoomSprite::retakeTurnReference() {
    // Makes the present places the zero point for the turns that follow. setRotateAngle always
    // computes from these and not from the last result, so rounding errors do not add up over a
    // long drag.
    _referenceAngle = _turnedAngle;
    _refRoundedPoints = _listRoundedPoints;
    _refDoorQuads = _listDoorQuads;
    _refWayPoints = _listWayPoints;
    _refThornPoints = _listThornPoints;
    for (ObjectSprite* item : _listItems)
        _itemReferences[item] = ItemReference{item->getPosition(), item->getRotation()};
}

uint8_t RoomSprite::getItemStateOpacity(const ObjectSprite* item) const {
    if (!isRectangularRotateRoom() || !item) return 255;
    // The rounding lets a turn that went through the sine and cosine steps still match. At 180 a
    // long or two-way ladder gets 255 and a one-way ladder 100. Rooms that are not rectangular
    // turning rooms answer 255 for all turns.
    const float r = GameUtils::roundf(item->getRotation());
    if (item->isLongLadder() || item->isShortLadderTwoDirects())
        return isMultipleOf(r, 180.0f) ? 255 : kOutOfUseOpacity;
    return isMultipleOf(r, 360.0f) ? 255 : kOutOfUseOpacity;
}

void RoomSprite::setRotateAngle(float angle) {
    setRotateAngle(angle, _roomInfo->getPivotPosition(), Vec2::ZERO);
}

void RoomSprite::setRotateAngle(float angle, const Vec2& pivot, const Vec2& offset) {
    if (!isRotateRoom()) return;  // fixed rooms never turn
    // This pivot value leaves the room as it is, with nothing turned and nothing logged.
    if (pivot == Vec2(-1.0f, -1.0f)) return;
    if (!std::isfinite(angle)) {
        engine::log("RoomSprite::setRotateAngle: the angle is no number; the room keeps %f", _rotateAngle);
        return;
    }
    // The angle given is absolute, and only its difference from the current one is added to
    // _turnedAngle. That sum is not wrapped, so _rotateAngle can be folded below without the
    // shapes jumping.
    const float d = angle - _rotateAngle;
    // A reference belongs to one pivot. When the pivot changes, the present shapes become the new
    // reference before the difference is added, so what was turned about the old pivot is kept.
    if (!(pivot == _referencePivot)) {
        retakeTurnReference();
        _referencePivot = pivot;
    }
    _turnedAngle += d;
    const float turned = _turnedAngle - _referenceAngle;
    const float rho = turned * kRadiansPerDegree;
    const float cs = std::cos(rho);
    const float sn = std::sin(rho);
    auto turn = [&](const Vec2& p) {
        const Vec2 v = p - pivot;
        // Positive angles turn counter-clockwise, and the offset is taken away after the turn.
        // About a pivot at (150, 150), a turn of 90 brings (250, 150) to (150, 250).
        return Vec2(pivot.x + v.x * cs - v.y * sn - offset.x, pivot.y + v.x * sn + v.y * cs - offset.y);
    };
    auto turnAll = [&](const std::vector<Vec2>& from, std::vector<Vec2>& to) {
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i)
            to[i] = turn(from[i]);
    };
    turnAll(_refRoundedPoints, _listRoundedPoints);
    turnAll(_refWayPoints, _listWayPoints);
    turnAll(_refThornPoints, _listThornPoints);
    _listDoorQuads.resize(_refDoorQuads.size());
    for (size_t i = 0; i < _refDoorQuads.size(); ++i)
        turnAll(_refDoorQuads[i], _listDoorQuads[i]);

    // Values within one full turn are kept with their sign, others are folded: 370 becomes 10.
    _rotateAngle = (angle >= -360.0f && angle <= 360.0f) ? angle : std::fmod(angle, 360.0f);
    if (_roomInfo->isRotateLineRoom()) {
        // The half turn is tested first because 180 is a multiple of 90 too. Between quarter turns
        // neither branch runs, so state and ladder stay as they were at the last one.
        if (isMultipleOf(_rotateAngle, 180.0f)) {
            _roomInfo->setRoomStateIndex(0);
            _activeLadder = getLadder();
        } else if (isMultipleOf(_rotateAngle, 90.0f)) {
            _roomInfo->setRoomStateIndex(1);
            _activeLadder = nullptr;
        }
    } else {
        _roomInfo->updateRoomStateByRotateAngle(_rotateAngle);
    }
    const bool keepLadders = _roomInfo->isRotate90Room();
    for (ObjectSprite* item : _listItems) {
        // The ladder of this kind of room stands at its centre and stays upright while the room
        // turns around it.
        if (keepLadders && item->isLadder()) continue;
        auto it = _itemReferences.find(item);
        if (it == _itemReferences.end()) continue;
        item->setPosition(turn(it->second.position));
        // A node's rotation counts the other way round from the angle used for the points, so the
        // turn is subtracted to keep items fixed to the walls.
        item->setRotation(it->second.rotation - turned);
    }
    // Items are judged by the turn they now have.
    updateObjectItemStateByRotateAngle();
    // The shift is in the shapes now but not in the old reference. Without a new one, the next
    // turn would start from the unshifted places and the room would jump.
    if (!(offset == Vec2::ZERO)) retakeTurnReference();
    markShapesDirty();
}

void RoomSprite::setInitRotateAngle(float angle) {
    if (!isRotateRoom()) {
        engine::log("RoomSprite::setInitRotateAngle: a fixed room does not turn");
        return;
    }
    if (!std::isfinite(angle) || !isMultipleOf(angle, 90.0f)) {
        engine::log("RoomSprite::setInitRotateAngle: %f is no quarter turn; the room stands at 0", angle);
        angle = 0.0f;
    }
    // A level gives 0, 90, 180 or 270; a negative quarter turn is the same place.
    angle = std::fmod(angle, 360.0f);
    // For example -90 becomes 270, so the comparisons with 180 and 270 below cover negative
    // quarter turns as well.
    if (angle < 0.0f) angle += 360.0f;
    _baseAngle = angle;
    const Size& unit = CommonConstant::UNIT_SIZE;
    if (isRectangularRotateRoom()) {
        // The state has to be set before the pivot is read, since the pivot depends on it.
        _roomInfo->setRoomStateIndex(
            RoomInfo::getRoomStateForRotateAngle(_roomInfo->getRoomType(), angle, _roomInfo->getRoomState()));
        _roomInfo->synchronizeRoomState();
        // The pivot of the state it stands in; the offsets keep it on the cells its placement names.
        const Vec2 pivot = _roomInfo->getPivotPosition();
        if (angle == 180.0f) {
            setRotateAngle(180.0f, pivot, Vec2(3.0f * unit.width, 0.0f));
        } else if (angle == 270.0f) {
            setRotateAngle(270.0f, pivot, Vec2(-3.0f * unit.width, 0.0f));
        } else {
            setRotateAngle(angle);
        }
        return;
    }
    setRotateAngle(angle);
    // The ladder is added only after the turn and only if the room has none, so calling this again
    // does not pile up hidden ladders.
    _roomInfo->synchronizeRoomState();
    // Every square turning room has one ladder, at its centre, never shown.
    if (getLadder()) return;
    if (ObjectSprite* ladder = ObjectSprite::create(OBJECT_TYPE::LADDER)) {
        ladder->setVisible(false);
        addItem(ladder);
    }
}

void RoomSprite::updateObjectItemStateByRotateAngle() {
    if (!isRectangularRotateRoom()) return;
    // Only a ladder in use is the active one, whatever order the items came in.
    _activeLadder = nullptr;
    for (ObjectSprite* item : _listItems) {
        const float r = GameUtils::roundf(item->getRotation());
        if (item->isLadder()) {
            const uint8_t opacity = getItemStateOpacity(item);
            // A dark room's ladders stay hidden until it is lit.
            if (!_isHibernateRoom) item->setOpacity(opacity);
            // If several ladders are usable in this turn, the last one in the list becomes the
            // active one; if none is, the room has no active ladder.
            if (opacity == 255) _activeLadder = item;
        } else if (item->isStair() || item->isThorn()) {
            engine::log("objectItem->getRotation() = %f", item->getRotation());
            item->setOpacity(isMultipleOf(r, 360.0f) ? 255 : kOutOfUseOpacity);
        }
    }
    // The stair points depend on which staircases are upright, so they are rebuilt after each
    // change of turn.
    updateListStairPos();
}

void RoomSprite::setListEffectedRoom(const engine::Vector<RoomSprite*>& rooms) {
    // The candidates for being pushed by a rectangular room. setTouchEnd empties the list after
    // such a turn, so it has to be given again for the next.
    _listEffectedRooms = rooms;
}

void RoomSprite::setTouchBegin(const Vec2& p) {
    if (!isRotateRoom()) return;
    // The touch point has to be in the room's own points, because the pivot is. Only the direction
    // from the pivot is remembered; the angle itself changes with the first movement.
    _lastTouchVector = p - _roomInfo->getPivotPosition();
    setIsRoomRotating(true);
}

void RoomSprite::resetMovedRooms() {
    for (RoomSprite* moved : _listMovedRooms) {
        // The base position still names the old place, because rows and columns of pushed rooms
        // are written only when the turn has been completed.
        moved->setPosition(moved->getRoomInfo()->getBasePosition());
        moved->setMoveByRectangularRoom(nullptr);
        moved->setIsRoomRotating(false);
    }
    _listMovedRooms.clear();
    engine::log("reset room post");
    // The room goes back with them: left turned with nothing pushed, it would claim their cells.
    setRotateAngle(_baseAngle);
}

void RoomSprite::setTouchMove(const Vec2& p) {
    if (!isRotateRoom()) return;
    const Vec2 v = p - _roomInfo->getPivotPosition();
    // A finger exactly on the pivot has no direction, so the movement is ignored. If the turn
    // began there, the next movement only sets the direction and turns nothing.
    if (v == Vec2::ZERO) return;
    if (_lastTouchVector == Vec2::ZERO) {
        _lastTouchVector = v;
        return;
    }
    const float delta = v.getAngle(_lastTouchVector);
    float angle = _rotateAngle - delta * kDegreesPerRadian;
    if (isSquareRotateRoom()) {
        setRotateAngle(angle);
        _lastTouchVector = v;
        return;
    }
    // A rectangular room may swing one quarter to either side in a single drag: standing at 90, it
    // stops at 0 and at 180.
    if (angle - _baseAngle > 90.0f) angle = _baseAngle + 90.0f;
    if (angle - _baseAngle < -90.0f) angle = _baseAngle - 90.0f;
    engine::Vector<RoomSprite*> inTheWay = getListRoomWillSwap(delta);
    // The first room alone tells the side, as getListRoomWillSwap gives two rooms or none. When
    // the finger crosses to the other side, the earlier pair has to go home before a new pair is
    // pushed.
    if (!_listMovedRooms.empty() && (inTheWay.empty() || inTheWay.front() != _listMovedRooms.front()))
        resetMovedRooms();
    _listMovedRooms = inTheWay;
    if (_listMovedRooms.empty()) {
        // The finger's direction is taken over even though the room is blocked, so it does not
        // leap to catch up once the way is free.
        _lastTouchVector = v;
        return;
    }
    for (RoomSprite* moved : _listMovedRooms) {
        moved->setIsRoomRotating(true);
        moved->setMoveByRectangularRoom(this);
    }
    setRotateAngle(angle);
    // The share of the quarter turn drives the neighbours: 45 degrees away from the base angle
    // gives 0.5.
    moveInteractEffectRoom(std::min(std::fabs(angle - _baseAngle) / 90.0f, 1.0f));
    _lastTouchVector = v;
}

// Returns both rooms beside the long side the room swings towards, or an empty list if the turn is
// not possible. The side follows from the settled state and the sign of the turn so far, which
// includes the movement not yet applied.
engine::Vector<RoomSprite*> RoomSprite::getListRoomWillSwap(float delta) {
    engine::Vector<RoomSprite*> result;
    if (!isRectangularRotateRoom()) return result;
    const float a = _rotateAngle - delta * kDegreesPerRadian - _baseAngle;
    const bool clockwise = a < 0.0f;
    const int c = _roomInfo->getColumnId();
    const int r = _roomInfo->getRowId();
    // The side the swinging end turns towards, as two lower-left cells (column, row), the one beside
    // the room's lower-left end square first.
    enum Side { BELOW, ABOVE, LEFT, RIGHT };
    static const Side sides[4][2] = {
        {BELOW, ABOVE},  // flat, pivot end left: clockwise, counter-clockwise
        {LEFT, RIGHT},   // hanging, pivot end top
        {ABOVE, BELOW},  // flat, pivot end right
        {RIGHT, LEFT},   // standing, pivot end bottom
    };
    const int settled = _roomInfo->getOriginalRoomState();
    if (settled < 0 || settled > 3) return result;
    int cells[2][2];
    switch (sides[settled][clockwise ? 0 : 1]) {
        case BELOW:
            // A flat room at column 6, row 6 in state 0, turned clockwise, looks for rooms at (6,
            // 3) and (9, 3). Rows and columns do not change during a drag, so the same two are
            // found at each movement.
            cells[0][0] = c, cells[0][1] = r - 3, cells[1][0] = c + 3, cells[1][1] = r - 3;
            break;
        case ABOVE:
            cells[0][0] = c, cells[0][1] = r + 3, cells[1][0] = c + 3, cells[1][1] = r + 3;
            break;
        case LEFT:
            cells[0][0] = c - 3, cells[0][1] = r, cells[1][0] = c - 3, cells[1][1] = r + 3;
            break;
        case RIGHT:
            cells[0][0] = c + 3, cells[0][1] = r, cells[1][0] = c + 3, cells[1][1] = r + 3;
            break;
    }
    // Only two rooms standing exactly beside the long side are pushed: a room offset by a cell or
    // two would be pushed into the turning room's cells.
    for (const auto& cell : cells) {
        RoomSprite* found = nullptr;
        for (RoomSprite* room : _listEffectedRooms) {
            if (room == this) continue;
            const RoomInfo* info = room->getRoomInfo();
            if (info->getColumnId() == cell[0] && info->getRowId() == cell[1]) {
                found = room;
                break;
            }
        }
        if (!found) return engine::Vector<RoomSprite*>();
        result.pushBack(found);
    }
    // Rooms this one is pushing already are marked as moving and would fail isCanMove below, which
    // would break off the turn halfway. They passed the test when the push began.
    if (result.front()->getMoveByRectangularRoom() == this) return result;
    for (RoomSprite* room : result) {
        if (!room->isSquare3x3Room() || room->isRotateRoom() || room->isRoomContainCharacter() ||
            !room->isCanMove())
            return engine::Vector<RoomSprite*>();
    }
    return result;
}

// Places the two neighbours for the share t of the turn and returns the lower-left cell, as
// (column, row), the room will take. With t = 0 the neighbours are back at their bases, with t = 1
// they have arrived.
Vec2 RoomSprite::moveInteractEffectRoom(float t) {
    const int settled = _roomInfo->getOriginalRoomState();
    if (_listMovedRooms.size() == 2) {
        const bool swingingEndSecond = settled == 0 || settled == 3;
        // The first to move is the room beside the swinging end: it slides into the space that end
        // leaves. The other then slides into the first one's old cells. From state 0 at (6, 6)
        // clockwise, (9, 3) goes to (9, 6), then (6, 3) goes to (9, 3).
        RoomSprite* a = _listMovedRooms.at(swingingEndSecond ? 1 : 0);
        RoomSprite* b = _listMovedRooms.at(swingingEndSecond ? 0 : 1);
        const bool flat = settled == 0 || settled == 2;
        const Vec2 me = getPosition();
        // The targets are read from live positions, which works because each room moves along one
        // axis only and the coordinates used here are the ones that do not change.
        const Vec2 target1 = flat ? Vec2(a->getPositionX(), me.y) : Vec2(me.x, a->getPositionY());
        const Vec2 target2 =
            flat ? Vec2(a->getPositionX(), b->getPositionY()) : Vec2(b->getPositionX(), a->getPositionY());
        const Vec2 baseA = a->getRoomInfo()->getBasePosition();
        const Vec2 baseB = b->getRoomInfo()->getBasePosition();
        if (t <= 0.5f) {
            // The room not moving in this half is set to its end place as well, because a fast
            // drag can jump across the middle between two calls.
            b->setPosition(baseB);
            a->setPosition(baseA + (target1 - baseA) * (2.0f * t));
        } else {
            a->setPosition(target1);
            b->setPosition(baseB + (target2 - baseB) * (2.0f * (t - 0.5f)));
        }
    }
    const float c = static_cast<float>(_roomInfo->getColumnId());
    const float r = static_cast<float>(_roomInfo->getRowId());
    const int state = _roomInfo->getRoomState();
    // Settled and present state make one key: from 0 to 1 is key 1, and the room then stands with
    // its lower end three rows further down. Zero comes back for other pairs, though it can also
    // be a real cell, so setTouchEnd tests the states themselves.
    switch (settled * 4 + state) {
        case 0 * 4 + 1:
            return Vec2(c, r - 3);
        case 0 * 4 + 3:
            return Vec2(c, r);
        case 1 * 4 + 0:
            return Vec2(c, r + 3);
        case 1 * 4 + 2:
            return Vec2(c - 3, r + 3);
        case 2 * 4 + 1:
            return Vec2(c + 3, r - 3);
        case 2 * 4 + 3:
            return Vec2(c + 3, r);
        case 3 * 4 + 0:
            return Vec2(c, r);
        case 3 * 4 + 2:
            return Vec2(c - 3, r);
        default:
            return Vec2::ZERO;
    }
}

void RoomSprite::setTouchEnd(const Vec2& /*p*/) {
    if (!isRotateRoom()) return;
    const float angle = _rotateAngle;
    // Truncation gives the quarter turn nearer to zero, and angle2 is the next one outwards. At
    // 130 they are 90 and 180, and 180 wins by 40 against 50; at exactly 135 the tie goes to 90.
    const float angle1 = std::trunc(angle / 90.0f) * 90.0f;
    const float angle2 = angle > 0.0f ? angle1 + 90.0f : angle1 - 90.0f;
    engine::log("_rotateAngle = %f, angle1 = %f, angle2 = %f", angle, angle1, angle2);
    float snapped = std::fabs(angle2 - angle) < std::fabs(angle1 - angle) ? angle2 : angle1;
    const bool rectangular = isRectangularRotateRoom();
    const int settled = _roomInfo->getOriginalRoomState();
    if (rectangular && _listMovedRooms.size() != 2 &&
        RoomInfo::getRoomStateForRotateAngle(_roomInfo->getRoomType(), snapped, _roomInfo->getRoomState()) !=
            settled) {
        // Nothing was pushed out of the way: the room goes back rather than over its neighbours.
        snapped = _baseAngle;
    }
    // The snapped turn also updates the state in the RoomInfo, which isChangeState and the calls
    // below depend on.
    setRotateAngle(snapped);
    if (rectangular) {
        const Size& unit = CommonConstant::UNIT_SIZE;
        bool changed = _roomInfo->isChangeState();
        Vec2 offset;
        if (changed) {
            // This call also moves the neighbours to their final places, which must happen before
            // their new rows and columns are read from those positions.
            const Vec2 cell = moveInteractEffectRoom(1.0f);
            const Size size = _roomInfo->getRoomSize();
            // A quarter turn from the settled state: the states differ by one.
            const bool known = (settled + _roomInfo->getRoomState()) % 2 == 1;
            // A room six cells wide that would start at column 21 ends at 27, beyond the 26
            // columns, and is turned back.
            const bool inGrid = cell.x >= 0.0f && cell.y >= 0.0f && cell.x + size.width <= kGridSize &&
                                cell.y + size.height <= kGridSize;
            if (known && inGrid) {
                offset = Vec2((cell.x - static_cast<float>(_roomInfo->getColumnId())) * unit.width,
                              (cell.y - static_cast<float>(_roomInfo->getRowId())) * unit.height);
                _roomInfo->setRowId(static_cast<int>(cell.y));
                _roomInfo->setColumnId(static_cast<int>(cell.x));
            } else {
                engine::log("RoomSprite::setTouchEnd: the turn would leave the grid; the room goes back");
                setRotateAngle(_baseAngle);
                changed = false;
            }
        }
        if (!changed && !_listMovedRooms.empty()) moveInteractEffectRoom(0.0f);
        // The loop walks a copy, so the member list may change while the host is being called from
        // setIsRoomRotating.
        const engine::Vector<RoomSprite*> moved = _listMovedRooms;
        for (RoomSprite* room : moved) {
            if (changed) {
                // Rounding and not truncating matters: with a unit of 100, a position of 299.99
                // has to give row 3. This has to come before setIsRoomRotating(false), which lays
                // the room's cells at the new place.
                room->getRoomInfo()->setRowId(
                    static_cast<int>(std::lround(room->getPositionY() / unit.height)));
                room->getRoomInfo()->setColumnId(
                    static_cast<int>(std::lround(room->getPositionX() / unit.width)));
            }
            room->setIsRoomRotating(false);
            room->setMoveByRectangularRoom(nullptr);
        }
        _listEffectedRooms.clear();
        _listMovedRooms.clear();
        const Vec2 settledPivot = _roomInfo->getPivotPosition();
        setPosition(_roomInfo->getBasePosition());
        // The node has just jumped to its new corner, so its shapes are shifted back by the same
        // amount and nothing moves on the screen. If the corner went three rows down, offset.y is
        // -3 units and the shapes go up by 3 in the room's points.
        if (changed) setRotateAngle(_rotateAngle, settledPivot, offset);
        _roomInfo->synchronizeRoomState();
        _rotateAngle = std::fmod(_rotateAngle, 360.0f);
        // The next drag is limited and measured from this angle. The fold before it turns a full
        // 360 into 0.
        _baseAngle = _rotateAngle;
        updateObjectItemStateByRotateAngle();
    } else {
        _roomInfo->synchronizeRoomState();
    }
    // The flags are cleared directly and not through setIsRoomRotating, since the cells have to be
    // laid once more with the final state in any case.
    _isRoomRotating = false;
    _roomInfo->setIsRotating(false);
    refreshCells();
}

// Slides the node only: row and column are not written here. The ladder locks are dropped, and a
// slide still under way is stopped so that two do not pull at the room.
void RoomSprite::swapToNewPosition(const Vec2& target) {
    _lockLadderCounters.clear();
    stopActionByTag(TAG_SWAP_ACTION);
    engine::Sequence* slide =
        engine::Sequence::create(engine::MoveTo::create(SWAP_DURATION, target),
                                 engine::CallFunc::create([this] { finishSwapRoom(); }));
    // The tag is what makes isRoomMoving true during the slide, which in turn keeps characters
    // out.
    slide->setTag(TAG_SWAP_ACTION);
    runAction(slide);
}

void RoomSprite::finishSwapRoom() {
    // This runs from the last step of the slide, whose action is still registered. Stopping it
    // first means the room no longer counts as moving when its cells are laid.
    stopActionByTag(TAG_SWAP_ACTION);
    refreshCells();
}

// ---- ladders ------------------------------------------------------------------------------------

ObjectSprite* RoomSprite::getLadder() const {
    // Returns the first ladder whether it can be used or not; _activeLadder is the one that can be
    // climbed.
    for (ObjectSprite* item : _listItems) {
        if (item->isLadder()) return item;
    }
    return nullptr;
}

Vec2 RoomSprite::getLadderPosition() const {
    // Without an active ladder this is the room's corner, so a caller has to ask isLadderAvailable
    // before relying on it.
    return _activeLadder ? getPosition() + _activeLadder->getPosition() : getPosition();
}

float RoomSprite::getLadderPositionX() const {
    return getLadderPosition().x;
}

bool RoomSprite::isLadderAvailable(const RunningSprite* character) const {
    if (!_activeLadder || !character) return false;
    // The distance is measured along x only and has to be less than 0.6 of a cell: with a unit of
    // 100, 59 points away is near enough and 60 is not.
    return std::fabs(getLadderPositionX() - character->getPositionX()) <
           0.6f * CommonConstant::UNIT_SIZE.width;
}

void RoomSprite::setLockLadderCounter(const RunningSprite* character, int counter) {
    engine::log("RoomSprite::setLockLadderCounter %i", counter);
    if (!character) return;
    // Locks are kept per character, so one character's lock does not keep another off the ladder.
    // The pointer serves as a key and is not followed.
    _lockLadderCounters[character] = counter;
}

void RoomSprite::lockLadder(const RunningSprite* character) {
    engine::log("RoomSprite::lockLadder");
    if (character) _lockLadderCounters[character] = 1;
}

void RoomSprite::unlockLadder(const RunningSprite* character) {
    engine::log("RoomSprite::unlockLadder");
    if (character) _lockLadderCounters[character] = 0;
}

int RoomSprite::getLockLadderCounter(const RunningSprite* character) const {
    auto it = _lockLadderCounters.find(character);
    // A character without an entry counts as unlocked, the same as one with 0.
    return it == _lockLadderCounters.end() ? 0 : it->second;
}

void RoomSprite::increaseLockLadderCounter(const RunningSprite* character) {
    engine::log("RoomSprite::increaseLockLadderCounter");
    if (!character) return;
    const int counter = getLockLadderCounter(character);
    // Away from the ladder, an unlocked character is not counted; a count already running goes on
    // wherever the character is.
    if (!isLadderAvailable(character) && counter <= 0) return;
    // The count runs 0, 1, 2 and back to 0, and the ladder is locked at 1 and 2. After lockLadder
    // sets 1, two more calls free it.
    _lockLadderCounters[character] = counter + 1 >= 3 ? 0 : counter + 1;
}

bool RoomSprite::isLadderUnlocked(const RunningSprite* character) const {
    return _activeLadder && getLockLadderCounter(character) == 0;
}

bool RoomSprite::isLadderAvailableAndUnlock(const RunningSprite* character) const {
    return isLadderAvailable(character) && isLadderUnlocked(character);
}

// ---- stairs -------------------------------------------------------------------------------------

void RoomSprite::updateListStairPos() {
    _listStairPoints.clear();
    std::vector<ObjectSprite*> upright;
    for (ObjectSprite* item : _listItems) {
        // Only staircases that are shown and stand upright give points; one turned on its side
        // cannot be walked.
        if (!item->isStair() || !isItemShown(item)) continue;
        if (!isMultipleOf(GameUtils::roundf(item->getRotation()), 360.0f)) continue;
        if (upright.size() == 2) {
            engine::log(
                "RoomSprite::updateListStairPos: a room holds at most two staircases; one is ignored");
            break;
        }
        upright.push_back(item);
    }
    // Ordered from left to right so that x grows along the whole list, which the search in
    // getHeightOfStair relies on.
    if (upright.size() == 2 && upright[1]->getPositionX() < upright[0]->getPositionX())
        std::swap(upright[0], upright[1]);
    const Size& unit = CommonConstant::UNIT_SIZE;
    const Size cells = _roomInfo->getRoomSize();
    const bool wide = cells.width > cells.height;
    for (ObjectSprite* stairs : upright) {
        const bool mirrored = stairs->isLeft();
        const float x0 = (!mirrored && wide) ? 3.0f * unit.width : 0.0f;
        for (int k = 0; k <= 8; ++k) {
            const float fk = static_cast<float>(k);
            // Nine points make eight steps across three cells, each a seventh of a unit higher, or
            // lower when mirrored. The eighth point is at full height or at the floor; the ninth
            // lies beyond that but only closes the last step, since heights are read at a step's
            // left end.
            const float y = mirrored ? unit.height - fk * unit.height / 7.0f : fk * unit.height / 7.0f;
            _listStairPoints.emplace_back(x0 + fk * (3.0f * unit.width / 8.0f), y);
        }
    }
    markShapesDirty();
}

float RoomSprite::getHeightOfStair(const Vec2& p) const {
    float y = getPositionY();
    // Takes and returns map coordinates. Outside the room, beside the stairs or without any, the
    // answer is the floor.
    if (_listStairPoints.empty() || !getBoundingBox().containsPoint(p)) return y;
    const float nodeX = getPositionX();
    if (p.x < nodeX + _listStairPoints.front().x || p.x > nodeX + _listStairPoints.back().x) return y;
    for (size_t i = 0; i < _listStairPoints.size(); ++i) {
        // With a unit of 100 the points are 37.5 apart. At 80 from the room's left edge the first
        // point further right is the one at 112.5, so the height is that of the point at 75, about
        // 28.6.
        if (nodeX + _listStairPoints[i].x > p.x) {
            // Each step is as high as the point at its left end.
            return y + _listStairPoints[i == 0 ? 0 : i - 1].y;
        }
    }
    return y;  // at the last point: the floor
}

ObjectSprite* RoomSprite::getStairAtPosX(float x) const {
    const float local = x - getPositionX();
    for (ObjectSprite* item : _listItems) {
        // Unlike the stair points, this also finds a staircase that is not upright. Both edges
        // count, and where two touch, the first in the list is returned.
        if (!item->isStair()) continue;
        const float half = item->getBoundingBox().size.width / 2.0f;
        if (item->getPositionX() - half <= local && local <= item->getPositionX() + half) return item;
    }
    return nullptr;
}

bool RoomSprite::isHaveStairAtPosX(float x) const {
    return getStairAtPosX(x) != nullptr;
}
