// Render time per frame of a play-field-sized load at 1024x768 through the engine (node tree,
// renderer queue, SDL backend), beside the same primitives drawn straight through SDL in the same
// run: 12 rooms of polygons, 40 sprites and 10 labels. Needs a display (xvfb-run where none).

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/render/DrawNode.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/Image.h"
#include "engine/render/Label.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

constexpr int kFrames = 300;

// A room's outline with rounded corners (41 points, a fan from the first), plus its unit squares.
std::vector<Vec2> roomOutline(float w, float h) {
    std::vector<Vec2> points{{w * 0.5f, h * 0.5f}};
    const float r = 8;
    const Vec2 centres[4] = {{w - r, r}, {w - r, h - r}, {r, h - r}, {r, r}};
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i <= 9; ++i) {
            float a = (corner * 90.0f - 90.0f + i * 10.0f) * 3.14159265f / 180.0f;
            points.push_back(centres[corner] + Vec2(std::cos(a), std::sin(a)) * r);
        }
    }
    points.push_back(points[1]);
    return points;
}

class RoomNode : public DrawNode {
public:
    static RoomNode* create() {
        auto* node = new RoomNode();
        node->init();
        node->autorelease();
        return node;
    }
    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override {
        DrawNode::draw(renderer, transform, flags);
        renderer->addCustomCommand(
            [this] {
                for (int i = 0; i < 9; ++i)
                    DrawPrimitives::drawSolidRect(Vec2((i % 3) * 73.0f, (i / 3) * 73.0f),
                                                  Vec2((i % 3) * 73.0f + 72, (i / 3) * 73.0f + 72),
                                                  Color4F(0.3f, 0.5f, 0.8f, 1));
                DrawPrimitives::drawSolidPoly(_outline.data(), unsigned(_outline.size()),
                                              Color4F(0.9f, 0.8f, 0.2f, 0.5f));
            },
            transform);
    }

private:
    std::vector<Vec2> _outline = roomOutline(219, 219);
};

Texture2D* makeTexture(int size) {
    std::vector<unsigned char> px(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            unsigned char* p = &px[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = static_cast<unsigned char>(x * 4);
            p[1] = static_cast<unsigned char>(y * 4);
            p[2] = 180;
            p[3] =
                (x - size / 2) * (x - size / 2) + (y - size / 2) * (y - size / 2) < size * size / 4 ? 255 : 0;
        }
    auto* image = new Image();
    image->initWithRawData(px.data(), size, size);
    auto* texture = new Texture2D();
    texture->initWithImage(image);
    image->release();
    texture->autorelease();
    return texture;
}

// Waits until the GPU has drawn everything, so both paths are timed to the same point.
void sync(SDL_Renderer* renderer) {
    SDL_RenderFlush(renderer);
    Uint32 one = 0;
    SDL_Rect r{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer, &r, SDL_PIXELFORMAT_RGBA32, &one, 4);
}

double seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "render bench: no display (%s); run it under xvfb-run\n", SDL_GetError());
        return 1;
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_Window* window = SDL_CreateWindow("render bench", 0, 0, 1024, 768, 0);
    SDL_Renderer* sdl =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE)
               : nullptr;
    if (!sdl) {
        std::fprintf(stderr, "render bench: no GL renderer: %s\n", SDL_GetError());
        return 1;
    }
    FileUtils::getInstance()->setResourceRoot(QUORRIDOR_RESOURCES_DIR);
    FileUtils::getInstance()->setSearchPaths({"fonts"});
    auto* director = Director::getInstance();
    auto* backend = new SdlRenderBackend(sdl);
    director->getRenderer()->setBackend(backend);
    director->setFrameSize(Size(1024, 768));
    director->setDesignResolutionSize(1024, 768);
    Scene* scene = Scene::create();
    director->runWithScene(scene);

    Texture2D* texture = makeTexture(64);
    std::vector<Vec2> roomPositions, spritePositions, labelPositions;
    for (int i = 0; i < 12; ++i) {
        RoomNode* room = RoomNode::create();
        Vec2 p(20.0f + (i % 4) * 250.0f, 20.0f + (i / 4) * 245.0f);
        room->setPosition(p);
        roomPositions.push_back(p);
        scene->addChild(room);
    }
    for (int i = 0; i < 40; ++i) {
        Sprite* sprite = Sprite::createWithTexture(texture);
        Vec2 p(40.0f + (i % 10) * 100.0f, 60.0f + (i / 10) * 180.0f);
        sprite->setPosition(p);
        sprite->setRotation(float(i * 9));
        spritePositions.push_back(p);
        scene->addChild(sprite, 1);
    }
    std::vector<Label*> labels;
    for (int i = 0; i < 10; ++i) {
        Label* label = Label::createWithSystemFont("Level " + std::to_string(i + 1), "Arial", 24);
        Vec2 p(100.0f + (i % 5) * 200.0f, 700.0f - (i / 5) * 40.0f);
        label->setPosition(p);
        labelPositions.push_back(p);
        labels.push_back(label);
        scene->addChild(label, 2);
    }

    for (int i = 0; i < 10; ++i)
        director->mainLoop(1.0f / 60.0f);  // warm-up: uploads, font renders
    sync(sdl);
    auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f) {
        director->mainLoop(1.0f / 60.0f);
        sync(sdl);
    }
    double engineTime = seconds(start) / kFrames;

    // The same primitives straight through SDL: the rooms' squares and fans, the sprites' quads, the
    // labels' textures, with the design-to-pixel flip done by hand.
    SDL_Texture* spriteTexture =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 64, 64);
    SDL_UpdateTexture(spriteTexture, nullptr, texture->pixels().data(), 64 * 4);
    SDL_SetTextureBlendMode(spriteTexture, SDL_BLENDMODE_BLEND);
    std::vector<SDL_Texture*> labelTextures;
    std::vector<SDL_FRect> labelRects;
    for (size_t i = 0; i < labels.size(); ++i) {
        Texture2D* t = labels[i]->getTexture();
        if (!t) {
            std::fprintf(stderr, "render bench: a label has no texture\n");
            return 1;
        }
        SDL_Texture* lt = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                            t->getPixelsWide(), t->getPixelsHigh());
        SDL_UpdateTexture(lt, nullptr, t->pixels().data(), t->getPixelsWide() * 4);
        SDL_SetTextureBlendMode(lt, SDL_BLENDMODE_BLEND);
        labelTextures.push_back(lt);
        float w = float(t->getPixelsWide()), h = float(t->getPixelsHigh());
        labelRects.push_back({labelPositions[i].x - w / 2, 768 - labelPositions[i].y - h / 2, w, h});
    }
    std::vector<Vec2> outline = roomOutline(219, 219);
    std::vector<SDL_Vertex> fan;
    auto vertex = [](float x, float y, SDL_Color c) { return SDL_Vertex{{x, 768 - y}, c, {0, 0}}; };
    start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (const Vec2& p : roomPositions) {
            fan.clear();
            SDL_Color blue{77, 128, 204, 255}, yellow{230, 204, 51, 128};
            for (int i = 0; i < 9; ++i) {
                float x = p.x + (i % 3) * 73.0f, y = p.y + (i / 3) * 73.0f;
                SDL_Vertex q[6] = {vertex(x, y, blue),           vertex(x + 72, y, blue),
                                   vertex(x + 72, y + 72, blue), vertex(x, y, blue),
                                   vertex(x + 72, y + 72, blue), vertex(x, y + 72, blue)};
                fan.insert(fan.end(), q, q + 6);
            }
            SDL_RenderGeometry(sdl, nullptr, fan.data(), int(fan.size()), nullptr, 0);
            fan.clear();
            for (size_t i = 1; i + 1 < outline.size(); ++i) {
                fan.push_back(vertex(p.x + outline[0].x, p.y + outline[0].y, yellow));
                fan.push_back(vertex(p.x + outline[i].x, p.y + outline[i].y, yellow));
                fan.push_back(vertex(p.x + outline[i + 1].x, p.y + outline[i + 1].y, yellow));
            }
            SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(sdl, nullptr, fan.data(), int(fan.size()), nullptr, 0);
        }
        for (size_t i = 0; i < spritePositions.size(); ++i) {
            SDL_FRect dst{spritePositions[i].x - 32, 768 - spritePositions[i].y - 32, 64, 64};
            SDL_RenderCopyExF(sdl, spriteTexture, nullptr, &dst, double(i * 9), nullptr, SDL_FLIP_NONE);
        }
        for (size_t i = 0; i < labelTextures.size(); ++i)
            SDL_RenderCopyF(sdl, labelTextures[i], nullptr, &labelRects[i]);
        sync(sdl);
    }
    double directTime = seconds(start) / kFrames;

    std::printf("render frame: 12 rooms of polygons, 40 sprites, 10 labels at 1024x768, %d frames each\n",
                kFrames);
    std::printf("render frame: engine %.3f ms per frame, straight SDL %.3f ms per frame, ratio %.2f\n",
                engineTime * 1000, directTime * 1000, engineTime / directTime);

    SDL_DestroyTexture(spriteTexture);
    for (SDL_Texture* t : labelTextures)
        SDL_DestroyTexture(t);
    director->reset();
    director->getRenderer()->setBackend(new NullRenderBackend());
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
