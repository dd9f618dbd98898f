#pragma once
// Shared set-up of the drawing tests: empty texture and frame caches, the null backend recording,
// and helpers to draw a node alone and to look at what it drew.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace rendertest {

using Record = engine::NullRenderBackend::DrawRecord;

inline engine::NullRenderBackend* backend() {
    return static_cast<engine::NullRenderBackend*>(
        engine::Director::getInstance()->getRenderer()->getBackend());
}

class RenderTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();  // the Director's reset empties the caches and the drawing state
        backend()->setRecording(true);
        backend()->clearRecords();
    }
    void TearDown() override {
        backend()->setRecording(false);
        backend()->clearRecords();
        engine::Director::getInstance()->setContentScaleFactor(1.0f);
        EngineTest::TearDown();
    }
    // Forgets every loaded texture and frame, as a new start would (mid-test, between scales).
    static void purgeCaches() {
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
    }
    static void setContentScale(float factor) {
        engine::Director::getInstance()->setContentScaleFactor(factor);
    }

    // Draws `node` (and its subtree) as a frame would and returns what reached the backend.
    static std::vector<Record> drawAlone(engine::Node* node) {
        auto* director = engine::Director::getInstance();
        engine::Renderer* renderer = director->getRenderer();
        renderer->beginFrame(director->getFrameInfo());
        node->visit(renderer);
        renderer->render();
        renderer->endFrame();
        std::vector<Record> frame;
        for (const Record& r : backend()->records())
            if (!r.target) frame.push_back(r);
        return frame;
    }
};

// The colour of the texel under texture coordinates `uv` (v down), as 0xRRGGBBAA.
inline unsigned int sample(const engine::Texture2D* texture, const engine::Vec2& uv) {
    int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    int x = std::min(w - 1, std::max(0, static_cast<int>(std::floor(uv.x * w))));
    int y = std::min(h - 1, std::max(0, static_cast<int>(std::floor(uv.y * h))));
    const unsigned char* p = &texture->pixels()[(static_cast<size_t>(y) * w + x) * 4];
    return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | p[3];
}

constexpr unsigned int RED = 0xff0000ff;
constexpr unsigned int GREEN = 0x00ff00ff;
constexpr unsigned int BLUE = 0x0000ffff;
constexpr unsigned int YELLOW = 0xffff00ff;
constexpr unsigned int MAGENTA = 0xff00ffff;

// Sum of the (unsigned) areas of a triangle list.
inline float trianglesArea(const std::vector<engine::V2F_C4B_T2F>& v) {
    float area = 0;
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        engine::Vec2 a = v[i + 1].vertices - v[i].vertices, b = v[i + 2].vertices - v[i].vertices;
        area += std::fabs(a.cross(b)) / 2;
    }
    return area;
}

}  // namespace rendertest
