// Loading skeleton files and atlases, the curves of bone and slot timelines, and the quads a view
// draws. Fixtures in tests/fixtures/skeleton: curves.json, draw.json and test.atlas with page.png
// (written by make_page.py: each region's picture has red, green, blue and white corners).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "SkeletonTestSupport.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Renderer.h"
#include "skeleton/Atlas.h"
#include "skeleton/SkeletonData.h"

using namespace skeletontest;
using skeleton::SkeletonAnimation;

namespace {

class SkeletonDataTest : public SkeletonTest {
protected:
    engine::NullRenderBackend* backend() {
        return static_cast<engine::NullRenderBackend*>(
            engine::Director::getInstance()->getRenderer()->getBackend());
    }
    // The triangles drawn in the last frame, grouped in quads of six vertices.
    std::vector<engine::V2F_C4B_T2F> drawnVertices() {
        std::vector<engine::V2F_C4B_T2F> out;
        for (const auto& r : backend()->records())
            if (r.kind == engine::NullRenderBackend::DrawRecord::Kind::TRIANGLES)
                out.insert(out.end(), r.vertices.begin(), r.vertices.end());
        return out;
    }
};

// Values at t = 0.25 s, 0.5 s and after the end (the pose holds the last key once the one-shot has
// left the track). Setup: step at (1, 2), scaled with scaleX 2.
TEST_F(SkeletonDataTest, CurvesGiveTheKeyedBoneAndSlotValues) {
    SkeletonAnimation* view = makeView("curves.json");
    ASSERT_TRUE(view->isLoaded());
    view->setAnimation(0, "curves", false);
    step(15);  // t = 0.25
    EXPECT_NEAR(view->findBone("lin")->rotation, 25.0f, 1e-3f);
    EXPECT_NEAR(view->findBone("step")->x, 1.0f + 10.0f, 1e-4f);
    EXPECT_NEAR(view->findBone("step")->y, 2.0f, 1e-4f);
    // Control points (1/3, 0) and (2/3, 1) make x(s) = s and y = 3s^2 - 2s^3.
    EXPECT_NEAR(view->findBone("bez")->x, 100.0f * (3 * 0.0625f - 2 * 0.015625f), 1e-3f);
    // (1/3, 1) and (2/3, 1): y = 3s(1-s) + s^3, written in the c2..c4 form.
    EXPECT_NEAR(view->findBone("bez2")->y, 100.0f * (3 * 0.25f * 0.75f + 0.015625f), 1e-3f);
    // The child bone 10 along "lin", turned 25 degrees counter-clockwise.
    const engine::Vec2 child = view->findBone("child")->world.apply(engine::Vec2(0, 0));
    EXPECT_NEAR(child.x, 10.0f * std::cos(25.0f * 0.0174532925f), 1e-3f);
    EXPECT_NEAR(child.y, 10.0f * std::sin(25.0f * 0.0174532925f), 1e-3f);
    EXPECT_EQ(view->findSlot("s")->attachmentName, "a");

    step(15);                                              // t = 0.5
    EXPECT_NEAR(view->findBone("step")->x, 11.0f, 1e-4f);  // still held by the stepped key
    // From 170 to -170 the short way is through 180, not back through 0.
    EXPECT_NEAR(std::fabs(view->findBone("turn")->rotation), 180.0f, 1e-2f);
    EXPECT_NEAR(view->findBone("scaled")->scaleX, 2.0f * 2.0f, 1e-4f);
    EXPECT_NEAR(view->findBone("scaled")->scaleY, 0.75f, 1e-4f);
    EXPECT_NEAR(view->findSlot("s")->color.r, 0.5f, 1e-3f);
    EXPECT_NEAR(view->findSlot("s")->color.a, 0.5f, 1e-3f);
    EXPECT_EQ(view->findSlot("s")->attachmentName, "");  // hidden from 0.5 s on
    EXPECT_EQ(view->findSlot("s")->attachment, nullptr);

    step(40);  // past the end: the track is empty, the pose is the last one
    EXPECT_EQ(view->getCurrent(0), nullptr);
    EXPECT_NEAR(view->findBone("step")->x, 1.0f + 50.0f, 1e-4f);
    EXPECT_NEAR(view->findBone("step")->y, 2.0f + 20.0f, 1e-4f);
    EXPECT_NEAR(view->findBone("lin")->rotation, 100.0f, 1e-3f);
}

// Samples the page picture just inside a drawn corner, towards the quad's centre.
unsigned int cornerColour(const engine::Image& page, const engine::V2F_C4B_T2F& corner,
                          const engine::Vec2& centreUv) {
    const float u = corner.texCoords.x + (centreUv.x - corner.texCoords.x) * 0.1f;
    const float v = corner.texCoords.y + (centreUv.y - corner.texCoords.y) * 0.1f;
    return page.getPixel(int(u * float(page.getWidth())), int(v * float(page.getHeight())));
}

TEST_F(SkeletonDataTest, RegionsAreDrawnUprightWhetherPackedRotatedOrNot) {
    engine::Image page;
    ASSERT_TRUE(page.initWithImageFile(enginetest::fixture("skeleton/page.png")));
    SkeletonAnimation* view = makeView("draw.json");
    ASSERT_TRUE(view->isLoaded());
    view->setPosition(200, 300);
    backend()->setRecording(true);
    step(1);
    const auto vertices = drawnVertices();
    ASSERT_EQ(vertices.size(), 18u);  // three slots, one quad each, one page: one batch
    ASSERT_EQ(backend()->records().size(), 1u);

    struct Expect {
        const char* slot;
        engine::Vec2 centre;  // world
        float halfW, halfH;
    };
    // plain and turned: 40 x 20 at the root and at the "right" bone (x 100); trimmed: an 80 x 80
    // picture at y 100 of which the middle 4 x 4 of 8 x 8 pixels is packed, so 40 x 40 is drawn.
    const Expect quads[3] = {
        {"plain", {200, 300}, 20, 10}, {"turned", {300, 300}, 20, 10}, {"trimmed", {200, 400}, 20, 20}};
    for (int q = 0; q < 3; ++q) {
        SCOPED_TRACE(quads[q].slot);
        std::vector<engine::V2F_C4B_T2F> quad(vertices.begin() + q * 6, vertices.begin() + q * 6 + 6);
        engine::Vec2 centreUv;
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const auto& v : quad) {
            centreUv = centreUv + v.texCoords * (1.0f / 6.0f);
            minX = std::min(minX, v.vertices.x), maxX = std::max(maxX, v.vertices.x);
            minY = std::min(minY, v.vertices.y), maxY = std::max(maxY, v.vertices.y);
        }
        EXPECT_NEAR(minX, quads[q].centre.x - quads[q].halfW, 1e-3f);
        EXPECT_NEAR(maxX, quads[q].centre.x + quads[q].halfW, 1e-3f);
        EXPECT_NEAR(minY, quads[q].centre.y - quads[q].halfH, 1e-3f);
        EXPECT_NEAR(maxY, quads[q].centre.y + quads[q].halfH, 1e-3f);
        for (const auto& v : quad) {
            const bool left = v.vertices.x<quads[q].centre.x, top = v.vertices.y> quads[q].centre.y;
            const unsigned int want =
                top ? (left ? 0xff0000ffu : 0x00ff00ffu) : (left ? 0x0000ffffu : 0xffffffffu);
            EXPECT_EQ(cornerColour(page, v, centreUv), want) << v.vertices.x << "," << v.vertices.y;
        }
    }
    // The turned slot's colour is half transparent.
    EXPECT_EQ(vertices[6].colors, engine::Color4B(255, 255, 255, 128));
    EXPECT_EQ(vertices[0].colors, engine::Color4B(255, 255, 255, 255));
}

TEST_F(SkeletonDataTest, FacingScaleAndNodeTintReachTheQuads) {
    SkeletonAnimation* view = makeView("draw.json", 0.5f);
    view->setPosition(200, 300);
    view->setScaleX(-1.0f);  // the art faces left; -1 faces right
    view->setColor(engine::Color3B(255, 0, 128));
    view->setOpacity(128);
    backend()->setRecording(true);
    step(1);
    const auto vertices = drawnVertices();
    ASSERT_EQ(vertices.size(), 18u);
    // "turned" sits on the bone 100 (x 0.5 scale = 50) to the right, mirrored to the left.
    float sumX = 0;
    for (int i = 6; i < 12; ++i)
        sumX += vertices[size_t(i)].vertices.x;
    EXPECT_NEAR(sumX / 6.0f, 200.0f - 50.0f, 1e-3f);
    float minX = 1e9f, maxX = -1e9f;
    for (int i = 0; i < 6; ++i)
        minX = std::min(minX, vertices[size_t(i)].vertices.x),
        maxX = std::max(maxX, vertices[size_t(i)].vertices.x);
    EXPECT_NEAR(maxX - minX, 20.0f, 1e-3f);  // 40 wide at scale 0.5
    EXPECT_EQ(vertices[0].colors, engine::Color4B(255, 0, 128, 128));
    EXPECT_EQ(vertices[6].colors, engine::Color4B(255, 0, 128, 64));
    view->setVisible(false);
    step(1);
    EXPECT_TRUE(drawnVertices().empty());
}

TEST_F(SkeletonDataTest, HeadlessWithNothingRecordedAViewIsNeitherPosedNorQueued) {
    SkeletonAnimation* view = makeView("draw.json", 0.5f);
    auto* renderer = engine::Director::getInstance()->getRenderer();
    backend()->setRecording(false);
    ASSERT_TRUE(renderer->discardsDrawing());
    step(1);
    EXPECT_EQ(renderer->getDrawnVertices(), 0u);
    // Looked at, it draws its quads again.
    backend()->setRecording(true);
    EXPECT_FALSE(renderer->discardsDrawing());
    step(1);
    EXPECT_EQ(renderer->getDrawnVertices(), 18u);
    EXPECT_EQ(drawnVertices().size(), 18u);
    // Its pose is still there for whoever reads it.
    backend()->setRecording(false);
    EXPECT_NE(view->findSlot("turned"), nullptr);
}

TEST_F(SkeletonDataTest, ViewsOfOneFileShareData) {
    auto* cache = skeleton::SkeletonDataCache::getInstance();
    SkeletonAnimation* a = makeView("draw.json");
    SkeletonAnimation* b = makeView("draw.json");
    SkeletonAnimation* half = makeView("draw.json", 0.5f);
    EXPECT_EQ(a->getSkeletonData(), b->getSkeletonData());
    EXPECT_NE(a->getSkeletonData(), half->getSkeletonData());
    EXPECT_EQ(a->getSkeletonData()->atlas, half->getSkeletonData()->atlas);  // one atlas, one page texture
    EXPECT_EQ(cache->size(), 2u);
    EXPECT_NEAR(half->getSkeletonData()->findAttachment(0, "plain")->width, 20.0f, 1e-5f);
    EXPECT_NEAR(half->getSkeletonData()->bones[1].x, 50.0f, 1e-5f);
}

// Files that make an inert view. Each is logged once however many views ask for it.
struct BrokenCase {
    const char* json;
    const char* atlas;
    const char* logged;  // a part of the log line
};

class BrokenFileTest : public SkeletonTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenFileTest, GivesAnInertViewThatLogsOnce) {
    const BrokenCase& c = GetParam();
    engine::LogCapture log;
    SkeletonAnimation* first = nullptr;
    for (int i = 0; i < 2; ++i) {
        auto* view = SkeletonAnimation::createWithFile(c.json, c.atlas, 1.0f);
        ASSERT_NE(view, nullptr);
        scene->addChild(view);
        if (!first) first = view;
        EXPECT_FALSE(view->isLoaded());
        EXPECT_EQ(view->setAnimation(0, "half", false), nullptr);
        EXPECT_EQ(view->addAnimation(0, "half", false), nullptr);
        EXPECT_EQ(view->getCurrent(0), nullptr);
        EXPECT_EQ(view->findBone("root"), nullptr);
        view->clearTracks();
        view->setAnimationListener([](SkeletonAnimation*, int, int, const skeleton::Event*, int) { FAIL(); });
    }
    first->setUserData(first);  // user data is the node's, inert or not
    EXPECT_EQ(first->getUserData(), first);
    static_cast<engine::NullRenderBackend*>(engine::Director::getInstance()->getRenderer()->getBackend())
        ->setRecording(true);
    step(5);
    EXPECT_TRUE(
        static_cast<engine::NullRenderBackend*>(engine::Director::getInstance()->getRenderer()->getBackend())
            ->records()
            .empty());
    EXPECT_EQ(log.count(c.logged), 1) << log.text();
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenFileTest,
    ::testing::Values(
        BrokenCase{"skeleton/missing.json", "skeleton/test.atlas", "missing.json\" not found"},
        BrokenCase{"skeleton/draw.json", "skeleton/missing.atlas", "missing.atlas\" not found"},
        BrokenCase{"skeleton/broken/truncated.json", "skeleton/test.atlas", "not valid JSON"},
        BrokenCase{"skeleton/broken/array.json", "skeleton/test.atlas", "not a JSON object"},
        BrokenCase{"skeleton/broken/no_bones.json", "skeleton/test.atlas", "no \"bones\""},
        BrokenCase{"skeleton/broken/bones_object.json", "skeleton/test.atlas", "no \"bones\""},
        BrokenCase{"skeleton/broken/unknown_parent.json", "skeleton/test.atlas", "parent \"leg\""},
        BrokenCase{"skeleton/broken/slot_bone.json", "skeleton/test.atlas", "bone \"nope\""},
        BrokenCase{"skeleton/draw.json", "skeleton/broken/bad_xy.atlas", "line 4"},
        // A position no page can have would overflow the region's far edge.
        BrokenCase{"skeleton/draw.json", "skeleton/broken/huge_xy.atlas", "line 4"},
        BrokenCase{"skeleton/draw.json", "skeleton/broken/no_page.atlas", "before the first page"}));

TEST_F(SkeletonDataTest, SmallFaultsAreLoggedAndSkipped) {
    engine::LogCapture log;
    auto* view = SkeletonAnimation::createWithFile("skeleton/broken/lenient.json", "skeleton/test.atlas");
    ASSERT_TRUE(view->isLoaded());
    EXPECT_TRUE(log.contains("\"x\" is not a number"));
    EXPECT_TRUE(log.contains("unknown bone \"ghost\""));
    EXPECT_TRUE(log.contains("undeclared event \"undeclared\""));
    EXPECT_TRUE(log.contains("\"deform\" are ignored"));
    EXPECT_EQ(view->getSkeletonData()->bones[0].x, 0.0f);
    EXPECT_NE(view->setAnimation(0, "a", false), nullptr);
}

TEST_F(SkeletonDataTest, MissingPagePictureLoadsButDrawsNothing) {
    engine::LogCapture log;
    SkeletonAnimation* view =
        SkeletonAnimation::createWithFile("skeleton/draw.json", "skeleton/broken/missing_page.atlas");
    ASSERT_TRUE(view->isLoaded());
    scene->addChild(view);
    EXPECT_TRUE(log.contains("not_there.png"));
    EXPECT_TRUE(log.contains("region \"turned\" is not in the atlas"));
    backend()->setRecording(true);
    EXPECT_NE(view->setAnimation(0, "still", true), nullptr);
    step(2);
    EXPECT_TRUE(drawnVertices().empty());
}

TEST_F(SkeletonDataTest, AtlasReadsBothRegionForms) {
    const char* text =
        "\npage.png\nsize: 8, 8\nformat: RGBA8888\n"
        "old\n  rotate: 90\n  xy: 4, 0\n  size: 4, 2\n  orig: 6, 3\n  offset: 1, 1\n"
        "new\n  bounds: 0, 4, 4, 2\n  offsets: 1, 0, 5, 2\n";
    auto* atlas = skeleton::Atlas::createWithContents(text, enginetest::fixture("skeleton/test.atlas"));
    ASSERT_NE(atlas, nullptr);
    const skeleton::AtlasRegion* old = atlas->findRegion("old");
    ASSERT_NE(old, nullptr);
    EXPECT_TRUE(old->rotate);
    EXPECT_EQ(old->originalWidth, 6);
    EXPECT_EQ(old->offsetY, 1);
    // Turned, 4 x 2 takes 2 x 4 of the 8 x 8 page.
    EXPECT_FLOAT_EQ(old->u, 0.5f);
    EXPECT_FLOAT_EQ(old->u2, 0.75f);
    EXPECT_FLOAT_EQ(old->v2, 0.5f);
    const skeleton::AtlasRegion* fresh = atlas->findRegion("new");
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->rotate);
    EXPECT_EQ(fresh->y, 4);
    EXPECT_EQ(fresh->originalWidth, 5);
    EXPECT_FLOAT_EQ(fresh->v2, 0.75f);
    ASSERT_NE(atlas->getPages()[0].texture, nullptr);
}

}  // namespace
