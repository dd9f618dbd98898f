// The room node: its places and state, its drawing geometry, its items and their effects, its
// ladders, locks and stairs. Turns and swaps are in room_motion_test.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "RoomTestSupport.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"

using engine::Rect;
using engine::Size;
using engine::Vec2;
using namespace roomtest;

namespace {

class RoomSpriteTest : public RoomTest {};

// The triangles drawn, in drawing order: the renderer hands shapes of one texture, blend and opacity
// to the backend together, so the shapes are read from the stream, not from the calls.
std::vector<engine::V2F_C4B_T2F> triangleStream(
    const std::vector<engine::NullRenderBackend::DrawRecord>& records) {
    std::vector<engine::V2F_C4B_T2F> out;
    for (const auto& r : records)
        if (r.kind == engine::NullRenderBackend::DrawRecord::Kind::TRIANGLES)
            out.insert(out.end(), r.vertices.begin(), r.vertices.end());
    return out;
}

// Whether the six vertices from `first` are two triangles covering one upright rectangle.
bool isRectangle(const std::vector<engine::V2F_C4B_T2F>& v, size_t first) {
    if (first + 6 > v.size()) return false;
    float x0 = v[first].vertices.x, x1 = x0, y0 = v[first].vertices.y, y1 = y0;
    for (size_t i = first; i < first + 6; ++i) {
        x0 = std::min(x0, v[i].vertices.x);
        x1 = std::max(x1, v[i].vertices.x);
        y0 = std::min(y0, v[i].vertices.y);
        y1 = std::max(y1, v[i].vertices.y);
    }
    for (size_t i = first; i < first + 6; ++i)
        if ((v[i].vertices.x != x0 && v[i].vertices.x != x1) ||
            (v[i].vertices.y != y0 && v[i].vertices.y != y1))
            return false;
    return x1 > x0 && y1 > y0;
}

struct Box {
    float x0, y0, x1, y1;  // in units, with t standing for the wall inset (0.1 unit)
};

// ---- drawing geometry -----------------------------------------------------------------------------

// The fill reaches the room's edge exactly where a door or hole is, and only there. Values in units;
// a wall is 0.1 unit.
TEST_F(RoomSpriteTest, UnitSquaresReachTheEdgesOnlyAtDoorsAndHoles) {
    const float t = 0.1f;
    struct Case {
        ROOM_TYPE type;
        std::vector<Box> squares;
    };
    const Case cases[] = {
        // SSS / SSS / DFD: doors at the bottom of both side walls.
        {ROOM_TYPE::SQUARE_1,
         {{0, t, 1, 1},
          {t, 1, 1, 2},
          {t, 2, 1, 3 - t},  // left column, bottom up
          {t, 2, 1, 3 - t},
          {1, 2, 2, 3 - t},
          {2, 2, 3 - t, 3 - t},  // top row
          {2, 2, 3 - t, 3 - t},
          {2, 1, 3 - t, 2},
          {2, t, 3, 1},  // right column, top down
          {2, t, 3 - t, 1},
          {1, t, 2, 1},
          {t, t, 1, 1},  // bottom row, right to left
          {1, 1, 2, 2}}},
        // SHS / SSS / FHF: holes in the middle of floor and ceiling.
        {ROOM_TYPE::SQUARE_13,
         {{t, t, 1, 1},
          {t, 1, 1, 2},
          {t, 2, 1, 3 - t},
          {t, 2, 1, 3 - t},
          {1, 2, 2, 3},
          {2, 2, 3 - t, 3 - t},
          {2, 2, 3 - t, 3 - t},
          {2, 1, 3 - t, 2},
          {2, t, 3 - t, 1},
          {2, t, 3 - t, 1},
          {1, 0, 2, 1},
          {t, t, 1, 1},
          {1, 1, 2, 2}}},
    };
    const float u = unit().width;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        RoomSprite* room = place(c.type, 2, 2);
        const auto& squares = room->getListUnitSquares();
        ASSERT_EQ(squares.size(), c.squares.size());
        for (size_t i = 0; i < squares.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(squares[i].origin[0], c.squares[i].x0 * u, 1e-3f);
            EXPECT_NEAR(squares[i].origin[1], c.squares[i].y0 * u, 1e-3f);
            EXPECT_NEAR(squares[i].destination[0], c.squares[i].x1 * u, 1e-3f);
            EXPECT_NEAR(squares[i].destination[1], c.squares[i].y1 * u, 1e-3f);
        }
        EXPECT_TRUE(room->getListRoundedPoints().empty());
        EXPECT_TRUE(room->getListDoorQuads().empty());
    }
    // A rectangular room: three per column step, six per row step, and the middle.
    EXPECT_EQ(place(ROOM_TYPE::RECTANGULAR_5, 10, 2)->getListUnitSquares().size(), 19u);
}

// The four corner rectangles lie inside the column steps; drawn twice, a translucent copy's corners
// would come out darker, so each is drawn once.
TEST_F(RoomSpriteTest, CornerRectanglesAreDrawnOnce) {
    RoomSprite* room = place(ROOM_TYPE::SQUARE_1, 2, 2);
    const auto triangles = triangleStream(drawAlone(room));
    ASSERT_EQ(triangles.size(), 9u * 6u);  // nine rectangles
    for (size_t i = 0; i < triangles.size(); i += 6)
        EXPECT_TRUE(isRectangle(triangles, i)) << "rectangle " << i / 6;
}

// Turning rooms: a rounded slab (corner = lead point + 30 arc points at 3 degrees), door quads over
// their door and hole cells, and the passage stripe.
TEST_F(RoomSpriteTest, TurningRoomsHaveRoundedCornersAndDoorQuads) {
    const float u = unit().width;
    const float t = 0.1f * u;
    struct Case {
        ROOM_TYPE type;
        size_t points;
        std::vector<std::pair<int, int>> doorCells;  // (column, row)
        int roundedCorners;                          // of the four corners of the slab
        size_t wayPoints;
    };
    const Case cases[] = {
        {ROOM_TYPE::ROTATE_90, 131, {{1, 0}, {2, 1}}, 4, 8},
        {ROOM_TYPE::ROTATE_LINE, 131, {{1, 0}, {1, 2}}, 4, 4},
        {ROOM_TYPE::ROTATE_RECTANGULAR_1, 74, {{0, 1}, {5, 1}}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        RoomSprite* room = place(c.type, 5, 5);
        const auto& points = room->getListRoundedPoints();
        ASSERT_EQ(points.size(), c.points);
        EXPECT_NEAR(points.front().x, t, 1e-4f);
        EXPECT_NEAR(points.front().y, t + u / 2, 1e-4f);
        const Size cells = room->getRoomInfo()->getRoomSize();
        const float W = cells.width * u;
        const float H = cells.height * u;
        EXPECT_NEAR(points.back().x, W / 2, 1e-4f);
        EXPECT_NEAR(points.back().y, H / 2, 1e-4f);
        // A sharp corner is a point of the inset rectangle; a rounded one has 30 points on its arc.
        const Vec2 corners[4] = {{t, t}, {W - t, t}, {W - t, H - t}, {t, H - t}};
        const Vec2 centres[4] = {{t + u / 2, t + u / 2},
                                 {W - t - u / 2, t + u / 2},
                                 {W - t - u / 2, H - t - u / 2},
                                 {t + u / 2, H - t - u / 2}};
        int rounded = 0;
        for (int k = 0; k < 4; ++k) {
            int sharp = 0;
            int onArc = 0;
            for (const Vec2& p : points) {
                if (p.distance(corners[k]) < 1e-3f) ++sharp;
                const Vec2 d = p - centres[k];
                const bool outward = (corners[k].x - centres[k].x) * d.x >= -1e-3f &&
                                     (corners[k].y - centres[k].y) * d.y >= -1e-3f;
                if (outward && std::fabs(d.length() - u / 2) < 1e-3f) ++onArc;
            }
            if (sharp == 0 && onArc >= 30) ++rounded;
            EXPECT_TRUE(sharp > 0 || onArc >= 30) << "corner " << k;
        }
        EXPECT_EQ(rounded, c.roundedCorners);
        const auto& quads = room->getListDoorQuads();
        ASSERT_EQ(quads.size(), c.doorCells.size());
        for (size_t i = 0; i < quads.size(); ++i) {
            ASSERT_EQ(quads[i].size(), 4u);
            const float x = static_cast<float>(c.doorCells[i].first) * u;
            const float y = static_cast<float>(c.doorCells[i].second) * u;
            EXPECT_EQ(quads[i][0], Vec2(x, y));
            EXPECT_EQ(quads[i][2], Vec2(x + u, y + u));
        }
        EXPECT_EQ(room->getListWayPoints().size(), c.wayPoints);
        EXPECT_TRUE(room->getListUnitSquares().empty());
    }
}

// Three spikes a cell along the whole floor, whatever the unit's float rounding.
TEST_F(RoomSpriteTest, ThornSpikesAreThreeACell) {
    struct Case {
        Size unitSize;
        ROOM_TYPE type;
        size_t spikes;
    };
    const Case cases[] = {
        {CommonConstant::UNIT_SIZE_IPAD, ROOM_TYPE::SQUARE_1, 9},
        {CommonConstant::UNIT_SIZE_IPAD, ROOM_TYPE::RECTANGULAR_6, 18},
        {CommonConstant::UNIT_SIZE_IPHONE, ROOM_TYPE::SQUARE_1, 9},
        {CommonConstant::UNIT_SIZE_IPHONE, ROOM_TYPE::RECTANGULAR_6, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unitSize.width);
        SCOPED_TRACE(static_cast<int>(c.type));
        CommonConstant::applyUnitSize(c.unitSize);
        RoomSprite* room = place(c.type, 4, 4);
        room->addItem(item(OBJECT_TYPE::THORN, cellCentre(5, 4)));
        const auto& points = room->getListThornTrianglePoints();
        ASSERT_EQ(points.size(), 3 * c.spikes);
        const float W = room->getBoundingBox().size.width;
        EXPECT_NEAR(points.back().x, W, 1e-3f);
        EXPECT_NEAR(points[1].y, 0.3f * c.unitSize.height, 1e-4f);
        EXPECT_TRUE(room->isHaveThorn());
        EXPECT_FLOAT_EQ(room->getThornPosY(), room->getPositionY() + 0.3f * c.unitSize.height);
        EXPECT_FALSE(room->getThorn()->isVisible()) << "the room draws the spikes itself";
    }
}

// The drawing order and colours: fill, then the stripe at 0.23, then the spikes; a dimmed thorn is
// drawn at 0.390625; the debug switch adds red stair lines.
TEST_F(RoomSpriteTest, DrawsShapesInOrderWithTheirColours) {
    RoomSprite* room = place(ROOM_TYPE::ROTATE_90, 5, 5);
    // The outline's fan (129 triangles), the 2 door quads, then the stripe.
    auto triangles = triangleStream(drawAlone(room));
    const size_t fill = 3u * 129u + 2u * 6u;
    ASSERT_GT(triangles.size(), fill);
    const engine::Color4B blue(getRoomColorValue(ROOM_COLOR::BLUE));
    for (size_t i = 0; i < triangles.size(); ++i)
        EXPECT_EQ(triangles[i].colors, i < fill ? blue : engine::Color4B(engine::Color4F(0, 0, 0, 0.23f)))
            << "vertex " << i;

    RoomSprite* spiked = place(ROOM_TYPE::SQUARE_8, 10, 10);
    spiked->addItem(item(OBJECT_TYPE::THORN, cellCentre(11, 10)));
    triangles = triangleStream(drawAlone(spiked));
    // The rectangles not inside another, then the spikes.
    ASSERT_EQ(triangles.size(), 9u * 6u + 9u * 3u);
    const engine::Color4B black(0, 0, 0, 255);
    for (size_t i = 0; i < triangles.size(); ++i) {
        if (i < 9u * 6u) {
            if (i % 6 == 0) {
                EXPECT_TRUE(isRectangle(triangles, i)) << "rectangle " << i / 6;
            }
            EXPECT_NE(triangles[i].colors, black) << "vertex " << i;
        } else {
            EXPECT_EQ(triangles[i].colors, black) << "vertex " << i;
        }
    }
    spiked->getThorn()->setOpacity(100);
    EXPECT_FALSE(spiked->isHaveThorn()) << "a dimmed thorn does not kill";
    triangles = triangleStream(drawAlone(spiked));
    ASSERT_EQ(triangles.size(), 9u * 6u + 9u * 3u);
    EXPECT_EQ(triangles.back().colors, engine::Color4B(engine::Color4F(0, 0, 0, 0.390625f)));

    CommonConstant::isShowDebugInfo = true;
    RoomSprite* stairs = place(ROOM_TYPE::SQUARE_3, 15, 10);
    stairs->addItem(item(OBJECT_TYPE::STAIRS, cellCentre(11, 15)));
    const auto records = drawAlone(stairs);
    size_t lines = 0;
    for (const auto& r : records) {
        if (r.kind != engine::NullRenderBackend::DrawRecord::Kind::LINES) continue;
        ++lines;
        EXPECT_EQ(r.vertices[0].colors, engine::Color4B(255, 0, 0, 255));
        EXPECT_EQ(r.lineWidth, 1.0f);
        EXPECT_EQ(r.vertices.size(), 2u * 8u);  // nine points joined
    }
    EXPECT_EQ(lines, 1u);
    EXPECT_EQ(engine::DrawPrimitives::getLineWidth(), 1.0f) << "the drawing state is left as found";
}

// ---- places and state ---------------------------------------------------------------------------

TEST_F(RoomSpriteTest, PlacesFollowTheRoomsCells) {
    const float u = unit().width;
    RoomSprite* room = place(ROOM_TYPE::RECTANGULAR_5, 4, 2);
    EXPECT_EQ(room->getBoundingBox(), Rect(2 * u, 4 * u, 6 * u, 3 * u));
    EXPECT_EQ(room->getCenterRoomPoint(), Vec2(3 * u, 1.5f * u));
    EXPECT_EQ(room->getGlobalCenterRoomPos(), Vec2(5 * u, 5.5f * u));
    EXPECT_FLOAT_EQ(room->getGlobalRoomHeight(), 7 * u);
    const Rect accept = room->getAcceptMovingRect();
    EXPECT_FLOAT_EQ(accept.origin.x, 2 * u + 0.6f * u);
    EXPECT_FLOAT_EQ(accept.origin.y, 4 * u + 0.3f * u);
    EXPECT_FLOAT_EQ(accept.size.width, 4.8f * u);
    EXPECT_FLOAT_EQ(accept.size.height, 2.4f * u);
    EXPECT_TRUE(room->isCellInThisRoom(6, 7));
    EXPECT_FALSE(room->isCellInThisRoom(7, 7));
    EXPECT_FALSE(room->isCellInThisRoom(6, 8));
    EXPECT_FALSE(room->isSquare3x3Room());
    EXPECT_TRUE(place(ROOM_TYPE::ROTATE_90, 10, 10)->isSquare3x3Room());
    EXPECT_EQ(room->getAnchorPoint(), Vec2::ZERO);
    EXPECT_EQ(room->getContentSize(), Size::ZERO);
}

// What keeps a room from being entered or moved.
TEST_F(RoomSpriteTest, WhatKeepsARoomInPlace) {
    struct Case {
        const char* what;
        ROOM_COLOR color;
        std::function<void(RoomSprite*)> make;
        bool canEnter, canMove;
    };
    const Case cases[] = {
        {"a plain room", ROOM_COLOR::RED, [](RoomSprite*) {}, true, true},
        {"a black room", ROOM_COLOR::BLACK, [](RoomSprite*) {}, true, false},
        {"a dark room", ROOM_COLOR::RED,
         [](RoomSprite* r) { r->addItem(item(OBJECT_TYPE::HIBERNATE_LIGHT, r->getGlobalCenterRoomPos())); },
         false, false},
        {"a burning room", ROOM_COLOR::RED, [](RoomSprite* r) { r->setIsFire(true); }, true, false},
        {"a sliding room", ROOM_COLOR::RED, [](RoomSprite* r) { r->swapToNewPosition(Vec2(500, 500)); },
         false, false},
        {"a pushed room", ROOM_COLOR::RED, [](RoomSprite* r) { r->setIsRoomRotating(true); }, false, false},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoomSprite* room = place(ROOM_TYPE::SQUARE_1, row, 0, 0.0f, c.color);
        row += 3;
        c.make(room);
        EXPECT_EQ(room->isCanEnter(), c.canEnter);
        EXPECT_EQ(room->isCanMove(), c.canMove);
    }
}

// ---- items ------------------------------------------------------------------------------------

TEST_F(RoomSpriteTest, ItemsStandWhereTheRoomPutsThem) {
    const float u = unit().width;
    RoomSprite* room = place(ROOM_TYPE::RECTANGULAR_6, 4, 4);
    ObjectSprite* lamp = item(OBJECT_TYPE::LIGHT, cellCentre(9, 6));
    ObjectSprite* axe = item(OBJECT_TYPE::AXE, Vec2(5.9f * u, 4.05f * u));  // anywhere in cell (5, 4)
    ObjectSprite* button = item(OBJECT_TYPE::SWITCH, cellCentre(4, 4));
    ObjectSprite* pad = item(OBJECT_TYPE::TELEPORT, cellCentre(4, 4));
    for (ObjectSprite* o : {lamp, axe, button, pad})
        room->addItem(o);
    EXPECT_EQ(lamp->getAnchorPoint(), Vec2(0.5f, 1.0f));
    EXPECT_EQ(lamp->getPosition(), Vec2(3 * u, 3 * u - 0.1f * u));
    EXPECT_EQ(lamp->getLocalZOrder(), 1);
    EXPECT_EQ(axe->getPosition(), Vec2(1.5f * u, 0.5f * u));
    EXPECT_EQ(button->getPosition(), Vec2(3 * u, 1.5f * u));
    EXPECT_EQ(button->getLocalZOrder(), 11);
    EXPECT_EQ(pad->getPosition(), Vec2(3 * u, 1.5f * u));
    EXPECT_TRUE(room->isSwitchRoom());
    EXPECT_TRUE(room->isTeleportRoom());
    for (ObjectSprite* o : {lamp, axe, button, pad})
        EXPECT_EQ(o->getParent(), room);
    EXPECT_EQ(room->getListItems().size(), 4u);

    // The axe is found by the box it lies in, moved onto the play layer.
    RunningSprite* man = runner(Vec2(5.5f * u, 4.6f * u));
    RunningSprite* far = runner(Vec2(8.5f * u, 4.6f * u));
    EXPECT_EQ(room->checkCollisionWithAxe(man), axe);
    EXPECT_EQ(room->checkCollisionWithAxe(far), nullptr);
    room->playHiddenAxe(axe);
    EXPECT_EQ(room->checkCollisionWithAxe(man), nullptr);
    EXPECT_EQ(room->getListItems().size(), 3u);

    // The switch fades out and stays; the pad turns, fades out and leaves.
    pad->retain();  // to look at it once it has left
    room->playSwitchOnEffect();
    room->playActiveTeleportEffect();
    EXPECT_FALSE(room->isSwitchRoom());
    EXPECT_FALSE(room->isTeleportRoom());
    runFrames(80);
    EXPECT_EQ(button->getOpacity(), 0);
    EXPECT_EQ(button->getParent(), room);
    EXPECT_FALSE(room->getListItems().contains(pad));
    EXPECT_EQ(pad->getParent(), nullptr);
    pad->release();
}

// A dark room: covered, closed, its ladders hidden, until lit; lighting opens it at once and the
// lamp and cover go after their fade.
TEST_F(RoomSpriteTest, DarkRoomOpensWhenLit) {
    const float u = unit().width;
    RoomSprite* room = place(ROOM_TYPE::SQUARE_13, 4, 4);
    ObjectSprite* lamp = item(OBJECT_TYPE::HIBERNATE_LIGHT, cellCentre(5, 5));
    ObjectSprite* ladder = item(OBJECT_TYPE::LADDER, cellCentre(5, 5));
    room->addItem(lamp);
    room->addItem(ladder);
    room->transparrentAllLadders();
    EXPECT_TRUE(room->isHibernateRoom());
    EXPECT_TRUE(room->getRoomInfo()->isHibernateRoom());
    EXPECT_TRUE(host->fills.back().closed);
    EXPECT_EQ(host->cell(5, 4), CELL_TYPE::NONE);
    EXPECT_EQ(ladder->getOpacity(), 0);
    EXPECT_EQ(ladder->getPosition(), Vec2(1.5f * u, 1.5f * u)) << "a dark room still places its ladders";
    engine::Node* cover = room->getChildByTag(RoomSprite::TAG_DARK_COVER);
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->getLocalZOrder(), 10);
    EXPECT_FLOAT_EQ(cover->getScaleX() * cover->getContentSize().width, std::round(3 * u + 2));
    EXPECT_EQ(cover->getColor(), engine::Color3B(53, 52, 52));
    EXPECT_EQ(lamp->getLocalZOrder(), 11);
    EXPECT_EQ(lamp->getPosition(), Vec2(1.5f * u, 1.5f * u));
    auto* gauge = dynamic_cast<engine::ProgressTimer*>(lamp->getChildByTag(RoomSprite::TAG_BATTERY_GAUGE));
    ASSERT_NE(gauge, nullptr);
    EXPECT_FLOAT_EQ(gauge->getPercentage(), 10.0f);
    gauge->retain();  // to look at it once the lamp has gone

    room->playTurnOnTheLightEffect();
    EXPECT_FALSE(room->isHibernateRoom());
    EXPECT_FALSE(host->fills.back().closed) << "open at once";
    EXPECT_EQ(host->cell(5, 4), CELL_TYPE::HOLE);
    runFrames(45);
    EXPECT_EQ(room->getChildByTag(RoomSprite::TAG_DARK_COVER), nullptr);
    EXPECT_FALSE(room->getListItems().contains(lamp));
    EXPECT_EQ(ladder->getOpacity(), 255);
    EXPECT_FLOAT_EQ(gauge->getPercentage(), 100.0f);
    gauge->release();
}

// A second thorn and kinds that are no room items stay in the list, unseen; a missing item, a
// staircase without size and an item outside every cell are logged and the room goes on.
TEST_F(RoomSpriteTest, BadItemsLeaveTheRestWorking) {
    EXPECT_EQ(RoomSprite::create(nullptr), nullptr);
    RoomSprite* room = place(ROOM_TYPE::SQUARE_1, 4, 4);
    room->addItem(nullptr);
    ObjectSprite* first = item(OBJECT_TYPE::THORN, cellCentre(5, 4));
    ObjectSprite* second = item(OBJECT_TYPE::THORN, cellCentre(5, 4));
    ObjectSprite* key = item(OBJECT_TYPE::KEY, cellCentre(5, 5));
    ObjectSprite* stray = item(OBJECT_TYPE::LADDER, cellCentre(20, 20));
    for (ObjectSprite* o : {first, second, key, stray})
        room->addItem(o);
    room->addItem(first);  // twice
    // A kind no level holds.
    ObjectSprite* unknown = ObjectSprite::create(Vec2::ZERO, static_cast<OBJECT_TYPE>(99), false, 0, 0, 0);
    ASSERT_NE(unknown, nullptr);
    room->addItem(unknown);
    EXPECT_EQ(unknown->getParent(), nullptr);
    EXPECT_EQ(room->getThorn(), first);
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(key->getParent(), nullptr);
    EXPECT_EQ(room->getListItems().size(), 5u);
    EXPECT_EQ(room->getListThornTrianglePoints().size(), 27u);
    // The stray ladder keeps the place the level gave it, in the room's points.
    EXPECT_EQ(stray->getPosition(), cellCentre(20, 20) - room->getPosition());
    room->setRoomState(static_cast<ROOM_STATE>(7));
    EXPECT_EQ(room->getRoomState(), ROOM_STATE::NORMAL);
    room->setInitRotateAngle(90.0f);  // a fixed room does not turn
    room->setRotateAngle(90.0f);
    EXPECT_EQ(room->getRotateAngle(), 0.0f);

    RoomSprite* turning = place(ROOM_TYPE::ROTATE_RECTANGULAR_1, 10, 4, 45.0f);
    EXPECT_EQ(turning->getRotateAngle(), 0.0f) << "no quarter turn: it stands as built";
    EXPECT_EQ(turning->getRoomInfo()->getRoomState(), 0);
    turning->setRotateAngle(std::nanf(""));
    EXPECT_EQ(turning->getRotateAngle(), 0.0f);
}

// Highlights tint the items; the copy shares the info, shows clones of what the room shows, and
// fades as a whole without darker corners.
TEST_F(RoomSpriteTest, DragCopyIsATranslucentPictureOfTheRoom) {
    RoomSprite* room = place(ROOM_TYPE::SQUARE_1, 4, 4);
    ObjectSprite* lamp = item(OBJECT_TYPE::LIGHT, cellCentre(5, 5));
    room->addItem(lamp);
    room->addItem(item(OBJECT_TYPE::THORN, cellCentre(5, 4)));
    room->addItem(item(OBJECT_TYPE::THORN, cellCentre(5, 4)));  // kept, never shown
    room->setRoomState(ROOM_STATE::GRAY);
    EXPECT_EQ(lamp->getColor(), engine::Color3B(166, 166, 166));
    EXPECT_EQ(engine::Color4B(room->getFillColor()),
              engine::Color4B(engine::Color4F(0.65f, 0.65f, 0.65f, 1)));
    room->setRoomState(ROOM_STATE::ORANGE);
    EXPECT_EQ(lamp->getColor(), engine::Color3B(255, 127, 0));
    room->setRoomState(ROOM_STATE::NORMAL);
    EXPECT_EQ(lamp->getColor(), engine::Color3B::WHITE);

    const unsigned int before = room->getRoomInfo()->getReferenceCount();
    RoomSprite* copy = room->getCloneRoom();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getRoomInfo(), room->getRoomInfo());
    EXPECT_EQ(room->getRoomInfo()->getReferenceCount(), before + 1);
    EXPECT_EQ(copy->getPosition(), room->getPosition());
    EXPECT_TRUE(copy->getListItems().empty());
    ASSERT_EQ(copy->getChildren().size(), 2u) << "the lamp and the one thorn shown";
    host->mapLayer->addChild(copy, 2);
    copy->setOpacity(100);
    copy->setRoomState(ROOM_STATE::GREEN);
    for (engine::Node* clone : copy->getChildren())
        EXPECT_EQ(clone->getColor(), engine::Color3B(0, 255, 0));
    EXPECT_EQ(copy->getListThornTrianglePoints().size(), 27u);
    const auto triangles = triangleStream(drawAlone(copy));
    ASSERT_GE(triangles.size(), 9u * 6u + 9u * 3u);
    for (size_t i = 0; i < 9u * 6u; ++i)
        EXPECT_EQ(triangles[i].colors.a, 100) << "vertex " << i;
    EXPECT_EQ(triangles[9u * 6u].colors, engine::Color4B(0, 0, 0, 100));
    copy->removeFromParent();
}

// ---- fire ---------------------------------------------------------------------------------------

// A burning room asks its host once, FIRING_TIME after it caught, to pass the fire on, and then
// stops burning; a 6-wide room shows a flame over each half.
TEST_F(RoomSpriteTest, FireSpreadsOnceAfterItsTime) {
    const float u = unit().width;
    CommonConstant::FIRING_TIME = 1.0f;
    struct Case {
        ROOM_TYPE type;
        size_t secondFlames;
    };
    for (const Case& c : {Case{ROOM_TYPE::SQUARE_1, 0}, Case{ROOM_TYPE::RECTANGULAR_6, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        host->fires.clear();
        RoomSprite* room = place(c.type, 4, 4);
        room->setIsFire(true);
        room->setIsFire(true);  // once is enough
        ASSERT_NE(room->getFireSprite(), nullptr);
        engine::Sprite* flame = room->getFireSprite();
        flame->retain();  // to look at it once it has gone
        EXPECT_EQ(flame->getParent(), room);
        EXPECT_FLOAT_EQ(flame->getBoundingBox().size.width, 3 * u);
        EXPECT_EQ(flame->getPosition(), Vec2(1.5f * u, 0));
        ASSERT_EQ(flame->getChildren().size(), c.secondFlames);
        if (c.secondFlames) {
            engine::Node* second = flame->getChildren().at(0);
            const Vec2 world = second->convertToWorldSpace(Vec2(second->getContentSize().width / 2, 0));
            const Vec2 inRoom = room->convertToNodeSpace(world);
            EXPECT_NEAR(inRoom.x, 4.5f * u, 1e-3f);
            EXPECT_NEAR(inRoom.y, 0.0f, 1e-3f);
        }
        runFrames(54);
        EXPECT_TRUE(host->fires.empty());
        EXPECT_TRUE(room->isFiringRoom());
        runFrames(12);
        ASSERT_EQ(host->fires.size(), 1u);
        EXPECT_EQ(host->fires[0], room);
        EXPECT_FALSE(room->isFiringRoom());
        EXPECT_EQ(room->getFireSprite(), nullptr);
        EXPECT_EQ(flame->getParent(), nullptr);
        runFrames(120);
        EXPECT_EQ(host->fires.size(), 1u);
        flame->release();
    }
}

// Dark, a burning room keeps its fire to itself; lit, it passes it on FIRING_TIME later. Put out,
// it passes nothing. The fire marker of a level only starts the fire.
TEST_F(RoomSpriteTest, DarkOrPutOutFireDoesNotSpread) {
    CommonConstant::FIRING_TIME = 1.0f;
    RoomSprite* dark = place(ROOM_TYPE::SQUARE_1, 4, 4);
    dark->setIsFire(true);
    dark->addItem(item(OBJECT_TYPE::HIBERNATE_LIGHT, dark->getGlobalCenterRoomPos()));
    runFrames(150);
    EXPECT_TRUE(host->fires.empty());
    dark->startFireToNextRoom(0.0f);
    EXPECT_TRUE(host->fires.empty()) << "never while dark";
    dark->playTurnOnTheLightEffect();
    runFrames(54);
    EXPECT_TRUE(host->fires.empty());
    runFrames(12);
    EXPECT_EQ(host->fires.size(), 1u);

    RoomSprite* out = place(ROOM_TYPE::SQUARE_1, 10, 4);
    out->setIsFire(true);
    engine::Sprite* flame = out->getFireSprite();
    flame->retain();
    out->setIsFire(false);
    EXPECT_EQ(flame->getParent(), nullptr);
    flame->release();
    runFrames(120);
    EXPECT_EQ(host->fires.size(), 1u);

    RoomSprite* marked = place(ROOM_TYPE::SQUARE_1, 16, 4);
    marked->addItem(item(OBJECT_TYPE::FIRE, marked->getGlobalCenterRoomPos()));
    EXPECT_TRUE(marked->isFiringRoom());
    EXPECT_TRUE(marked->getListItems().empty());
}

// ---- ladders ------------------------------------------------------------------------------------

// Where a ladder stands: by its angle and the room's holes and doors; 20 points (times the device
// scale) through an opening on one side only; centred and serving both ways between two.
TEST_F(RoomSpriteTest, LaddersStandByTheOpeningsTheyServe) {
    struct Case {
        const char* what;
        Size unitSize;
        ROOM_TYPE type;
        OBJECT_TYPE kind;
        int angle;
        int column, row;  // the cell (in the room) the level put it in
        float x, y;       // expected, in units, plus `shift` points on one axis
        float shiftX, shiftY;
        bool twoDirects;
    };
    const float s = 20.0f;
    const float sPhone = 20.0f * 33.0f / 73.0f;
    const Case cases[] = {
        {"holes above and below", CommonConstant::UNIT_SIZE_IPAD, ROOM_TYPE::SQUARE_13, OBJECT_TYPE::LADDER,
         0, 1, 1, 1.5f, 1.5f, 0, 0, true},
        {"a hole above", CommonConstant::UNIT_SIZE_IPAD, ROOM_TYPE::SQUARE_4, OBJECT_TYPE::LADDER, 0, 1, 1,
         1.5f, 1.5f, 0, s, false},
        {"a hole above, phone", CommonConstant::UNIT_SIZE_IPHONE, ROOM_TYPE::SQUARE_4, OBJECT_TYPE::LADDER, 0,
         1, 0, 1.5f, 0.5f, 0, sPhone, false},
        {"a hole below", CommonConstant::UNIT_SIZE_IPAD, ROOM_TYPE::SQUARE_5, OBJECT_TYPE::LADDER, 0, 1, 2,
         1.5f, 2.5f, 0, -s, false},
        {"a long one, hole above", CommonConstant::UNIT_SIZE_IPAD, ROOM_TYPE::RECTANGULAR_3,
         OBJECT_TYPE::LONG_LADDER, 0, 1, 0, 1.5f, 1.5f, 0, s, false},
        {"across two doors", CommonConstant::UNIT_SIZE_IPAD, ROOM_TYPE::SQUARE_8, OBJECT_TYPE::LADDER, 90, 1,
         1, 1.5f, 1.5f, 0, 0, true},
        {"to a left door", CommonConstant::UNIT_SIZE_IPAD, ROOM_TYPE::SQUARE_2, OBJECT_TYPE::LADDER, 90, 1, 1,
         1.5f, 1.5f, -s, 0, false},
        {"to a right door", CommonConstant::UNIT_SIZE_IPAD, ROOM_TYPE::SQUARE_10, OBJECT_TYPE::LADDER, 90, 1,
         1, 1.5f, 1.5f, s, 0, false},
        {"a long one across", CommonConstant::UNIT_SIZE_IPAD, ROOM_TYPE::RECTANGULAR_5,
         OBJECT_TYPE::LONG_LADDER, 90, 4, 1, 3.0f, 1.5f, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommonConstant::applyUnitSize(c.unitSize);
        const float u = c.unitSize.width;
        RoomSprite* room = place(c.type, 4, 2);
        // Anywhere in its cell: the room finds the cell.
        ObjectSprite* ladder = item(c.kind, Vec2((2 + c.column + 0.3f) * u, (4 + c.row + 0.8f) * u), c.angle);
        room->addItem(ladder);
        EXPECT_NEAR(ladder->getPositionX(), c.x * u + c.shiftX, 1e-3f);
        EXPECT_NEAR(ladder->getPositionY(), c.y * u + c.shiftY, 1e-3f);
        EXPECT_EQ(ladder->isShortLadderTwoDirects(), c.twoDirects);
        EXPECT_EQ(ladder->getParent(), room);
        EXPECT_EQ(ladder->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(room->getActiveLadder(), ladder);
        EXPECT_EQ(room->getLadder(), ladder);
        EXPECT_EQ(room->getLadderPosition(), room->getPosition() + ladder->getPosition());
    }
    // Off every opening, a ladder stays where the level put it.
    CommonConstant::applyUnitSize(CommonConstant::UNIT_SIZE_IPAD);
    RoomSprite* plain = place(ROOM_TYPE::SQUARE_1, 10, 10);
    const Vec2 at = cellCentre(10, 11) + Vec2(3, 4);
    ObjectSprite* ladder = item(OBJECT_TYPE::LADDER, at);
    plain->addItem(ladder);
    EXPECT_EQ(plain->getLadderPosition(), at);
    // The last one added is the one in use.
    ObjectSprite* later = item(OBJECT_TYPE::LADDER, cellCentre(11, 11));
    plain->addItem(later);
    EXPECT_EQ(plain->getActiveLadder(), later);
    EXPECT_EQ(plain->getLadder(), ladder);
}

// A character's lock on a ladder: counted only at the ladder (within 0.6 units) or once counting,
// 0 -> 1 -> 2 -> 0; a swap forgets every lock, a turn does not.
TEST_F(RoomSpriteTest, LadderLocksCountAtTheLadderAndEndWithASwap) {
    const float u = unit().width;
    RoomSprite* room = place(ROOM_TYPE::SQUARE_13, 4, 4);
    room->addItem(item(OBJECT_TYPE::LADDER, cellCentre(5, 5)));
    const float x = room->getLadderPositionX();
    RunningSprite* far = runner(Vec2(x + 0.601f * u, 5 * u));  // just past 0.6 units
    RunningSprite* near = runner(Vec2(x - 0.59f * u, 5 * u));
    EXPECT_FALSE(room->isLadderAvailable(far));
    EXPECT_TRUE(room->isLadderAvailable(near));
    room->increaseLockLadderCounter(far);
    EXPECT_EQ(room->getLockLadderCounter(far), 0);
    const int expected[] = {1, 2, 0, 1};
    for (int counter : expected) {
        room->increaseLockLadderCounter(near);
        EXPECT_EQ(room->getLockLadderCounter(near), counter);
    }
    EXPECT_FALSE(room->isLadderUnlocked(near));
    EXPECT_FALSE(room->isLadderAvailableAndUnlock(near));
    EXPECT_TRUE(room->isLadderUnlocked(far));
    // Counting goes on away from the ladder once it has begun.
    near->setPositionX(x + 3 * u);
    room->increaseLockLadderCounter(near);
    EXPECT_EQ(room->getLockLadderCounter(near), 2);
    room->lockLadder(far);
    EXPECT_EQ(room->getLockLadderCounter(far), 1);
    room->unlockLadder(far);
    EXPECT_EQ(room->getLockLadderCounter(far), 0);
    room->setLockLadderCounter(far, 2);
    room->swapToNewPosition(Vec2(10 * u, 4 * u));
    EXPECT_EQ(room->getLockLadderCounter(far), 0);
    EXPECT_EQ(room->getLockLadderCounter(near), 0);

    RoomSprite* turning = place(ROOM_TYPE::ROTATE_90, 12, 4);
    ASSERT_TRUE(turning->isHaveLadder()) << "square turning rooms have a ladder at their centre";
    EXPECT_FALSE(turning->getActiveLadder()->isVisible());
    turning->lockLadder(near);
    fingerDown(turning);
    fingerTo(turning, 90);
    fingerUp(turning);
    EXPECT_EQ(turning->getLockLadderCounter(near), 1);
    // No ladder, nothing unlocked.
    RoomSprite* bare = place(ROOM_TYPE::SQUARE_1, 16, 4);
    EXPECT_FALSE(bare->isLadderUnlocked(near));
    EXPECT_FALSE(bare->isLadderAvailable(near));
}

// ---- stairs -------------------------------------------------------------------------------------

// The walking profile: nine steps of an upright staircase, rising one unit over three units; each
// step as high as its left point, and the floor beyond the last point.
TEST_F(RoomSpriteTest, StairHeightsFollowTheSteps) {
    const float u = unit().width;
    struct Case {
        bool mirrored;
        float x0;           // units, in the room
        float first, rise;  // height of step 0 and per step, in units
    };
    const Case cases[] = {{false, 3.0f, 0.0f, 1.0f / 7.0f}, {true, 0.0f, 1.0f, -1.0f / 7.0f}};
    int row = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mirrored);
        RoomSprite* room = place(ROOM_TYPE::RECTANGULAR_6, row, 4);
        row += 4;
        ObjectSprite* stairs = item(OBJECT_TYPE::STAIRS, cellCentre(6, row - 4), 0, c.mirrored);
        room->addItem(stairs);
        EXPECT_EQ(stairs->getParent(), room);
        EXPECT_FLOAT_EQ(stairs->getScale(), 1.0f);
        EXPECT_EQ(stairs->getPosition(), Vec2(c.mirrored ? 1.5f * u : 4.5f * u, 0.5f * u));
        const auto& points = room->getListStairPos();
        ASSERT_EQ(points.size(), 9u);
        const Vec2 origin = room->getPosition();
        const float y = origin.y + 0.5f * u;
        for (int k = 0; k < 8; ++k) {
            SCOPED_TRACE(k);
            EXPECT_NEAR(points[k].x, (c.x0 + k * 3.0f / 8.0f) * u, 1e-3f);
            const float mid = origin.x + (c.x0 + (k + 0.5f) * 3.0f / 8.0f) * u;
            EXPECT_NEAR(room->getHeightOfStair(Vec2(mid, y)), origin.y + (c.first + c.rise * k) * u, 1e-3f);
        }
        EXPECT_FLOAT_EQ(room->getHeightOfStair(Vec2(origin.x + points.back().x, y)), origin.y);
        EXPECT_FLOAT_EQ(room->getHeightOfStair(Vec2(origin.x + points.front().x - 1, y)), origin.y);
        EXPECT_FLOAT_EQ(room->getHeightOfStair(Vec2(origin.x + points.front().x + 1, y + 4 * u)), origin.y)
            << "above the room";
        EXPECT_TRUE(room->isHaveStairAtPosX(origin.x + stairs->getPositionX() + 1.4f * u));
        EXPECT_FALSE(room->isHaveStairAtPosX(origin.x + stairs->getPositionX() + 1.6f * u));
        stairs->setOpacity(100);
        EXPECT_EQ(room->getStairAtPosX(origin.x + stairs->getPositionX()), stairs) << "dimmed, still present";
    }
}

// Two upright staircases give eighteen points left to right, whatever their order; a third is not used.
TEST_F(RoomSpriteTest, AtMostTwoStaircasesMakeTheProfile) {
    const float u = unit().width;
    RoomSprite* room = place(ROOM_TYPE::RECTANGULAR_6, 2, 4);
    room->addItem(item(OBJECT_TYPE::STAIRS, cellCentre(8, 2), 0, false));
    room->addItem(item(OBJECT_TYPE::STAIRS, cellCentre(5, 2), 0, true));
    const auto& points = room->getListStairPos();
    ASSERT_EQ(points.size(), 18u);
    for (size_t i = 1; i < points.size(); ++i)
        EXPECT_GE(points[i].x, points[i - 1].x);
    EXPECT_FLOAT_EQ(points[0].y, u);
    EXPECT_FLOAT_EQ(points[9].x, 3 * u);
    room->addItem(item(OBJECT_TYPE::STAIRS, cellCentre(8, 2), 0, false));
    EXPECT_EQ(room->getListStairPos().size(), 18u);
}

// ---- without a host -----------------------------------------------------------------------------

// The menu's rooms have no play scene above them: nothing they do calls out or fails.
TEST_F(RoomSpriteTest, RoomsWithoutAHostWorkAlone) {
    EXPECT_EQ(RoomHost::findFor(nullptr), nullptr);
    CommonConstant::FIRING_TIME = 0.5f;
    engine::Node* menuLayer = engine::Node::create();
    host->mapLayer->addChild(menuLayer);  // room -> menu layer -> map layer: no host there
    RoomInfo* info = RoomInfo::create(ROOM_TYPE::SQUARE_1, ROOM_COLOR::RED, 0, 0);
    RoomSprite* room = RoomSprite::create(info);
    menuLayer->addChild(room);
    room->swapToNewPosition(Vec2(300, 0));
    room->addItem(item(OBJECT_TYPE::HIBERNATE_LIGHT, Vec2(100, 100)));
    room->setIsFire(true);
    room->playTurnOnTheLightEffect();
    EXPECT_FALSE(room->isRoomContainCharacter());
    runFrames(60);
    EXPECT_EQ(room->getPosition(), Vec2(300, 0));
    EXPECT_FALSE(room->isFiringRoom());
    EXPECT_TRUE(host->fills.empty());
    EXPECT_TRUE(host->fires.empty());
}

}  // namespace
