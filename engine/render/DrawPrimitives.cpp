#include "engine/render/DrawPrimitives.h"

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Types.h"

namespace engine {
namespace DrawPrimitives {

namespace {
struct State {
    Color4B color = Color4B::WHITE;
    float lineWidth = 1.0f;
};
// Created on first use and shared by all callers, so a colour or width set in one callback carries
// over into the next unless it is set again or reset.
State& state() {
    static State s;
    return s;
}

// Takes two entries per segment, so joined lines must repeat their shared point.
void emitLines(const std::vector<Vec2>& ends) {
    Renderer* renderer = Renderer::getCurrent();
    if (!renderer || ends.size() < 2) return;
    std::vector<V2F_C4B_T2F> vertices;
    vertices.reserve(ends.size());
    for (const Vec2& p : ends)
        vertices.push_back({p, state().color, {}});
    renderer->drawLinesNow(vertices.data(), vertices.size(), state().lineWidth);
}
}  // namespace

void setDrawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    state().color = Color4B(r, g, b, a);
}
void setDrawColor4F(float r, float g, float b, float a) {
    state().color = Color4B(Color4F(r, g, b, a));
}
Color4B getDrawColor() {
    return state().color;
}
void setLineWidth(float width) {
    // A zero or negative width falls back to 1.
    state().lineWidth = width > 0 ? width : 1.0f;
}
float getLineWidth() {
    return state().lineWidth;
}
void resetState() {
    state() = State();
}

void drawLine(const Vec2& from, const Vec2& to) {
    emitLines({from, to});
}

void drawRect(const Vec2& origin, const Vec2& destination) {
    Vec2 corners[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    drawPoly(corners, 4, true);
}

void drawPoly(const Vec2* points, unsigned int count, bool closed) {
    if (!points || count < 2) return;
    std::vector<Vec2> ends;
    for (unsigned int i = 0; i + 1 < count; ++i) {
        ends.push_back(points[i]);
        ends.push_back(points[i + 1]);
    }
    if (closed && count > 2) {
        ends.push_back(points[count - 1]);
        ends.push_back(points[0]);
    }
    emitLines(ends);
}

void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    Vec2 corners[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    drawSolidPoly(corners, 4, color);
}

void drawSolidPoly(const Vec2* points, unsigned int count, const Color4F& color) {
    Renderer* renderer = Renderer::getCurrent();
    if (!renderer || !points || count < 3) return;
    Color4B c(color);
    // One list kept for every fill: the rooms fill a few dozen shapes a frame.
    static std::vector<V2F_C4B_T2F> vertices;
    vertices.clear();
    for (unsigned int i = 1; i + 1 < count; ++i) {
        vertices.push_back({points[0], c, {}});
        vertices.push_back({points[i], c, {}});
        vertices.push_back({points[i + 1], c, {}});
    }
    renderer->drawTrianglesNow(vertices.data(), vertices.size(), nullptr, BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

}  // namespace DrawPrimitives
}  // namespace engine
