#pragma once
// The backend of headless runs: draws nothing. With recording on it keeps the geometry of the last
// frame (and of each render target), so tests can check what would be drawn.

#include <unordered_map>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

class NullRenderBackend : public RenderBackend {
public:
    struct DrawRecord {
        enum class Kind { TRIANGLES, LINES } kind;
        std::vector<V2F_C4B_T2F> vertices;
        Texture2D* texture;  // not retained: compare, do not use after the frame
        BlendFunc blend;
        float lineWidth;
        Texture2D* target;  // the render target drawn into, or null for the frame
    };

    const char* getName() const override { return "null"; }
    void beginFrame(const FrameInfo& frame) override;
    void endFrame() override;
    void drawTriangles(const V2F_C4B_T2F* vertices, size_t count, Texture2D* texture,
                       const BlendFunc& blend) override;
    void drawLines(const V2F_C4B_T2F* vertices, size_t count, float width) override;
    void beginTarget(Texture2D* target, bool clear, const Color4F& clearColor) override;
    void endTarget() override;
    // Nothing is rasterised headless: the target reads back as the colour it was last cleared to.
    bool readTarget(Texture2D* target, Image* out) override;
    void releaseTexture(Texture2D* texture) override;

    void setRecording(bool on) { _recording = on; }
    // Unless it records, nothing drawn is ever looked at.
    bool discardsDrawing() const override { return !_recording; }
    // What the last frame drew (frame records are cleared at each beginFrame).
    const std::vector<DrawRecord>& records() const { return _records; }
    void clearRecords() { _records.clear(); }
    const FrameInfo& lastFrame() const { return _frame; }
    unsigned long framesDrawn() const { return _frames; }

private:
    bool _recording = false;
    std::vector<DrawRecord> _records;
    std::vector<Texture2D*> _targets;
    std::unordered_map<const Texture2D*, Color4F> _clearColors;
    FrameInfo _frame;
    unsigned long _frames = 0;
};

}  // namespace engine
