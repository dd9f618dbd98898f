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
    std::vector<Command> commands;
    commands.swap(queue.commands);
    std::vector<V2F_C4B_T2F> vertices;
    vertices.swap(queue.vertices);
    std::stable_sort(commands.begin(), commands.end(),
                     [](const Command& a, const Command& b) { return a.globalZ < b.globalZ; });
    for (Command& c : commands) {
        if (c.kind == Command::Kind::TRIANGLES) {
            appendToBatch(vertices.data() + c.first, c.count, c.texture, c.blend, nullptr);
        } else {
            // What the callback draws now joins the batches in order (lines draw what is open first).
            pushMatrix();
            loadMatrix(c.transform);
            c.callback();
            popMatrix();
        }
    }
    flushBatch();
    for (Command& c : commands)
        ENGINE_SAFE_RELEASE(c.texture);
}

namespace {
bool allOpaque(const V2F_C4B_T2F* vertices, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (vertices[i].colors.a != 255) return false;
    return true;
}
}  // namespace

void Renderer::appendToBatch(const V2F_C4B_T2F* vertices, size_t count, Texture2D* texture,
                             const BlendFunc& blend, const AffineTransform* transform) {
    if (count == 0) return;
    // Things of full vertex alpha go in batches of their own: the backend may draw those unblended.
    const bool opaque = allOpaque(vertices, count);
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (size_t i = 0; i < count; ++i) {
        const Vec2 p = transform ? transform->apply(vertices[i].vertices) : vertices[i].vertices;
        if (i == 0) {
            minX = maxX = p.x;
            minY = maxY = p.y;
        } else {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    // It may join an open batch of its texture, blend and opacity drawn before later open batches
    // only when it touches none of them: drawn earlier, it then gives the same pixels.
    auto overlaps = [&](const Batch& b) {
        return minX <= b.maxX && b.minX <= maxX && minY <= b.maxY && b.minY <= maxY;
    };
    Batch* into = nullptr;
    for (size_t i = _openBatches; i-- > 0;) {
        Batch& b = _batches[i];
        if (b.texture == texture && b.blend == blend && b.opaque == opaque) {
            into = &b;
            break;
        }
        if (overlaps(b)) break;
    }
    if (!into) {
        if (_openBatches == kMostOpenBatches) flushFirstBatch();
        if (_batches.size() <= _openBatches) _batches.emplace_back();
        into = &_batches[_openBatches++];
        into->vertices.clear();
        into->texture = texture;
        into->blend = blend;
        into->opaque = opaque;
        into->minX = minX;
        into->minY = minY;
        into->maxX = maxX;
        into->maxY = maxY;
    } else {
        into->minX = std::min(into->minX, minX);
        into->minY = std::min(into->minY, minY);
        into->maxX = std::max(into->maxX, maxX);
        into->maxY = std::max(into->maxY, maxY);
    }
    const size_t first = into->vertices.size();
    into->vertices.insert(into->vertices.end(), vertices, vertices + count);
    if (transform)
        for (size_t i = first; i < into->vertices.size(); ++i)
            into->vertices[i].vertices = transform->apply(into->vertices[i].vertices);
}

void Renderer::flushFirstBatch() {
    if (_openBatches == 0) return;
    Batch& b = _batches.front();
    if (_backend) _backend->drawTriangles(b.vertices.data(), b.vertices.size(), b.texture, b.blend);
    ++_drawCalls;
    _drawnVertices += b.vertices.size();
    b.vertices.clear();
    b.texture = nullptr;
    // The drawn batch's storage goes to the back for reuse.
    std::rotate(_batches.begin(), _batches.begin() + 1, _batches.begin() + static_cast<long>(_openBatches));
    --_openBatches;
}

void Renderer::flushBatch() {
    while (_openBatches > 0)
        flushFirstBatch();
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
    // Drawn in order with what comes before and after, so it may share their batch; each primitive
    // a draw call of its own would cost a call per rectangle.
    appendToBatch(vertices, count - count % 3, texture, blend, &_modelView);
    // The batch does not keep a texture alive: a textured one goes at once.
    if (texture) flushBatch();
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
