#pragma once
// Collects what the node tree draws during a visit and hands it to the backend in order.
//
// Commands run sorted by global z (stable, so scene-graph order holds for equal values). A custom
// command runs its callback with the model-view matrix set to its node's transform, so immediate
// primitives called inside draw in node-local points. Between beginTarget() and endTarget() (render
// textures) the queued commands are drawn into the target at once, when endTarget() is called.

#include <functional>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

class Renderer {
public:
    explicit Renderer(RenderBackend* backend = nullptr);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The renderer owns its backend.
    void setBackend(RenderBackend* backend);
    RenderBackend* getBackend() const { return _backend; }
    // Whether what is queued now will be thrown away unseen (no backend, or one that discards).
    bool discardsDrawing() const { return !_backend || _backend->discardsDrawing(); }

    // ---- queued during a visit ------------------------------------------------------------------
    // Triangles already in world (design) points.
    void addTriangles(const V2F_C4B_T2F* vertices, size_t count, Texture2D* texture, const BlendFunc& blend,
                      float globalZ = 0.0f);
    void addCustomCommand(std::function<void()> callback, const AffineTransform& transform,
                          float globalZ = 0.0f);

    // Draws the frame's queue through the backend.
    void beginFrame(const FrameInfo& frame);
    void render();
    void endFrame();

    // ---- render targets -------------------------------------------------------------------------
    void beginTarget(Texture2D* target, bool clear, const Color4F& clearColor);
    void endTarget();

    // ---- immediate drawing inside a custom command ------------------------------------------------
    void pushMatrix();
    void popMatrix();
    void loadMatrix(const AffineTransform& transform);
    void multMatrix(const AffineTransform& transform);
    const AffineTransform& getModelView() const { return _modelView; }
    // Vertices in model-view space (node-local inside a custom command); drawn now, in order with
    // everything else (consecutive ones of one texture and blend go to the backend as one call).
    void drawTrianglesNow(const V2F_C4B_T2F* vertices, size_t count, Texture2D* texture,
                          const BlendFunc& blend);
    void drawLinesNow(const V2F_C4B_T2F* vertices, size_t count, float width);

    // Frame statistics of the last render(): backend calls and vertices.
    size_t getDrawCalls() const { return _drawCalls; }
    size_t getDrawnVertices() const { return _drawnVertices; }

    // The Director's renderer (the one primitives and textures talk to).
    static Renderer* getCurrent();
    static void setCurrent(Renderer* renderer);
    // Frees a texture's backend copy through the current renderer's backend.
    static void releaseBackendTexture(Texture2D* texture);

private:
    struct Command {
        enum class Kind { TRIANGLES, CUSTOM } kind;
        float globalZ;
        size_t first;  // into the queue's vertex pool
        size_t count;
        Texture2D* texture;  // retained
        BlendFunc blend;
        std::function<void()> callback;
        AffineTransform transform;
    };
    struct Queue {
        std::vector<Command> commands;
        std::vector<V2F_C4B_T2F> vertices;
        Texture2D* target = nullptr;  // retained; null for the frame
        bool clear = false;
        Color4F clearColor;
    };
    void execute(Queue& queue);
    void appendToBatch(const V2F_C4B_T2F* vertices, size_t count, Texture2D* texture, const BlendFunc& blend,
                       const AffineTransform* transform);
    // Draws every open batch, in order.
    void flushBatch();

    RenderBackend* _backend = nullptr;
    std::vector<Queue> _queues;
    AffineTransform _modelView;
    std::vector<AffineTransform> _matrixStack;
    // Triangles of one texture, blend and opacity go to the backend as one call: consecutive ones, and
    // later ones that touch none of the batches opened after theirs (their bounds in world points).
    struct Batch {
        std::vector<V2F_C4B_T2F> vertices;
        Texture2D* texture = nullptr;  // kept alive by its commands until the batch is drawn
        BlendFunc blend;
        bool opaque = false;
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
    };
    static constexpr size_t kMostOpenBatches = 4;
    void flushFirstBatch();
    std::vector<Batch> _batches;  // the first _openBatches are open, in drawing order
    size_t _openBatches = 0;
    size_t _drawCalls = 0;
    size_t _drawnVertices = 0;
};

}  // namespace engine
