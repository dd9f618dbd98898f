/*
 * Turns dots, segments, polygons and rectangles into two stored vertex lists, filled triangles and
 * thin lines, both in the node's own points. Filled shapes end in addTriangle, directly or through
 * addFan, and outlines end in drawLine. draw() works on copies of the lists, tints them with the
 * displayed colour and opacity and hands them to the renderer. The stored shapes therefore stay as
 * they were drawn until clear(), and a later change of tint or transform shows without drawing
 * them again.
 */
#include "engine/render/DrawNode.h"

#include <cmath>

#include "engine/render/Renderer.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr int kDotSegments = 32;
constexpr int kCapSegments = 12;
}  // namespace

// The node comes back autoreleased, so a caller that keeps it must retain it.
DrawNode* DrawNode::create(float lineWidth) {
    auto* node = new DrawNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->_lineWidth = lineWidth;
    node->autorelease();
    return node;
}

bool DrawNode::init() {
    return Node::init();
}

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color) {
    _triangles.push_back({a, color, {}});
    _triangles.push_back({b, color, {}});
    _triangles.push_back({c, color, {}});
}

void DrawNode::addFan(const Vec2& centre, float radius, float fromAngle, float toAngle, int segments,
                      const Color4B& color) {
    // Angles are in radians. A dot sweeps a full turn in 32 steps of 11.25 degrees, an end cap
    // half a turn in 12 steps of 15.
    float step = (toAngle - fromAngle) / static_cast<float>(segments);
    for (int i = 0; i < segments; ++i) {
        float a0 = fromAngle + step * static_cast<float>(i), a1 = a0 + step;
        addTriangle(centre, centre + Vec2(std::cos(a0), std::sin(a0)) * radius,
                    centre + Vec2(std::cos(a1), std::sin(a1)) * radius, color);
    }
}

void DrawNode::drawDot(const Vec2& position, float radius, const Color4F& color) {
    if (radius <= 0) return;
    addFan(position, radius, 0, 2 * kPi, kDotSegments, Color4B(color));
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    if (radius <= 0) return;
    Color4B c(color);
    Vec2 direction = (to - from).getNormalized();
    // Coinciding ends give no direction to build a normal from, so the segment shrinks to a dot.
    if (direction.isZero()) {
        drawDot(from, radius, color);
        return;
    }
    // The direction turned a quarter turn left and scaled to the radius. From (0,0) to (10,0) with
    // radius 2 it is (0,2), so the two triangles fill the box from (0,-2) to (10,2).
    Vec2 normal(-direction.y * radius, direction.x * radius);
    addTriangle(from - normal, to - normal, to + normal, c);
    addTriangle(from - normal, to + normal, from + normal, c);
    float angle = direction.getAngle();
    // Each cap is the half disc facing away from the band: in that example `to` sweeps -90 to 90
    // degrees and `from` 90 to 270.
    addFan(to, radius, angle - kPi / 2, angle + kPi / 2, kCapSegments, c);
    addFan(from, radius, angle + kPi / 2, angle + 3 * kPi / 2, kCapSegments, c);
}

void DrawNode::drawPolygon(const Vec2* points, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    if (!points || count < 3) return;
    Color4B fill(fillColor);
    if (fill.a > 0) {
        for (int i = 1; i + 1 < count; ++i)
            addTriangle(points[0], points[i], points[i + 1], fill);
    }
    Color4B border(borderColor);
    if (borderWidth <= 0 || border.a == 0) return;
    for (int i = 0; i < count; ++i) {
        const Vec2& a = points[i];
        // The modulo joins the last point back to the first.
        const Vec2& b = points[(i + 1) % count];
        Vec2 direction = (b - a).getNormalized();
        if (direction.isZero()) continue;
        Vec2 normal(-direction.y * borderWidth, direction.x * borderWidth);
        addTriangle(a - normal, b - normal, b + normal, border);
        addTriangle(a - normal, b + normal, a + normal, border);
    }
}

void DrawNode::drawSolidPoly(const Vec2* points, unsigned int count, const Color4F& color) {
    drawPolygon(points, static_cast<int>(count), color, 0, Color4F());
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    Vec2 corners[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    drawSolidPoly(corners, 4, color);
}

void DrawNode::drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color) {
    addTriangle(p1, p2, p3, Color4B(color));
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
    Color4B c(color);
    _lines.push_back({from, c, {}});
    _lines.push_back({to, c, {}});
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    Vec2 corners[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    drawPoly(corners, 4, true, color);
}

void DrawNode::drawPoly(const Vec2* points, unsigned int count, bool closed, const Color4F& color) {
    if (!points || count < 2) return;
    for (unsigned int i = 0; i + 1 < count; ++i)
        drawLine(points[i], points[i + 1], color);
    // With two points the closing line would store the same segment twice. Four closed points give
    // 4 segments, 8 vertices.
    if (closed && count > 2) drawLine(points[count - 1], points[0], color);
}

void DrawNode::clear() {
    _triangles.clear();
    _lines.clear();
}

Color4B DrawNode::tinted(const Color4B& color) const {
    // The product is an int before the division, so it cannot overflow a byte, and the result
    // rounds down: 200 under a displayed 128 gives 25600 / 255 = 100.
    return Color4B(static_cast<uint8_t>(color.r * _displayedColor.r / 255),
                   static_cast<uint8_t>(color.g * _displayedColor.g / 255),
                   static_cast<uint8_t>(color.b * _displayedColor.b / 255),
                   static_cast<uint8_t>(color.a * _displayedOpacity / 255));
}

void DrawNode::draw(Renderer* renderer, const AffineTransform& transform, uint32_t) {
    if (!renderer) return;
    if (!_triangles.empty()) {
        // Triangles are transformed here, on the copy, while lines stay in node points and pass
        // the transform along with their command.
        std::vector<V2F_C4B_T2F> world(_triangles);
        for (auto& v : world) {
            v.vertices = transform.apply(v.vertices);
            v.colors = tinted(v.colors);
        }
        renderer->addTriangles(world.data(), world.size(), nullptr, _blendFunc, _globalZOrder);
    }
    if (!_lines.empty()) {
        // The queue holds only triangles and custom commands: lines go through a custom command
        // that carries its own copy, so it does not depend on this node still being alive.
        std::vector<V2F_C4B_T2F> lines(_lines);
        for (auto& v : lines)
            v.colors = tinted(v.colors);
        float width = _lineWidth;
        renderer->addCustomCommand(
            [renderer, lines, width]() { renderer->drawLinesNow(lines.data(), lines.size(), width); },
            transform, _globalZOrder);
    }
}

}  // namespace engine
