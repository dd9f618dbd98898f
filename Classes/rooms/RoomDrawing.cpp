// The room's drawing: its outline and unit squares built from its cell layout, the thorns, its colour
// and state, the draw command, and the copy the finger drags.
#include "rooms/RoomSprite.h"

#include <cmath>

#include "characters/ObjectSprite.h"
#include "characters/RunningSprite.h"
#include "engine/base/Log.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "frame/CommonConstant.h"
#include "level/RoomInfo.h"
#include "rooms/RoomHost.h"

using engine::Color3B;
using engine::Color4F;
using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

// A dimmed thorn is drawn at this alpha (100 / 256).
constexpr float kDimmedThornAlpha = 0.390625f;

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
    for (int degrees = from; degrees >= to; degrees -= 3) {
        const float theta = static_cast<float>(degrees) * RoomSprite::RADIANS_PER_DEGREE;
        points.emplace_back(centre.x + std::cos(theta) * rx, centre.y + std::sin(theta) * ry);
    }
}

Color4F faded(Color4F color, float opacity) {
    color.a *= opacity;
    return color;
}

}  // namespace

// ---- drawing ------------------------------------------------------------------------------------

void RoomSprite::buildGeometry() {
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
                _listDoorQuads.push_back({Vec2(x, y), Vec2(x + unit.width, y),
                                          Vec2(x + unit.width, y + unit.height), Vec2(x, y + unit.height)});
            }
        }
        const float uw = unit.width;
        const float uh = unit.height;
        if (_roomInfo->isRotateLineRoom()) {
            _listWayPoints = {Vec2(uw, 0), Vec2(2 * uw, 0), Vec2(2 * uw, 3 * uh), Vec2(uw, 3 * uh)};
        } else if (_roomInfo->isRotate90Room()) {
            _listWayPoints = {Vec2(1.5f * uw, 1.5f * uh), Vec2(uw, 0),      Vec2(2 * uw, 0),
                              Vec2(2 * uw, uh),           Vec2(3 * uw, uh), Vec2(3 * uw, 2 * uh),
                              Vec2(uw, 2 * uh),           Vec2(uw, 0)};
        }
    }
    markShapesDirty();
}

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
        if (!covered) _drawnUnitSquares.push_back(i);
    }
}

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
    _refThornPoints = _listThornPoints;
    markShapesDirty();
}

void RoomSprite::setRoomState(ROOM_STATE state) {
    if (state == _roomState) return;
    const int value = static_cast<int>(state);
    if (value < 0 || value > static_cast<int>(ROOM_STATE::ORANGE)) {
        engine::log("RoomSprite::setRoomState: unknown state %d", value);
        return;
    }
    _roomState = state;
    _fillColor = getRoomStateFillColor(state, _roomInfo->getRoomColor());
    setAllItemsColor(getRoomStateItemTint(state));
}

void RoomSprite::setAllItemsColor(const Color3B& tint) {
    for (ObjectSprite* item : _listItems)
        item->setColor(tint);
    for (Node* clone : _listCloneItems)
        clone->setColor(tint);
}

void RoomSprite::setCustomRoomColor(const Color4F& color) {
    _fillColor = color;
}

void RoomSprite::setRoomColor(const Color3B& tint) {
    for (Node* child : getChildren())
        child->setColor(tint);
}

RoomSprite::DrawFrame RoomSprite::getDrawFrame() const {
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
    const uint8_t thornOpacity = _thorn ? _thorn->getOpacity() : _copiedThornOpacity;
    frame.thornAlpha = thornOpacity == 255 ? 1.0f : kDimmedThornAlpha;
    frame.showStairLines = CommonConstant::isShowDebugInfo && _listStairPoints.size() >= 2;
    return frame;
}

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
    for (size_t i = 0; i + 2 < shapes.thornPoints.size(); i += 3)
        engine::DrawPrimitives::drawSolidPoly(&shapes.thornPoints[i], 3, spike);
    if (frame.showStairLines) {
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
    copy->retakeTurnReference();
    copy->markShapesDirty();
    // Only what the room shows: an item kept but never shown has no place in the room to copy.
    for (ObjectSprite* item : _listItems) {
        if (!isItemShown(item)) continue;
        ObjectSprite* clone = item->getCloneObject();
        if (!clone) continue;
        clone->setScale(item->getScaleX(), item->getScaleY());
        copy->addChild(clone, item->getLocalZOrder());
        copy->_listCloneItems.pushBack(clone);
    }
    return copy;
}
