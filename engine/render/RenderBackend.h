#pragma once
// What draws the queued geometry: the null backend (headless runs and tests) or the SDL backend
// (the window). Game code never knows which one runs.

#include <cstddef>

#include "engine/render/Types.h"

namespace engine {

class Image;
class Texture2D;

// How design points map onto the frame's pixels for one frame (show-all: uniform scale, borders).
struct FrameInfo {
    Size designSize;      // points
    Size framePixels;     // the window's pixel size
    Rect viewportPixels;  // where the design area lies inside the frame, in pixels (y down from the top)
    Color4F clearColor = Color4F::BLACK;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* getName() const = 0;

    virtual void beginFrame(const FrameInfo& frame) = 0;
    virtual void endFrame() = 0;

    // Triangles (count is a multiple of 3) in design points; texture may be null (solid colour).
    virtual void drawTriangles(const V2F_C4B_T2F* vertices, size_t count, Texture2D* texture,
                               const BlendFunc& blend) = 0;
    // Line segments (count is a multiple of 2) in design points.
    virtual void drawLines(const V2F_C4B_T2F* vertices, size_t count, float width) = 0;

    // Draws go into `target` (whose pixels are its size in points × the content scale factor) until
    // endTarget(); the texture's lower-left corner is design point (0,0).
    virtual void beginTarget(Texture2D* target, bool clear, const Color4F& clearColor) = 0;
    virtual void endTarget() = 0;
    // The target's pixels, upright (first row at the top), into `out`.
    virtual bool readTarget(Texture2D* target, Image* out) = 0;

    // The texture is going away: free what the backend made for it.
    virtual void releaseTexture(Texture2D* texture) = 0;

    // True when what is drawn is thrown away unseen (headless, with nothing recorded): a node whose
    // drawing is costly work of its own (posing a skeleton) may then skip it.
    virtual bool discardsDrawing() const { return false; }
};

}  // namespace engine
