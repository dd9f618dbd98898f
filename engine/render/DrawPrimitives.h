#pragma once
// Immediate drawing for custom commands: called from a callback queued with
// Renderer::addCustomCommand, these draw at once through Renderer::getCurrent() in the model-view
// space the renderer has loaded (the node's own points).
//
// Filled shapes take their colour as an argument; outlines (lines, rectangles, polygons) use the
// draw colour and line width set here, which stay until changed (white and 1 at the start).
// Solid polygons are filled as a triangle fan from the first point and nothing else, so an outline
// that is not convex but is "star-shaped" from its first point (a room's rounded outline ends at the
// room's centre) fills exactly as drawn. Colours blend by their alpha.

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {
namespace DrawPrimitives {

void setDrawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void setDrawColor4F(float r, float g, float b, float a);
Color4B getDrawColor();
void setLineWidth(float width);
float getLineWidth();
// Back to white lines of width 1.
void resetState();

void drawLine(const Vec2& from, const Vec2& to);
// The outline of the rectangle between two opposite corners.
void drawRect(const Vec2& origin, const Vec2& destination);
// The segments joining the points in order, back to the first when `closed`.
void drawPoly(const Vec2* points, unsigned int count, bool closed);
void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
// Triangles (p0, p[i], p[i+1]) for i = 1 .. count-2.
void drawSolidPoly(const Vec2* points, unsigned int count, const Color4F& color);

}  // namespace DrawPrimitives
}  // namespace engine
