// Render textures (drawing into a texture and reading it back) and frame animations.

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/base/Log.h"
#include "engine/render/Animate.h"
#include "engine/render/Animation.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Scene.h"

using namespace engine;
using namespace rendertest;

namespace {
class RenderTextureTest : public RenderTest {};
class AnimateTest : public RenderTest {};

std::vector<Record> targetRecords(const Texture2D* target) {
    std::vector<Record> out;
    for (const Record& r : backend()->records())
        if (r.target == target) out.push_back(r);
    return out;
}
}  // namespace

// Sizes are points, pixels are points × content scale; the node's position is the image's centre.
TEST_F(RenderTextureTest, SizeInPointsAndPositionAtTheCentre) {
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        setContentScale(scale);
        RenderTexture* veil = RenderTexture::create(100, 50);
        ASSERT_NE(veil, nullptr);
        EXPECT_EQ(veil->getTexture()->getPixelsWide(), static_cast<int>(100 * scale));
        EXPECT_EQ(veil->getTexture()->getPixelsHigh(), static_cast<int>(50 * scale));
        EXPECT_EQ(veil->getContentSize(), Size(100, 50));
        ASSERT_NE(veil->getSprite(), nullptr);
        EXPECT_EQ(veil->getSprite()->getContentSize(), Size(100, 50));
        EXPECT_EQ(veil->getSprite()->getTexture(), veil->getTexture());

        veil->setPosition(512, 384);
        EXPECT_EQ(veil->getBoundingBox(), Rect(462, 359, 100, 50));
        auto records = drawAlone(veil);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].texture, veil->getTexture());
        EXPECT_FLOAT_EQ(trianglesArea(records[0].vertices), 5000.0f);
        for (const auto& v : records[0].vertices) {
            EXPECT_TRUE(v.vertices.x == 462 || v.vertices.x == 562);
            EXPECT_TRUE(v.vertices.y == 359 || v.vertices.y == 409);
        }
    }
    LogCapture capture;
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    EXPECT_TRUE(capture.contains("0x10"));
}

// Free-standing nodes visited between begin and end are drawn into the texture at their world
// coordinates, with their own blend, before end() returns; the read-back is upright, the clear
// colour with the null backend, and can go through the texture cache into a new sprite.
TEST_F(RenderTextureTest, DrawsFreeNodesAndReadsBack) {
    setContentScale(2);
    RenderTexture* veil = RenderTexture::create(100, 50);
    veil->setPosition(512, 384);
    Sprite* cutOut = Sprite::create("render/1px.png");
    cutOut->setScale(8);
    cutOut->setPosition(30, 20);
    cutOut->setBlendFunc(BlendFunc::ERASE);

    veil->beginWithClear(0, 0, 0, 0.6f);
    cutOut->visit(Director::getInstance()->getRenderer());
    veil->end();
    auto drawn = targetRecords(veil->getTexture());
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].blend, BlendFunc::ERASE);
    EXPECT_EQ(drawn[0].texture, cutOut->getTexture());
    for (const auto& v : drawn[0].vertices) {
        EXPECT_TRUE(v.vertices.x == 28 || v.vertices.x == 32) << v.vertices.x;
        EXPECT_TRUE(v.vertices.y == 18 || v.vertices.y == 22) << v.vertices.y;
    }

    for (bool flip : {true, false}) {
        Image* image = veil->newImage(flip);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getWidth(), 200);
        EXPECT_EQ(image->getHeight(), 100);
        EXPECT_EQ(image->getPixel(0, 0), 0x00000099u);
        EXPECT_EQ(image->getPixel(199, 99), 0x00000099u);
        if (flip) {
            TextureCache::getInstance()->removeTextureForKey("tutorial_texture_1");
            Texture2D* texture = TextureCache::getInstance()->addImage(image, "tutorial_texture_1");
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(Sprite::createWithTexture(texture)->getContentSize(), Size(100, 50));
        }
        image->release();
    }

    // Begin without a clear keeps what the texture holds; unbalanced calls are logged.
    veil->begin();
    veil->end();
    Image* again = veil->newImage();
    EXPECT_EQ(again->getPixel(5, 5), 0x00000099u);
    again->release();
    LogCapture capture;
    veil->end();
    EXPECT_TRUE(capture.contains("end without begin"));
}

// ---- animation -------------------------------------------------------------------------------------

// Frames from two atlases play once in order, each for its delay, and the sprite keeps the last
// one; inside RepeatForever the animation starts over.
TEST_F(AnimateTest, PlaysOnceAndEndsOnItsLastFrame) {
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames->addSpriteFramesWithFile("render/atlas.plist"));
    ASSERT_TRUE(frames->addSpriteFramesWithFile("render/second/old_atlas.plist"));
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);

    Animation* animation = Animation::create();
    animation->retain();  // used again after frames have drained the pool
    animation->setDelayPerUnit(0.05f);
    for (const char* name : {"plain.png", "rotated.png", "old_rotated.png"})
        animation->addSpriteFrameWithName(name);
    {
        LogCapture capture;
        animation->addSpriteFrameWithName("fire_99.png");
        EXPECT_TRUE(capture.contains("fire_99.png"));
    }
    ASSERT_EQ(animation->getFrames().size(), 3u);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.15f);

    Sprite* hand = Sprite::createWithSpriteFrameName("trimmed.png");
    scene->addChild(hand);
    hand->runAction(Animate::create(animation));
    auto shows = [&](const char* name) { return hand->isFrameDisplayed(frames->findSpriteFrame(name)); };
    EXPECT_TRUE(shows("trimmed.png"));  // nothing happens inside runAction
    runFrames(1);
    EXPECT_TRUE(shows("plain.png"));
    runFrames(1);  // 2/60 s
    EXPECT_TRUE(shows("plain.png"));
    runFrames(3);  // 5/60 s
    EXPECT_TRUE(shows("rotated.png"));
    EXPECT_EQ(hand->getContentSize(), Size(10, 4));
    runFrames(2);  // 7/60 s
    EXPECT_TRUE(shows("old_rotated.png"));
    runFrames(2);  // 9/60 s: the end
    EXPECT_EQ(hand->getNumberOfRunningActions(), 0u);
    runFrames(10);
    EXPECT_TRUE(shows("old_rotated.png"));

    Sprite* flame = Sprite::createWithSpriteFrameName("trimmed.png");
    scene->addChild(flame);
    flame->runAction(RepeatForever::create(Animate::create(animation)));
    runFrames(8);
    EXPECT_TRUE(flame->isFrameDisplayed(frames->findSpriteFrame("old_rotated.png")));
    runFrames(1);  // 9/60 s: the first loop ends and the next starts in the same step
    EXPECT_TRUE(flame->isFrameDisplayed(frames->findSpriteFrame("plain.png")));
    runFrames(3);  // 0.05 s into the second loop
    EXPECT_TRUE(flame->isFrameDisplayed(frames->findSpriteFrame("rotated.png")));
    animation->release();
}

// Restoring the original frame is there when asked for; a target that is not a sprite is logged.
TEST_F(AnimateTest, RestoreWhenAskedAndNonSpriteTargets) {
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames->addSpriteFramesWithFile("render/atlas.plist"));
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Vector<SpriteFrame*> list;
    list.pushBack(frames->findSpriteFrame("plain.png"));
    list.pushBack(frames->findSpriteFrame("rotated.png"));
    Animation* animation = Animation::createWithSpriteFrames(list, 0.1f);
    animation->retain();
    animation->setRestoreOriginalFrame(true);
    Sprite* sprite = Sprite::createWithSpriteFrameName("trimmed.png");
    scene->addChild(sprite);
    sprite->runAction(Animate::create(animation));
    runFrames(7);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames->findSpriteFrame("rotated.png")));
    runFrames(6);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames->findSpriteFrame("trimmed.png")));

    LogCapture capture;
    Node* plain = Node::create();
    scene->addChild(plain);
    plain->runAction(Animate::create(animation));
    runFrames(15);
    EXPECT_TRUE(capture.contains("not a sprite"));
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    animation->release();
}
