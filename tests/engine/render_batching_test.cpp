// What the window's drawing leaves out or merges to draw less, and that what is drawn stays the
// same: a texture's opacity and transparent margins, a large picture drawn without its margins, the
// renderer's batches, and the SDL backend drawing opaque shapes unblended.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/render/DrawNode.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/Image.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/render/Sprite.h"

using namespace engine;
using namespace rendertest;

namespace {

class BatchingTest : public RenderTest {};

// A texture of w x h pixels whose alpha at (x, y) (y from the top) is alpha(x, y).
Texture2D* textureOf(int w, int h, const std::function<int(int, int)>& alpha) {
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<unsigned char>(x);
            p[1] = static_cast<unsigned char>(y);
            p[2] = 90;
            p[3] = static_cast<unsigned char>(alpha(x, y));
        }
    auto* image = new Image();
    image->initWithRawData(px.data(), w, h);
    auto* texture = new Texture2D();
    texture->initWithImage(image);
    image->release();
    texture->autorelease();
    return texture;
}

int alphaAt(const Texture2D* t, int x, int y) {
    return t->pixels()[(static_cast<size_t>(y) * t->getPixelsWide() + x) * 4 + 3];
}

bool inMargins(const Texture2D* t, int x, int y) {
    const Texture2D::Band& b = t->transparentMargins()[static_cast<size_t>(y / Texture2D::kBandRows)];
    return x < b.first || x >= b.end;
}

// A node drawing with immediate primitives in its own points, as the rooms do.
class Shapes : public DrawNode {
public:
    static Shapes* create(std::function<void()> paint) {
        auto* node = new Shapes();
        node->init();
        node->_paint = std::move(paint);
        node->autorelease();
        return node;
    }
    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override {
        DrawNode::draw(renderer, transform, flags);
        renderer->addCustomCommand([this] { _paint(); }, transform, _globalZOrder);
    }

private:
    std::function<void()> _paint;
};

// Whether point p lies in the triangle (a, b, c), edges included.
bool inTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
    const float d1 = (b - a).cross(p - a), d2 = (c - b).cross(p - b), d3 = (a - c).cross(p - c);
    const bool negative = d1 < 0 || d2 < 0 || d3<0, positive = d1> 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

}  // namespace

// Opacity and margins worked out from the pixels: every pixel in a margin lies more than one pixel
// from any pixel of nonzero alpha (a linear filter there reads only transparent pixels), and the
// margins are as wide as that allows by a band's rows.
TEST_F(BatchingTest, OpacityAndTransparentMarginsOfATexture) {
    struct Case {
        const char* name;
        int w, h;
        std::function<int(int, int)> alpha;
        bool opaque;
        int bandsWithContent;  // bands whose columns are not empty
    };
    const Case cases[] = {
        {"opaque throughout", 40, 40, [](int, int) { return 255; }, true, 3},
        {"one pixel short of opaque", 40, 40, [](int x, int y) { return x == 7 && y == 30 ? 254 : 255; },
         false, 3},
        {"transparent throughout", 40, 40, [](int, int) { return 0; }, false, 0},
        {"a dot inside a band", 64, 64, [](int x, int y) { return x == 30 && y == 40 ? 1 : 0; }, false, 1},
        {"a dot on a band's first row", 64, 64, [](int x, int y) { return x == 30 && y == 32 ? 9 : 0; },
         false, 2},
        {"a dot in the corner", 64, 64, [](int x, int y) { return x == 63 && y == 63 ? 9 : 0; }, false, 1},
        {"a disc", 128, 96,
         [](int x, int y) { return (x - 64) * (x - 64) + (y - 48) * (y - 48) < 30 * 30 ? 128 : 0; }, false,
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Texture2D* t = textureOf(c.w, c.h, c.alpha);
        EXPECT_EQ(t->isOpaque(), c.opaque);
        const auto& bands = t->transparentMargins();
        ASSERT_EQ(bands.size(), static_cast<size_t>((c.h + Texture2D::kBandRows - 1) / Texture2D::kBandRows));
        int withContent = 0;
        for (const auto& b : bands) {
            EXPECT_LE(0, b.first);
            EXPECT_LE(b.first, b.end);
            EXPECT_LE(b.end, c.w);
            if (b.first < b.end) ++withContent;
        }
        EXPECT_EQ(withContent, c.bandsWithContent);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                if (!inMargins(t, x, y)) continue;
                for (int ny = std::max(0, y - 1); ny <= std::min(c.h - 1, y + 1); ++ny)
                    for (int nx = std::max(0, x - 1); nx <= std::min(c.w - 1, x + 1); ++nx)
                        ASSERT_EQ(alphaAt(t, nx, ny), 0) << "margin pixel " << x << "," << y;
            }
    }
    // A render target's pixels are drawn on the backend: nothing is known of them.
    auto* target = new Texture2D();
    ASSERT_TRUE(target->initWithSize(32, 20));
    EXPECT_FALSE(target->isOpaque());
    for (const auto& b : target->transparentMargins()) {
        EXPECT_EQ(b.first, 0);
        EXPECT_EQ(b.end, 32);
    }
    target->release();
}

// A large picture with transparent margins is drawn as pieces of its quad that hold every pixel of
// nonzero alpha, each vertex where the whole quad puts its texture point, however the sprite is
// turned, scaled or mirrored; a small, an opaque or a picture under a blend that would change what
// is below where the alpha is zero is drawn whole.
TEST_F(BatchingTest, LargePictureIsDrawnWithoutItsTransparentMargins) {
    auto disc = [](int x, int y) {
        return (x - 100) * (x - 100) + (y - 140) * (y - 140) < 50 * 50 ? 200 : 0;
    };
    struct Case {
        const char* name;
        int size;
        std::function<int(int, int)> alpha;
        BlendFunc blend;
        bool trimmed;
    };
    const Case cases[] = {
        {"a disc in a large picture", 256, disc, BlendFunc::ALPHA_NON_PREMULTIPLIED, true},
        {"additive", 256, disc, BlendFunc::ADDITIVE, true},
        {"premultiplied: a transparent pixel may still add colour", 256, disc, BlendFunc::ALPHA_PREMULTIPLIED,
         false},
        {"opaque", 256, [](int, int) { return 255; }, BlendFunc::ALPHA_NON_PREMULTIPLIED, false},
        {"small", 64, [](int x, int y) { return x < 20 && y < 20 ? 255 : 0; },
         BlendFunc::ALPHA_NON_PREMULTIPLIED, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Texture2D* texture = textureOf(c.size, c.size, c.alpha);
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setBlendFunc(c.blend);
        sprite->setPosition(400, 300);
        sprite->setRotation(30);
        sprite->setScale(1.5f, 0.75f);
        sprite->setFlippedX(true);
        auto records = drawAlone(sprite);
        ASSERT_EQ(records.size(), 1u);
        const auto& v = records[0].vertices;
        EXPECT_EQ(records[0].texture, texture);
        EXPECT_EQ(records[0].blend, c.blend);
        if (!c.trimmed) {
            EXPECT_EQ(v.size(), 6u);
            continue;
        }
        // Where the whole quad puts a texture point: corners 0, 1, 2 span the map.
        const AffineTransform toWorld = sprite->getNodeToWorldTransform();
        const V2F_C4B_T2F* q = sprite->getQuad();
        const Vec2 t0 = q[0].texCoords, du = q[1].texCoords - t0, dv = q[2].texCoords - t0;
        const Vec2 p0 = toWorld.apply(q[0].vertices), pu = toWorld.apply(q[1].vertices) - p0,
                   pv = toWorld.apply(q[2].vertices) - p0;
        const float det = du.x * dv.y - dv.x * du.y;
        for (const auto& vertex : v) {
            const Vec2 r = vertex.texCoords - t0;
            const float a = (r.x * dv.y - dv.x * r.y) / det, b = (du.x * r.y - r.x * du.y) / det;
            const Vec2 expected = p0 + pu * a + pv * b;
            EXPECT_NEAR(vertex.vertices.x, expected.x, 1e-2f);
            EXPECT_NEAR(vertex.vertices.y, expected.y, 1e-2f);
            EXPECT_EQ(vertex.colors, Color4B(255, 255, 255, 255));
        }
        // Every pixel of nonzero alpha lies in a piece.
        for (int y = 0; y < c.size; ++y)
            for (int x = 0; x < c.size; ++x) {
                if (alphaAt(texture, x, y) == 0) continue;
                const Vec2 centre((x + 0.5f) / c.size, (y + 0.5f) / c.size);
                bool covered = false;
                for (size_t i = 0; i + 2 < v.size() && !covered; i += 3)
                    covered = inTriangle(centre, v[i].texCoords, v[i + 1].texCoords, v[i + 2].texCoords);
                ASSERT_TRUE(covered) << "pixel " << x << "," << y;
            }
        // And much of the quad is left out: the disc fills 12 % of the picture.
        float area = 0;
        for (size_t i = 0; i + 2 < v.size(); i += 3)
            area +=
                std::fabs((v[i + 1].texCoords - v[i].texCoords).cross(v[i + 2].texCoords - v[i].texCoords)) /
                2;
        EXPECT_LT(area, 0.25f);
    }
}

// Shapes of one texture, blend and opacity go to the backend together: consecutive ones, and a later
// one that touches none of the batches begun since; one that touches them keeps its place. What
// each pixel gets is the same either way.
TEST_F(BatchingTest, ShapesJoinAnEarlierBatchOnlyWhenTheyTouchNothingDrawnSince) {
    const Color4F opaque(1, 0, 0, 1), translucent(0, 0, 1, 0.5f);
    struct Case {
        const char* name;
        float thirdX;          // where the third (opaque) square starts; the second lies at 20..30
        size_t calls;          // backend calls
        bool thirdJoinsFirst;  // drawn in the first call, before the translucent one
    };
    const Case cases[] = {
        {"apart from the translucent square", 40, 2, true},
        {"over the translucent square", 25, 3, false},
        {"touching the translucent square's edge", 30, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shapes* shapes = Shapes::create([&] {
            DrawPrimitives::drawSolidRect(Vec2(0, 0), Vec2(10, 10), opaque);
            DrawPrimitives::drawSolidRect(Vec2(20, 0), Vec2(30, 10), translucent);
            DrawPrimitives::drawSolidRect(Vec2(c.thirdX, 0), Vec2(c.thirdX + 10, 10), opaque);
        });
        auto records = drawAlone(shapes);
        ASSERT_EQ(records.size(), c.calls);
        EXPECT_EQ(records[0].vertices.size(), c.thirdJoinsFirst ? 12u : 6u);
        EXPECT_EQ(records[0].vertices[0].colors, Color4B(opaque));
        EXPECT_EQ(records[1].vertices[0].colors, Color4B(translucent));
        // The third square: after the first in its call, or in a call of its own after the second.
        const V2F_C4B_T2F& third = c.thirdJoinsFirst ? records[0].vertices[6] : records[2].vertices[0];
        EXPECT_EQ(third.vertices, Vec2(c.thirdX, 0));
        EXPECT_EQ(third.colors, Color4B(opaque));
    }
    // Consecutive rectangles of one colour are one call, however many.
    Shapes* many = Shapes::create([&] {
        for (int i = 0; i < 9; ++i)
            DrawPrimitives::drawSolidRect(Vec2(i * 11.0f, 0), Vec2(i * 11.0f + 10, 10), opaque);
    });
    auto records = drawAlone(many);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].vertices.size(), 9u * 6u);
}

// Through SDL: an opaque shape under the alpha blend is drawn unblended (the same pixels, for less
// work); a translucent one still blends with what is below.
TEST_F(BatchingTest, SdlBackendDrawsOpaqueShapesUnblended) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    {
        SdlRenderBackend backend(sdl);
        FrameInfo frame;
        frame.designSize = Size(64, 48);
        frame.framePixels = Size(64, 48);
        frame.viewportPixels = Rect(0, 0, 64, 48);
        frame.clearColor = Color4F(0, 1, 0, 1);
        backend.beginFrame(frame);
        auto quad = [](float x, const Color4B& c) {
            return std::vector<V2F_C4B_T2F>{{{x, 0}, c, {}}, {{x + 10, 0}, c, {}},  {{x + 10, 10}, c, {}},
                                            {{x, 0}, c, {}}, {{x + 10, 10}, c, {}}, {{x, 10}, c, {}}};
        };
        SDL_BlendMode mode = SDL_BLENDMODE_INVALID;
        const auto red = quad(0, Color4B(255, 0, 0, 255));
        backend.drawTriangles(red.data(), red.size(), nullptr, BlendFunc::ALPHA_NON_PREMULTIPLIED);
        SDL_GetRenderDrawBlendMode(sdl, &mode);
        EXPECT_EQ(mode, SDL_BLENDMODE_NONE);
        const auto blue = quad(20, Color4B(0, 0, 255, 128));
        backend.drawTriangles(blue.data(), blue.size(), nullptr, BlendFunc::ALPHA_NON_PREMULTIPLIED);
        SDL_GetRenderDrawBlendMode(sdl, &mode);
        EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
        backend.endFrame();
        SDL_RenderFlush(sdl);
        auto pixel = [&](int x, int y) {
            const auto* p = static_cast<const unsigned char*>(surface->pixels) + y * surface->pitch + x * 4;
            return std::vector<int>{p[0], p[1], p[2]};
        };
        // Design y is up: the quads lie in the frame's bottom rows.
        EXPECT_EQ(pixel(5, 43), (std::vector<int>{255, 0, 0}));
        const std::vector<int> mixed = pixel(25, 43);
        EXPECT_NEAR(mixed[0], 0, 1);
        EXPECT_NEAR(mixed[1], 127, 2);
        EXPECT_NEAR(mixed[2], 128, 2);
        EXPECT_EQ(pixel(40, 20), (std::vector<int>{0, 255, 0}));
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}
