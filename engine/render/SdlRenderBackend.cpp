#include "engine/render/SdlRenderBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"

namespace engine {

// Backend side of one Texture2D, reachable both from the texture and from _handles, so removing it
// must clear both. generation tells which version of the pixels was last uploaded. Once isTarget
// is set it stays set: the SDL texture then holds the real content and the CPU pixels are not
// uploaded again.
struct SdlRenderBackend::Handle {
    Texture2D* owner;
    SDL_Texture* texture;
    unsigned long generation;
    bool isTarget;
};

namespace {
SDL_BlendFactor toSdl(BlendFactor f) {
    switch (f) {
        case BlendFactor::ZERO:
            return SDL_BLENDFACTOR_ZERO;
        case BlendFactor::ONE:
            return SDL_BLENDFACTOR_ONE;
        case BlendFactor::SRC_COLOR:
            return SDL_BLENDFACTOR_SRC_COLOR;
        case BlendFactor::ONE_MINUS_SRC_COLOR:
            return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
        case BlendFactor::SRC_ALPHA:
            return SDL_BLENDFACTOR_SRC_ALPHA;
        case BlendFactor::ONE_MINUS_SRC_ALPHA:
            return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DST_ALPHA:
            return SDL_BLENDFACTOR_DST_ALPHA;
        case BlendFactor::ONE_MINUS_DST_ALPHA:
            return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
        case BlendFactor::DST_COLOR:
            return SDL_BLENDFACTOR_DST_COLOR;
        case BlendFactor::ONE_MINUS_DST_COLOR:
            return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
    }
    return SDL_BLENDFACTOR_ONE;
}

// Clamping comes first because a cast to Uint8 wraps: 1.2 would give 306 and end up as 50.
// Rounding sends 0.5 (127.5) to 128.
Uint8 toByte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer) : _renderer(renderer) {
    // SDL reads this hint when a texture is created, so it has to be set before the first one is
    // made.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
}

// Clears each owner's pointer so that textures outliving the backend don't keep a freed handle.
// This dereferences owner, so a texture that dies earlier must go through releaseTexture first.
SdlRenderBackend::~SdlRenderBackend() {
    for (Handle* h : _handles) {
        if (h->texture) SDL_DestroyTexture(h->texture);
        h->owner->setBackendHandle(nullptr);
        delete h;
    }
}

void SdlRenderBackend::beginFrame(const FrameInfo& frame) {
    // The width alone decides the scale, and it serves both axes: a 1280 pixel viewport over a 640
    // point design gives 2. A design width of zero falls back to 1 instead of dividing by it.
    float scale =
        frame.designSize.width > 0 ? frame.viewportPixels.size.width / frame.designSize.width : 1.0f;
    // The design height is the flip height, so a point at y = 0 lands on the bottom edge of the
    // viewport and one at the full height on its top edge.
    _frameMapping = {frame.viewportPixels.origin.x, frame.viewportPixels.origin.y, scale,
                     frame.designSize.height};
    _current = _frameMapping;
    // Targets still open from an earlier frame are forgotten, so drawing starts on the window.
    _targets.clear();
    SDL_SetRenderTarget(_renderer, nullptr);
    SDL_RenderSetClipRect(_renderer, nullptr);
    // Borders are black; the design area gets the frame's clear colour.
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
    SDL_Rect area{static_cast<int>(std::lround(frame.viewportPixels.origin.x)),
                  static_cast<int>(std::lround(frame.viewportPixels.origin.y)),
                  static_cast<int>(std::lround(frame.viewportPixels.size.width)),
                  static_cast<int>(std::lround(frame.viewportPixels.size.height))};
    const Color4F& c = frame.clearColor;
    // With blending off the colour replaces the black, and its alpha is written as it is.
    SDL_SetRenderDrawColor(_renderer, toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a));
    SDL_RenderFillRect(_renderer, &area);
    // Nothing of the design area spills into the borders.
    SDL_RenderSetClipRect(_renderer, &area);
}

void SdlRenderBackend::endFrame() {
    SDL_RenderSetClipRect(_renderer, nullptr);
}

void SdlRenderBackend::present() {
    // SDL leaves the back buffer undefined after a present, which is why beginFrame repaints
    // everything, borders included.
    SDL_RenderPresent(_renderer);
}

// Finds the texture's handle or makes an empty one. A handle alone doesn't mean an SDL texture
// exists: a new one holds null until sdlTexture or beginTarget creates it.
SdlRenderBackend::Handle* SdlRenderBackend::handleFor(Texture2D* texture) {
    auto* h = static_cast<Handle*>(texture->getBackendHandle());
    if (!h) {
        h = new Handle{texture, nullptr, 0, false};
        texture->setBackendHandle(h);
        _handles.push_back(h);
    }
    return h;
}

SDL_Texture* SdlRenderBackend::sdlTexture(Texture2D* texture) {
    Handle* h = handleFor(texture);
    if (h->isTarget) return h->texture;
    if (h->texture && h->generation == texture->getGeneration()) return h->texture;
    int w = texture->getPixelsWide(), hgt = texture->getPixelsHigh();
    if (w <= 0 || hgt <= 0 || texture->pixels().size() < static_cast<size_t>(w) * hgt * 4) return nullptr;
    if (!h->texture) {
        h->texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, hgt);
        if (!h->texture) {
            logWarning("SdlRenderBackend: cannot make a %dx%d texture: %s", w, hgt, SDL_GetError());
            return nullptr;
        }
    }
    SDL_UpdateTexture(h->texture, nullptr, texture->pixels().data(), w * 4);
    h->generation = texture->getGeneration();
    return h->texture;
}

// The int carries an SDL_BlendMode, a type the header doesn't declare; drawTriangles casts it
// back.
int SdlRenderBackend::blendModeFor(const BlendFunc& blend) {
    // SDL's built-in mode treats alpha differently from a composed one: it adds the source alpha
    // unscaled. Drawing alpha 0.5 onto a transparent target leaves 0.5, where SRC_ALPHA applied to
    // the alpha channel too would leave 0.5 * 0.5 = 0.25.
    if (blend == BlendFunc::ALPHA_NON_PREMULTIPLIED) return SDL_BLENDMODE_BLEND;
    // Colour and alpha blend alike, as a single blend function does on the phone's GL.
    return SDL_ComposeCustomBlendMode(toSdl(blend.src), toSdl(blend.dst), SDL_BLENDOPERATION_ADD,
                                      toSdl(blend.src), toSdl(blend.dst), SDL_BLENDOPERATION_ADD);
}

void SdlRenderBackend::drawTriangles(const V2F_C4B_T2F* vertices, size_t count, Texture2D* texture,
                                     const BlendFunc& blend) {
    if (count < 3) return;
    std::vector<SDL_Vertex> out(count);
    for (size_t i = 0; i < count; ++i) {
        const V2F_C4B_T2F& v = vertices[i];
        out[i].position.x = _current.offsetX + v.vertices.x * _current.scale;
        out[i].position.y = _current.offsetY + (_current.flipHeight - v.vertices.y) * _current.scale;
        out[i].color = SDL_Color{v.colors.r, v.colors.g, v.colors.b, v.colors.a};
        out[i].tex_coord.x = v.texCoords.x;
        out[i].tex_coord.y = v.texCoords.y;
    }
    SDL_Texture* tex = texture ? sdlTexture(texture) : nullptr;
    auto mode = static_cast<SDL_BlendMode>(blendModeFor(blend));
    if (tex) {
        if (SDL_SetTextureBlendMode(tex, mode) != 0) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    } else {
        if (SDL_SetRenderDrawBlendMode(_renderer, mode) != 0)
            SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    }
    // Untextured geometry takes its blend mode from the draw blend mode; SDL applies it to geometry
    // without a texture through the renderer's state.
    if (SDL_RenderGeometry(_renderer, tex, out.data(), static_cast<int>(count - count % 3), nullptr, 0) != 0)
        logWarning("SdlRenderBackend: drawing failed: %s", SDL_GetError());
}

void SdlRenderBackend::drawLines(const V2F_C4B_T2F* vertices, size_t count, float width) {
    // Lines become thin quads, so their width is honoured and they scale with the view.
    std::vector<V2F_C4B_T2F> quads;
    // width is in points and never gets thinner than one pixel: at scale 0.5 the minimum is 2
    // points, so halfWidth is at least 1. The 0.0001 keeps a zero scale from dividing by zero.
    float halfWidth = std::max(width, 1.0f / std::max(_current.scale, 0.0001f)) * 0.5f;
    // Vertices are taken in pairs, one line each; an odd last vertex is ignored.
    for (size_t i = 0; i + 1 < count; i += 2) {
        Vec2 a = vertices[i].vertices, b = vertices[i + 1].vertices;
        Vec2 d = b - a;
        float len = d.length();
        // A line without length has no direction, and the next step would divide by zero.
        if (len <= 0.0f) continue;
        // Perpendicular to the line and halfWidth long: for d = (3, 4) and halfWidth 0.5 it is
        // (-0.4, 0.3).
        Vec2 n = Vec2(-d.y, d.x) * (halfWidth / len);
        Color4B ca = vertices[i].colors, cb = vertices[i + 1].colors;
        // Two triangles sharing the diagonal from a + n to b - n. Each end keeps its own colour,
        // so the line fades from one to the other, and the ends are cut flush.
        V2F_C4B_T2F q[6] = {{a + n, ca, {}}, {b + n, cb, {}}, {b - n, cb, {}},
                            {a + n, ca, {}}, {b - n, cb, {}}, {a - n, ca, {}}};
        quads.insert(quads.end(), q, q + 6);
    }
    if (!quads.empty())
        drawTriangles(quads.data(), quads.size(), nullptr, BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

// Each stack entry holds the target being drawn and its own mapping, not the previous one. The
// window is never on the stack; endTarget returns to it when the stack runs empty.
void SdlRenderBackend::pushTarget(SDL_Texture* target, const Mapping& mapping) {
    _targets.emplace_back(target, mapping);
    _current = mapping;
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderTarget(_renderer, target);
}

void SdlRenderBackend::beginTarget(Texture2D* target, bool clear, const Color4F& clearColor) {
    if (!target) return;
    Handle* h = handleFor(target);
    int w = target->getPixelsWide(), hgt = target->getPixelsHigh();
    if (!h->isTarget) {
        if (h->texture) SDL_DestroyTexture(h->texture);
        h->texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, hgt);
        h->isTarget = true;
        if (!h->texture) {
            logWarning("SdlRenderBackend: cannot make a %dx%d render target: %s", w, hgt, SDL_GetError());
            return;
        }
        SDL_SetTextureBlendMode(h->texture, SDL_BLENDMODE_BLEND);
        // A fresh target starts transparent.
        SDL_SetRenderTarget(_renderer, h->texture);
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
        SDL_RenderClear(_renderer);
    }
    float factor = Director::getInstance()->getContentScaleFactor();
    pushTarget(h->texture, Mapping{0, 0, factor, hgt / factor});
    if (clear) {
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(_renderer, toByte(clearColor.r), toByte(clearColor.g), toByte(clearColor.b),
                               toByte(clearColor.a));
        SDL_RenderClear(_renderer);
    }
}

void SdlRenderBackend::endTarget() {
    // An unmatched call does nothing.
    if (_targets.empty()) return;
    _targets.pop_back();
    if (_targets.empty()) {
        _current = _frameMapping;
        SDL_SetRenderTarget(_renderer, nullptr);
    } else {
        // Mapping and SDL target have to change together, or the outer target would be drawn with
        // the inner one's scale and flip.
        _current = _targets.back().second;
        SDL_SetRenderTarget(_renderer, _targets.back().first);
    }
}

bool SdlRenderBackend::readTarget(Texture2D* target, Image* out) {
    if (!target || !out) return false;
    auto* h = static_cast<Handle*>(target->getBackendHandle());
    int w = target->getPixelsWide(), hgt = target->getPixelsHigh();
    if (!h || !h->isTarget || !h->texture) {
        // Never drawn into: its own pixels.
        return out->initWithRawData(target->pixels().data(), w, hgt);
    }
    SDL_Texture* previous = SDL_GetRenderTarget(_renderer);
    SDL_SetRenderTarget(_renderer, h->texture);
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * hgt * 4);
    bool ok = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) == 0;
    SDL_SetRenderTarget(_renderer, previous);
    if (!ok) {
        logWarning("SdlRenderBackend: cannot read a render target: %s", SDL_GetError());
        return false;
    }
    return out->initWithRawData(pixels.data(), w, hgt);
}

bool SdlRenderBackend::readFrame(Image* out) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(_renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    SDL_SetRenderTarget(_renderer, nullptr);
    SDL_RenderSetClipRect(_renderer, nullptr);
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0) {
        logWarning("SdlRenderBackend: cannot read the frame: %s", SDL_GetError());
        return false;
    }
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;  // the window is opaque
    return out->initWithRawData(pixels.data(), w, h);
}

void SdlRenderBackend::releaseTexture(Texture2D* texture) {
    auto* h = static_cast<Handle*>(texture->getBackendHandle());
    if (!h) return;
    // The pointer is searched for before anything is read through it, because a handle of another
    // backend may have a different layout.
    auto it = std::find(_handles.begin(), _handles.end(), h);
    if (it == _handles.end()) return;  // made by another backend
    if (h->texture) SDL_DestroyTexture(h->texture);
    _handles.erase(it);
    delete h;
    // With the pointer cleared, a later draw of the same texture starts over with a new handle and
    // a new upload.
    texture->setBackendHandle(nullptr);
}

}  // namespace engine
