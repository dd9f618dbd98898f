#pragma once
// The window's backend: draws the queued geometry with SDL's renderer (OpenGL where there is a GPU,
// Mesa's software GL under a virtual X server), including custom blend factors, render targets and
// reading pixels back.

#include <vector>

#include "engine/render/RenderBackend.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {

class SdlRenderBackend : public RenderBackend {
public:
    // Draws with `renderer`, which the caller keeps and destroys after this backend.
    explicit SdlRenderBackend(SDL_Renderer* renderer);
    ~SdlRenderBackend() override;

    const char* getName() const override { return "sdl"; }
    void beginFrame(const FrameInfo& frame) override;
    void endFrame() override;
    void drawTriangles(const V2F_C4B_T2F* vertices, size_t count, Texture2D* texture,
                       const BlendFunc& blend) override;
    void drawLines(const V2F_C4B_T2F* vertices, size_t count, float width) override;
    void beginTarget(Texture2D* target, bool clear, const Color4F& clearColor) override;
    void endTarget() override;
    bool readTarget(Texture2D* target, Image* out) override;
    void releaseTexture(Texture2D* texture) override;

    // The frame drawn last, upright, at the window's pixel size; call before present().
    bool readFrame(Image* out);
    void present();
    // Backend textures alive (for tests of release).
    size_t liveTextures() const { return _handles.size(); }

private:
    struct Handle;
    struct Mapping {
        float offsetX, offsetY, scale, flipHeight;  // pixel = offset + point*scale, y flipped
    };
    Handle* handleFor(Texture2D* texture);
    SDL_Texture* sdlTexture(Texture2D* texture);
    int blendModeFor(const BlendFunc& blend);
    void pushTarget(SDL_Texture* target, const Mapping& mapping);

    SDL_Renderer* _renderer;
    std::vector<Handle*> _handles;
    Mapping _frameMapping{0, 0, 1, 0};
    std::vector<std::pair<SDL_Texture*, Mapping>> _targets;  // nested render targets
    Mapping _current{0, 0, 1, 0};
    std::vector<SDL_Vertex> _vertices;  // one draw's vertices in window pixels, kept between draws
};

}  // namespace engine
