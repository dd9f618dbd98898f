/*
 * Queues drawing commands and replays them in z order, merging neighbouring triangles into fewer
 * backend calls. `_queues` is a stack with the frame at the bottom; beginning a target pushes a
 * queue, and ending it pops and executes that queue. For the frame, beginFrame comes first, then
 * render and endFrame. Queued textures stay retained until their commands have run or been
 * dropped.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
// Returns a reference so that callers can assign through it; the pointer is set up on first use,
// whatever the order of static initialisation.
Renderer*& currentRenderer() {
    static Renderer* renderer = nullptr;
    return renderer;
}
}  // namespace

Renderer::Renderer(RenderBackend* backend) : _backend(backend) {
    // The frame's queue is never popped, so `_queues.back()` is valid at any time.
    _queues.emplace_back();
}

Renderer::~Renderer() {
    // Textures are released while the backend still exists, so one that dies here can still reach
    // it through releaseBackendTexture().
    for (Queue& q : _queues) {
        for (Command& c : q.commands)
            ENGINE_SAFE_RELEASE(c.texture);
        ENGINE_SAFE_RELEASE(q.target);
    }
    // Once this is null, later texture releases skip the backend deleted below.
    if (currentRenderer() == this) currentRenderer() = nullptr;
    delete _backend;
}

void Renderer::setBackend(RenderBackend* backend) {
    // Setting the same backend again must not delete it.
    if (backend == _backend) return;
    delete _backend;
    _backend = backend;
}

Renderer* Renderer::getCurrent() {
    return currentRenderer();
}
void Renderer::setCurrent(Renderer* renderer) {
    currentRenderer() = renderer;
}

void Renderer::releaseBackendTexture(Texture2D* texture) {
    Renderer* r = currentRenderer();
    if (r && r->_backend) r->_backend->releaseTexture(texture);
    texture->setBackendHandle(nullptr);
}

void Renderer::addTriangles(const V2F_C4B_T2F* vertices, size_t count, Texture2D* texture,
                            const BlendFunc& blend, float globalZ) {
    if (count < 3) return;
    Queue& q = _queues.back();
    ENGINE_SAFE_RETAIN(texture);
    // The start is stored as an index because the pool may move as it grows. With 6 vertices
    // queued, a new triangle gets first 6 and count 3.
    q.commands.push_back({Command::Kind::TRIANGLES, globalZ, q.vertices.size(), count, texture, blend,
                          nullptr, AffineTransform::IDENTITY});
    q.vertices.insert(q.vertices.end(), vertices, vertices + count);
}

void Renderer::addCustomCommand(std::function<void()> callback, const AffineTransform& transform,
                                float globalZ) {
    // Calling an empty std::function would throw during execute().
    if (!callback) return;
    _queues.back().commands.push_back({Command::Kind::CUSTOM, globalZ, 0, 0, nullptr,
                                       BlendFunc::ALPHA_NON_PREMULTIPLIED, std::move(callback), transform});
}

void Renderer::beginFrame(const FrameInfo& frame) {
    _drawCalls = 0;
    _drawnVertices = 0;
    if (_backend) _backend->beginFrame(frame);
}

void Renderer::render() {
    if (_queues.size() != 1) {
        log("Renderer: a render target was begun and not ended; dropping its drawing");
        // Only the frame's queue may remain; the texture references of the dropped commands and
        // targets are given back here.
        while (_queues.size() > 1) {
            for (Command& c : _queues.back().commands)
                ENGINE_SAFE_RELEASE(c.texture);
            ENGINE_SAFE_RELEASE(_queues.back().target);
            _queues.pop_back();
        }
    }
    execute(_queues.front());
}

void Renderer::endFrame() {
    if (_backend) _backend->endFrame();
}

void Renderer::execute(Queue& queue) {
    // The lists are swapped out because a callback may queue more; those commands land in a live
    // queue and leave this loop's data untouched.
    std::vector<Command> commands;
    commands.swap(queue.commands);
    std::vector<V2F_C4B_T2F> vertices;
    vertices.swap(queue.vertices);
    std::stable_sort(commands.begin(), commands.end(),
                     [](const Command& a, const Command& b) { return a.globalZ < b.globalZ; });
    for (Command& c : commands) {
        if (c.kind == Command::Kind::TRIANGLES) {
            // Only neighbours merge: textures A, A, B, A with one blend make three backend calls.
            if (c.texture != _batchTexture || c.blend != _batchBlend) flushBatch();
            if (_batch.empty()) {
                _batchTexture = c.texture;
                _batchBlend = c.blend;
            }
            _batch.insert(_batch.end(), vertices.begin() + static_cast<long>(c.first),
                          vertices.begin() + static_cast<long>(c.first + c.count));
        } else {
            // The callback may draw at once, so triangles sorted before it have to go out first.
            flushBatch();
            pushMatrix();
            loadMatrix(c.transform);
            c.callback();
            popMatrix();
        }
    }
    flushBatch();
    // Released after the last flush, since the batch holds its texture as a bare pointer.
    for (Command& c : commands)
        ENGINE_SAFE_RELEASE(c.texture);
}

void Renderer::flushBatch() {
    if (_batch.empty()) return;
    if (_backend) _backend->drawTriangles(_batch.data(), _batch.size(), _batchTexture, _batchBlend);
    ++_drawCalls;
    _drawnVertices += _batch.size();
    _batch.clear();
    _batchTexture = nullptr;
}

// The backend hears nothing until endTarget(). A target begun and ended while an outer one is
// still queueing is therefore drawn in full before the outer one's commands.
void Renderer::beginTarget(Texture2D* target, bool clear, const Color4F& clearColor) {
    Queue q;
    q.target = target;
    ENGINE_SAFE_RETAIN(target);
    q.clear = clear;
    q.clearColor = clearColor;
    _queues.push_back(std::move(q));
}

void Renderer::endTarget() {
    if (_queues.size() < 2) {
        log("Renderer::endTarget without beginTarget");
        return;
    }
    // Moved off the stack first, as callbacks run by execute() may push queues and move the
    // stack's storage.
    Queue q = std::move(_queues.back());
    _queues.pop_back();
    // Anything still batched belongs to the surrounding target, so it goes out before the backend
    // switches.
    flushBatch();
    if (_backend) _backend->beginTarget(q.target, q.clear, q.clearColor);
    execute(q);
    if (_backend) _backend->endTarget();
    ENGINE_SAFE_RELEASE(q.target);
}

void Renderer::pushMatrix() {
    _matrixStack.push_back(_modelView);
}

void Renderer::popMatrix() {
    // A pop without a push leaves the matrix as it is.
    if (_matrixStack.empty()) return;
    _modelView = _matrixStack.back();
    _matrixStack.pop_back();
}

void Renderer::loadMatrix(const AffineTransform& transform) {
    _modelView = transform;
}
void Renderer::multMatrix(const AffineTransform& transform) {
    _modelView = transform.then(_modelView);
}

void Renderer::drawTrianglesNow(const V2F_C4B_T2F* vertices, size_t count, Texture2D* texture,
                                const BlendFunc& blend) {
    if (count < 3) return;
    // Flushing first keeps this drawing above the triangles batched before it.
    flushBatch();
    std::vector<V2F_C4B_T2F> world(vertices, vertices + count);
    for (auto& v : world)
        v.vertices = _modelView.apply(v.vertices);
    if (_backend) _backend->drawTriangles(world.data(), world.size(), texture, blend);
    // Counted even without a backend, so the statistics reflect what was submitted.
    ++_drawCalls;
    _drawnVertices += count;
}

void Renderer::drawLinesNow(const V2F_C4B_T2F* vertices, size_t count, float width) {
    if (count < 2) return;
    // Lines are never batched; each call that gets this far is a draw call of its own.
    flushBatch();
    std::vector<V2F_C4B_T2F> world(vertices, vertices + count);
    for (auto& v : world)
        v.vertices = _modelView.apply(v.vertices);
    if (_backend) _backend->drawLines(world.data(), world.size(), width);
    ++_drawCalls;
    _drawnVertices += count;
}

}  // namespace engine
