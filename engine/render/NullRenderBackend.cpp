/*
 * Turns draw calls into copied vertex records, each tagged with the innermost open render target,
 * and answers read-back from remembered clear colours. A new frame drops the records drawn into
 * the previous one, and beginTarget and endTarget keep the stack that decides where later draws
 * are filed. Records are added only while recording is on, whereas frame counting and clear
 * colours work either way.
 */
#include "engine/render/NullRenderBackend.h"

#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace engine {

void NullRenderBackend::beginFrame(const FrameInfo& frame) {
    _frame = frame;
    // Render-target records drawn outside the frame (between frames) stay until the next frame ends.
    std::vector<DrawRecord> kept;
    for (auto& r : _records) {
        if (r.target) kept.push_back(std::move(r));
    }
    _records.swap(kept);
}

void NullRenderBackend::endFrame() {
    ++_frames;
}

void NullRenderBackend::drawTriangles(const V2F_C4B_T2F* vertices, size_t count, Texture2D* texture,
                                      const BlendFunc& blend) {
    if (!_recording) return;
    // The vertices are copied because the renderer empties its batch right after this call.
    _records.push_back({DrawRecord::Kind::TRIANGLES, std::vector<V2F_C4B_T2F>(vertices, vertices + count),
                        texture, blend, 0.0f, _targets.empty() ? nullptr : _targets.back()});
}

void NullRenderBackend::drawLines(const V2F_C4B_T2F* vertices, size_t count, float width) {
    if (!_recording) return;
    _records.push_back({DrawRecord::Kind::LINES, std::vector<V2F_C4B_T2F>(vertices, vertices + count),
                        nullptr, BlendFunc::ALPHA_NON_PREMULTIPLIED, width,
                        _targets.empty() ? nullptr : _targets.back()});
}

void NullRenderBackend::beginTarget(Texture2D* target, bool clear, const Color4F& clearColor) {
    _targets.push_back(target);
    // Without `clear`, the colour of an earlier clear stays on record.
    if (clear) _clearColors[target] = clearColor;
}

void NullRenderBackend::endTarget() {
    if (!_targets.empty()) _targets.pop_back();
}

bool NullRenderBackend::readTarget(Texture2D* target, Image* out) {
    if (!target || !out) return false;
    int w = target->getPixelsWide(), h = target->getPixelsHigh();
    if (w <= 0 || h <= 0) return false;
    // A target that was never cleared reads back as transparent black.
    Color4B c(0, 0, 0, 0);
    auto it = _clearColors.find(target);
    if (it != _clearColors.end()) c = Color4B(it->second);
    // Four bytes per pixel, so a 2x3 target needs 24.
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = c.r;
        pixels[i + 1] = c.g;
        pixels[i + 2] = c.b;
        pixels[i + 3] = c.a;
    }
    return out->initWithRawData(pixels.data(), w, h);
}

void NullRenderBackend::releaseTexture(Texture2D* texture) {
    // Otherwise a later texture allocated at the same address would inherit this colour.
    _clearColors.erase(texture);
}

}  // namespace engine
