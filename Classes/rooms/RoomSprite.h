#pragma once
// The room on screen: a node of the map layer standing at its RoomInfo's base position. It draws the
// room's shape as solid polygons (the gaps between rooms are the walls), holds the room's items as
// children, runs the item effects (lamp lit, switch used, teleport used, fire), answers the play
// field's questions (can it be entered or moved, where its thorns, ladders and stairs are), slides
// when swapped and turns under the finger, pushing the rooms in its way.
//
// All geometry is room-local: (0, 0) is the room's lower-left corner, one unit is
// CommonConstant::UNIT_SIZE. The node itself never rotates (anchor (0, 0), content size (0, 0)):
// a turning room turns its drawing and its items about its pivot instead.
//
// A room reaches the play scene only through RoomHost (its grandparent); without one it works alone.

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Vector.h"
#include "engine/render/DrawNode.h"
#include "level/GameDefines.h"

class ObjectSprite;
class RoomHost;
class RoomInfo;
class RunningSprite;

namespace engine {
class Sprite;
}

class RoomSprite : public engine::DrawNode {
public:
    // A turn's degrees in radians, as the turns were tuned.
    static constexpr float RADIANS_PER_DEGREE = 0.017453292f;

    // Tags of the room's own children and actions.
    static constexpr int TAG_SWAP_ACTION = 1;
    static constexpr int TAG_DARK_COVER = 10;
    static constexpr int TAG_BATTERY_GAUGE = 11;  // a child of the dark room's lamp
    static constexpr float SWAP_DURATION = 0.5f;

    // The drawn shapes of a room, in room-local points, in drawing order.
    struct DrawShapes {
        std::vector<UNIT_SQUARE> unitSquares;              // fixed rooms: the fill
        std::vector<size_t> drawnUnitSquares;              // indices of those not inside an earlier one
        std::vector<engine::Vec2> roundedPoints;           // turning rooms: the rounded slab
        std::vector<std::vector<engine::Vec2>> doorQuads;  // turning rooms: one per door or hole cell
        std::vector<engine::Vec2> wayPoints;               // square turning rooms: the passage stripe
        std::vector<engine::Vec2> thornPoints;             // three per spike
        std::vector<engine::Vec2> stairPoints;             // drawn only with the debug switch
    };
    // What one frame's draw command draws: a copy taken when the room is visited.
    struct DrawFrame {
        std::shared_ptr<const DrawShapes> shapes;
        engine::Color4F fillColor;
        float opacity = 1.0f;     // the room's displayed opacity, 0..1: a translucent copy fades
        float thornAlpha = 1.0f;  // 1 for a thorn in use, 0.390625 for a dimmed one
        bool showStairLines = false;
    };
    // Draws a frame's shapes with the immediate primitives, in the node's points.
    static void onDraw(const DrawFrame& frame);

    // ---- construction and identity ----------------------------------------------------------------
    // A room on `info` (retained), NORMAL, unturned, with its drawing built. Null (with a log line)
    // without an info. The caller places it and, for a turning room, applies its initial angle.
    static RoomSprite* create(RoomInfo* info);
    ~RoomSprite() override;

    RoomInfo* getRoomInfo() const { return _roomInfo; }
    // Whether grid cell (column, row) is the room's. While the room turns it keeps the cells it held
    // when the turn began, whatever the angle says.
    bool isCellInThisRoom(int row, int column) const;
    bool isRotateRoom() const;
    bool isSquareRotateRoom() const;
    bool isRectangularRotateRoom() const;
    // The current size is 3 x 3 cells.
    bool isSquare3x3Room() const;
    // The translucent copy under the player's finger: a room on the same info at the same place and
    // turn, showing a clone of every item the room shows; it holds no items of its own.
    RoomSprite* getCloneRoom();

    // ---- places (play-layer points unless said otherwise) -----------------------------------------
    // The node position and the room's size in points; while turning, the size it had when the turn
    // began.
    engine::Rect getBoundingBox() const override;
    // Room-local centre.
    engine::Vec2 getCenterRoomPoint() const;
    engine::Vec2 getGlobalCenterRoomPos() const;
    // The y of the room's top edge.
    float getGlobalRoomHeight() const;
    // The box shrunk by 10 % of its size on every side: where a dragged copy counts as over the room.
    engine::Rect getAcceptMovingRect() const;

    // ---- state ------------------------------------------------------------------------------------
    // A swap slide (the action tagged 1) runs, or the room is turning or being pushed.
    bool isRoomMoving() const;
    bool isCanEnter() const;
    // False for a BLACK room, a dark, burning or moving room.
    bool isCanMove() const;
    bool isHibernateRoom() const { return _isHibernateRoom; }
    bool isSwitchRoom() const { return _isSwitchRoom; }
    bool isTeleportRoom() const { return _isTeleportRoom; }
    bool isFiringRoom() const { return _isFiringRoom; }
    bool isRoomRotating() const { return _isRoomRotating; }
    // A thorn in use: present and not dimmed by a turn.
    bool isHaveThorn() const;
    ObjectSprite* getThorn() const { return _thorn; }
    // The top of the spikes when the room has a thorn, else the floor.
    float getThornPosY() const;
    float getThornHeight() const { return _thornHeight; }
    float getWallThickness() const { return _wallThickness; }
    // Asks the host; false without one.
    bool isRoomContainCharacter();

    // ---- items ------------------------------------------------------------------------------------
    // Takes the item into the room's list and places it by its kind (stairs, ladders, lamp, thorn,
    // switch, dark-room lamp, axe, teleport pad, fire). Kinds that are no room items are kept but
    // never shown.
    void addItem(ObjectSprite* item);
    void addLight(ObjectSprite* lamp);
    void addThorn(ObjectSprite* thorn);
    void addSwitch(ObjectSprite* item);
    void addAxe(ObjectSprite* axe);
    void addTeleport(ObjectSprite* pad);
    void createHibernateRoom(ObjectSprite* lamp);
    void addLadder(ObjectSprite* ladder);
    void addStair(ObjectSprite* stairs);
    const engine::Vector<ObjectSprite*>& getListItems() const { return _listItems; }

    // Starts or puts out the room's fire. A burning room passes its fire on once, FIRING_TIME seconds
    // after it caught (or after it was lit, when it was dark), and then stops burning.
    void setIsFire(bool isFire);
    engine::Sprite* getFireSprite() const { return _fireSprite; }
    void startFireToNextRoom(float dt);
    // Dark rooms hide their ladders until lit.
    void transparrentAllLadders();
    // A character picked the axe up.
    void playHiddenAxe(ObjectSprite* axe);
    // The first axe whose box meets the character's collision rectangle, or null.
    ObjectSprite* checkCollisionWithAxe(const RunningSprite* character) const;
    // The last step of item effects: the node leaves the item list (if it is an item) and the room.
    void removeFromParrentWhenFinish(engine::Node* node);

    // ---- effects ----------------------------------------------------------------------------------
    void playTurnOnTheLightEffect();
    void playSwitchOnEffect();
    void playActiveTeleportEffect();
    void playTurnOnTheLightSound();

    // ---- drawing ----------------------------------------------------------------------------------
    // Highlight while the player drags rooms: fill colour and item tint; setting the current state
    // again does nothing.
    void setRoomState(ROOM_STATE state);
    ROOM_STATE getRoomState() const { return _roomState; }
    // Tints the room's items (for the copy: its clones).
    void setAllItemsColor(const engine::Color3B& tint);
    void setCustomRoomColor(const engine::Color4F& color);
    // Tints every child node.
    void setRoomColor(const engine::Color3B& tint);
    const engine::Color4F& getFillColor() const { return _fillColor; }
    const std::vector<UNIT_SQUARE>& getListUnitSquares() const { return _listUnitSquares; }
    const std::vector<engine::Vec2>& getListRoundedPoints() const { return _listRoundedPoints; }
    const std::vector<std::vector<engine::Vec2>>& getListDoorQuads() const { return _listDoorQuads; }
    const std::vector<engine::Vec2>& getListWayPoints() const { return _listWayPoints; }
    const std::vector<engine::Vec2>& getListThornTrianglePoints() const { return _listThornPoints; }
    // The copy of this frame's drawing that the draw command gets.
    DrawFrame getDrawFrame() const;
    void draw(engine::Renderer* renderer, const engine::AffineTransform& transform, uint32_t flags) override;

    // ---- motion -----------------------------------------------------------------------------------
    // Finger positions in the room's local points.
    void setTouchBegin(const engine::Vec2& p);
    void setTouchMove(const engine::Vec2& p);
    void setTouchEnd(const engine::Vec2& p);
    // The 3 x 3 rooms beside the long sides of a rectangular turning room that it may push.
    void setListEffectedRoom(const engine::Vector<RoomSprite*>& rooms);
    const engine::Vector<RoomSprite*>& getListEffectedRoom() const { return _listEffectedRooms; }
    const engine::Vector<RoomSprite*>& getListMovedRoom() const { return _listMovedRooms; }
    // Sets the room's and the info's flag; the host re-lays the cells when the flag changes.
    void setIsRoomRotating(bool isRotating);
    void setMoveByRectangularRoom(RoomSprite* room) { _moveByRoom = room; }
    RoomSprite* getMoveByRectangularRoom() const { return _moveByRoom; }
    float getRotateAngle() const { return _rotateAngle; }
    float getBaseAngle() const { return _baseAngle; }
    // Turns the drawing and the items to `angle` (degrees, counter-clockwise) about the pivot, then
    // shifts them by -offset. Fixed rooms do not turn.
    void setRotateAngle(float angle);
    void setRotateAngle(float angle, const engine::Vec2& pivot, const engine::Vec2& offset);
    // A level's initial angle (0, 90, 180 or 270); gives square turning rooms their centre ladder.
    void setInitRotateAngle(float angle);
    // The two rooms a rectangular room turning by `delta` (radians, as the finger gives it) would
    // push, beside the side it swings to; empty when they are not both there, aligned and free.
    engine::Vector<RoomSprite*> getListRoomWillSwap(float delta);
    // Places the pushed rooms for progress t (0..1) and returns the room's lower-left cell (x column,
    // y row) for its current rotation state; (0, 0) while the state is the settled one.
    engine::Vec2 moveInteractEffectRoom(float t);
    // Slides to `target` in 0.5 s (tag 1), then lays the cells at the new place.
    void swapToNewPosition(const engine::Vec2& target);
    void finishSwapRoom();
    // Rectangular turning rooms: items usable only upright (or flat, for ladders across doors).
    void updateObjectItemStateByRotateAngle();

    // ---- ladders ----------------------------------------------------------------------------------
    ObjectSprite* getLadder() const;
    ObjectSprite* getActiveLadder() const { return _activeLadder; }
    bool isHaveLadder() const { return _activeLadder != nullptr; }
    engine::Vec2 getLadderPosition() const;
    float getLadderPositionX() const;
    bool isLadderAvailable(const RunningSprite* character) const;
    void setLockLadderCounter(const RunningSprite* character, int counter);
    void lockLadder(const RunningSprite* character);
    void unlockLadder(const RunningSprite* character);
    int getLockLadderCounter(const RunningSprite* character) const;
    // 0 -> 1 -> 2 -> 0, only at the ladder or while counting.
    void increaseLockLadderCounter(const RunningSprite* character);
    bool isLadderUnlocked(const RunningSprite* character) const;
    bool isLadderAvailableAndUnlock(const RunningSprite* character) const;

    // ---- stairs -----------------------------------------------------------------------------------
    void updateListStairPos();
    const std::vector<engine::Vec2>& getListStairPos() const { return _listStairPoints; }
    // The play-layer y at which the stairs carry a character standing at p.
    float getHeightOfStair(const engine::Vec2& p) const;
    bool isHaveStairAtPosX(float x) const;
    ObjectSprite* getStairAtPosX(float x) const;

protected:
    RoomSprite() = default;
    bool initWithRoomInfo(RoomInfo* info);

private:
    // The room's cell at column c, row r of a layout w cells wide; NONE outside it.
    static CELL_TYPE cellAt(const std::vector<CELL_TYPE>& layout, int w, int c, int r);
    static bool isMultipleOf(float value, float step);
    RoomHost* getHost() const;
    void extendLongLadder(ObjectSprite* ladder);
    void refreshCells();
    void setHibernate(bool isDark);
    void buildGeometry();
    void buildUnitSquares(const std::vector<CELL_TYPE>& layout, int w, int h);
    void buildRoundedOutline(const std::vector<CELL_TYPE>& layout, int w, int h);
    void buildThornTriangles();
    void markShapesDirty() { _shapes.reset(); }
    void retakeTurnReference();
    bool isItemShown(const ObjectSprite* item) const;
    void forgetItem(ObjectSprite* item);
    // The opacity an item has at the room's angle (100 when a turn puts it out of use, else 255).
    uint8_t getItemStateOpacity(const ObjectSprite* item) const;
    engine::Size getCellSize() const;
    void scheduleFireSpread();
    void resetMovedRooms();

    RoomInfo* _roomInfo = nullptr;  // retained
    ROOM_STATE _roomState = ROOM_STATE::NORMAL;
    engine::Color4F _fillColor;
    float _rotateAngle = 0.0f;
    float _baseAngle = 0.0f;
    bool _isRoomRotating = false;
    engine::Vec2 _lastTouchVector;
    float _thornHeight = 0.0f;
    float _wallThickness = 0.0f;
    bool _isHibernateRoom = false;
    bool _isSwitchRoom = false;
    bool _isTeleportRoom = false;
    bool _isFiringRoom = false;
    engine::Sprite* _fireSprite = nullptr;  // a child while the room burns
    ObjectSprite* _activeLadder = nullptr;  // one of the items
    ObjectSprite* _thorn = nullptr;         // one of the items
    uint8_t _copiedThornOpacity = 255;      // a copy's thorn, which it does not hold
    engine::Vector<ObjectSprite*> _listItems;
    engine::Vector<engine::Node*> _listCloneItems;            // a copy's pictures of the room's items
    std::map<const RunningSprite*, int> _lockLadderCounters;  // keys only compared, never followed
    std::vector<engine::Vec2> _listStairPoints;

    // Drawing, as drawn now.
    std::vector<UNIT_SQUARE> _listUnitSquares;
    std::vector<size_t> _drawnUnitSquares;
    std::vector<engine::Vec2> _listRoundedPoints;
    std::vector<std::vector<engine::Vec2>> _listDoorQuads;
    std::vector<engine::Vec2> _listWayPoints;
    std::vector<engine::Vec2> _listThornPoints;
    mutable std::shared_ptr<const DrawShapes> _shapes;  // rebuilt after a change

    // A turn is applied to the shapes and items as they stood at a reference angle, never step by
    // step, so that long drags do not wear the geometry down. The reference is retaken whenever the
    // pivot changes, an offset shifts the room, or something is added.
    struct ItemReference {
        engine::Vec2 position;
        float rotation = 0.0f;
    };
    float _turnedAngle = 0.0f;     // the angle turned since creation, never wrapped
    float _referenceAngle = 0.0f;  // _turnedAngle when the reference was taken
    engine::Vec2 _referencePivot;
    std::vector<engine::Vec2> _refRoundedPoints;
    std::vector<std::vector<engine::Vec2>> _refDoorQuads;
    std::vector<engine::Vec2> _refWayPoints;
    std::vector<engine::Vec2> _refThornPoints;
    std::unordered_map<const ObjectSprite*, ItemReference> _itemReferences;

    engine::Vector<RoomSprite*> _listEffectedRooms;
    engine::Vector<RoomSprite*> _listMovedRooms;
    RoomSprite* _moveByRoom = nullptr;  // not retained: only compared
};
