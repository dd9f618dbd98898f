// Sprites, atlases and the texture and frame caches.

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"

using namespace engine;
using namespace rendertest;

namespace {

// The vertex of a drawn quad lying at `position`, or null.
const V2F_C4B_T2F* vertexAt(const Record& r, const Vec2& position) {
    for (const auto& v : r.vertices)
        if (v.vertices.fuzzyEquals(position, 1e-3f)) return &v;
    return nullptr;
}

// The colour a drawn quad shows near its corner at `position` (a quarter of the way to the centre).
unsigned int colourNear(const Record& r, const Vec2& position) {
    const V2F_C4B_T2F* corner = vertexAt(r, position);
    if (!corner || !r.texture) return 0;
    Vec2 centre;
    for (const auto& v : r.vertices)
        centre += v.texCoords;
    centre = centre / static_cast<float>(r.vertices.size());
    return sample(r.texture, corner->texCoords + (centre - corner->texCoords) * 0.25f);
}

class SpriteTest : public RenderTest {};

}  // namespace

// Atlas frames: content size is the untrimmed size in points, rotated frames draw upright, trimmed
// quads sit at their offset inside the box; all at content scale 1 and 2.
TEST_F(SpriteTest, AtlasFramesKeepUntrimmedSizeAndDrawUpright) {
    struct Case {
        const char* name;
        Size sourcePx;  // untrimmed size
        Rect quadPx;    // where the trimmed quad lies in the box, y up
        bool rotated;
    };
    const Case cases[] = {
        {"plain.png", {8, 6}, {0, 0, 8, 6}, false},
        {"rotated.png", {10, 4}, {0, 0, 10, 4}, true},
        {"trimmed.png", {12, 10}, {1, 4, 6, 4}, false},
        {"both.png", {8, 8}, {2, 3, 6, 4}, true},  // offset worked out from sourceColorRect
    };
    for (float scale : {1.0f, 2.0f}) {
        purgeCaches();
        setContentScale(scale);
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("render/atlas.plist"));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
            Sprite* sprite = Sprite::createWithSpriteFrameName(c.name);
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->getContentSize(), c.sourcePx / scale);
            EXPECT_EQ(sprite->isTextureRectRotated(), c.rotated);
            sprite->setPosition(100, 50);
            EXPECT_EQ(sprite->getBoundingBox(),
                      Rect(Vec2(100, 50) - Vec2(c.sourcePx.width, c.sourcePx.height) / (2 * scale),
                           c.sourcePx / scale));

            auto records = drawAlone(sprite);
            ASSERT_EQ(records.size(), 1u);
            const Record& r = records[0];
            ASSERT_EQ(r.vertices.size(), 6u);
            EXPECT_EQ(r.texture, sprite->getTexture());
            Vec2 boxOrigin = Vec2(100, 50) - Vec2(c.sourcePx.width, c.sourcePx.height) / (2 * scale);
            Vec2 bl = boxOrigin + c.quadPx.origin / scale;
            Vec2 tr = bl + Vec2(c.quadPx.size.width, c.quadPx.size.height) / scale;
            EXPECT_FLOAT_EQ(trianglesArea(r.vertices),
                            c.quadPx.size.width * c.quadPx.size.height / (scale * scale));
            EXPECT_EQ(colourNear(r, bl), RED);
            EXPECT_EQ(colourNear(r, Vec2(tr.x, bl.y)), GREEN);
            EXPECT_EQ(colourNear(r, Vec2(bl.x, tr.y)), BLUE);
            EXPECT_EQ(colourNear(r, tr), YELLOW);
        }
    }
}

// Quad geometry and texture mapping under anchor, rotation, scale and flips; flipping never moves
// the bounding box.
TEST_F(SpriteTest, QuadFollowsAnchorRotationAndFlip) {
    struct Case {
        const char* what;
        Vec2 anchor;
        float rotation;
        bool flipX, flipY;
        Vec2 bl, br, tl, tr;  // where the picture's own corners land
        unsigned int colourBl, colourBr, colourTl, colourTr;
        Rect box;
    };
    // quarters.png is 4 x 2; the sprite stands at (10, 20).
    const Case cases[] = {
        {"centre anchor",
         {0.5f, 0.5f},
         0,
         false,
         false,
         {8, 19},
         {12, 19},
         {8, 21},
         {12, 21},
         RED,
         GREEN,
         BLUE,
         YELLOW,
         {8, 19, 4, 2}},
        {"corner anchor",
         {0, 0},
         0,
         false,
         false,
         {10, 20},
         {14, 20},
         {10, 22},
         {14, 22},
         RED,
         GREEN,
         BLUE,
         YELLOW,
         {10, 20, 4, 2}},
        {"turned 90 clockwise",
         {0, 0},
         90,
         false,
         false,
         {10, 20},
         {10, 16},
         {12, 20},
         {12, 16},
         RED,
         GREEN,
         BLUE,
         YELLOW,
         {10, 16, 2, 4}},
        {"flipped x",
         {0.5f, 0.5f},
         0,
         true,
         false,
         {8, 19},
         {12, 19},
         {8, 21},
         {12, 21},
         GREEN,
         RED,
         YELLOW,
         BLUE,
         {8, 19, 4, 2}},
        {"flipped y",
         {0.5f, 0.5f},
         0,
         false,
         true,
         {8, 19},
         {12, 19},
         {8, 21},
         {12, 21},
         BLUE,
         YELLOW,
         RED,
         GREEN,
         {8, 19, 4, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sprite* sprite = Sprite::create("render/quarters.png");
        ASSERT_NE(sprite->getTexture(), nullptr);
        sprite->setAnchorPoint(c.anchor);
        sprite->setPosition(10, 20);
        sprite->setRotation(c.rotation);
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        Rect box = sprite->getBoundingBox();
        EXPECT_NEAR(box.origin.x, c.box.origin.x, 1e-4);
        EXPECT_NEAR(box.origin.y, c.box.origin.y, 1e-4);
        EXPECT_NEAR(box.size.width, c.box.size.width, 1e-4);
        EXPECT_NEAR(box.size.height, c.box.size.height, 1e-4);
        auto records = drawAlone(sprite);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_FLOAT_EQ(trianglesArea(records[0].vertices), 8.0f);
        EXPECT_EQ(colourNear(records[0], c.bl), c.colourBl);
        EXPECT_EQ(colourNear(records[0], c.br), c.colourBr);
        EXPECT_EQ(colourNear(records[0], c.tl), c.colourTl);
        EXPECT_EQ(colourNear(records[0], c.tr), c.colourTr);
    }
}

// A flipped trimmed frame mirrors its offset inside the unchanged box.
TEST_F(SpriteTest, FlippedTrimmedFrameMirrorsItsOffset) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("render/atlas.plist"));
    Sprite* sprite = Sprite::createWithSpriteFrameName("trimmed.png");
    sprite->setAnchorPoint(Vec2::ZERO);
    Rect before = sprite->getBoundingBox();
    sprite->setFlippedX(true);
    EXPECT_EQ(sprite->getBoundingBox(), before);
    // Unflipped the 6-wide quad starts 1 from the left of the 12-wide box; mirrored, 1 from the right.
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(5, 4));
    auto records = drawAlone(sprite);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(colourNear(records[0], Vec2(5, 4)), GREEN);
    EXPECT_EQ(colourNear(records[0], Vec2(11, 8)), BLUE);
}

// Colour, opacity (with a cascading parent) and the blend function reach the vertices.
TEST_F(SpriteTest, DrawCarriesDisplayedColourOpacityAndBlend) {
    Node* parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    Sprite* sprite = Sprite::create("render/quarters.png");
    parent->addChild(sprite);
    sprite->setColor(Color3B(10, 20, 30));
    sprite->setOpacity(255);
    sprite->setBlendFunc(BlendFunc::ERASE);
    EXPECT_EQ(sprite->getBlendFunc(), BlendFunc::ERASE);
    auto records = drawAlone(parent);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].blend, BlendFunc::ERASE);
    for (const auto& v : records[0].vertices)
        EXPECT_EQ(v.colors, Color4B(10, 20, 30, 128));
}

// Empty and missing pictures give valid empty sprites; only the missing ones are logged.
TEST_F(SpriteTest, EmptyAndMissingPicturesGiveEmptySprites) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("render/atlas.plist"));
    struct Case {
        const char* what;
        Sprite* (*make)();
        const char* logged;  // null: nothing logged
    };
    const Case cases[] = {
        {"empty frame name", [] { return Sprite::createWithSpriteFrameName(""); }, nullptr},
        {"empty file name", [] { return Sprite::create(""); }, nullptr},
        {"plain create", [] { return Sprite::create(); }, nullptr},
        {"missing frame", [] { return Sprite::createWithSpriteFrameName("no_such_frame.png"); },
         "no_such_frame.png"},
        {"missing file", [] { return Sprite::create("no_such_file.png"); }, "no_such_file.png"},
        {"undecodable file", [] { return Sprite::create("render/broken.png"); }, "broken.png"},
        {"null frame", [] { return Sprite::createWithSpriteFrame(nullptr); }, "no sprite frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture capture;
        Sprite* sprite = c.make();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getContentSize(), Size::ZERO);
        EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_TRUE(drawAlone(sprite).empty());
        if (c.logged) {
            EXPECT_TRUE(capture.contains(c.logged)) << capture.text();
        } else {
            EXPECT_EQ(capture.text(), "");
        }
        // An empty sprite takes a picture later.
        sprite->setSpriteFrame("plain.png");
        EXPECT_EQ(sprite->getContentSize(), Size(8, 6));
    }
    LogCapture capture;
    Sprite::createWithSpriteFrameName("no_such_frame.png");
    EXPECT_EQ(capture.count("no_such_frame.png"), 1);
}

// Frames change at run time; a missing name keeps the current one. Names with spaces work.
TEST_F(SpriteTest, SetSpriteFrameAtRunTime) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("render/atlas.plist"));
    Sprite* sprite = Sprite::createWithSpriteFrameName("item_ ladder.png");
    EXPECT_EQ(sprite->getContentSize(), Size(8, 6));
    sprite->setSpriteFrame("trimmed.png");
    EXPECT_EQ(sprite->getContentSize(), Size(12, 10));
    SpriteFrame* trimmed = SpriteFrameCache::getInstance()->getSpriteFrameByName("trimmed.png");
    EXPECT_TRUE(sprite->isFrameDisplayed(trimmed));
    {
        LogCapture capture;
        sprite->setSpriteFrame("gone.png");
        EXPECT_TRUE(capture.contains("gone.png"));
    }
    EXPECT_TRUE(sprite->isFrameDisplayed(trimmed));
    EXPECT_EQ(sprite->getContentSize(), Size(12, 10));
    sprite->setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName("rotated.png"));
    EXPECT_EQ(sprite->getContentSize(), Size(10, 4));
    EXPECT_TRUE(sprite->isTextureRectRotated());
}

namespace {
// A game sprite that builds itself from a picture name in its own init.
class NamedSprite : public Sprite {
public:
    static NamedSprite* create(const std::string& name, bool asFile) {
        auto* s = new NamedSprite();
        s->_name = name;
        s->_asFile = asFile;
        if (!s->init()) {
            delete s;
            return nullptr;
        }
        s->autorelease();
        return s;
    }
    bool init() override {
        bool ok = _asFile ? Sprite::initWithFile(_name) : Sprite::initWithSpriteFrameName(_name);
        if (!ok) return false;
        initialised = true;
        return true;
    }
    bool initialised = false;

private:
    std::string _name;
    bool _asFile = false;
};
}  // namespace

// Subclasses call the file and frame inits from their own init, also with an empty name (which
// must not loop back into the subclass's init).
TEST_F(SpriteTest, SubclassInitFromFileOrFrame) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("render/atlas.plist"));
    struct Case {
        const char* name;
        bool asFile;
        Size size;
    };
    const Case cases[] = {{"plain.png", false, {8, 6}},
                          {"", false, {0, 0}},
                          {"render/quarters.png", true, {4, 2}},
                          {"", true, {0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NamedSprite* sprite = NamedSprite::create(c.name, c.asFile);
        ASSERT_NE(sprite, nullptr);
        EXPECT_TRUE(sprite->initialised);
        EXPECT_EQ(sprite->getContentSize(), c.size);
    }
}

// A "picture" is a frame when the cache has one, otherwise a file; the lookup itself logs nothing.
TEST_F(SpriteTest, PictureFromFrameOrFile) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("render/atlas.plist"));
    LogCapture capture;
    Sprite* fromFrame = Sprite::createWithFrameNameOrFile("trimmed.png");
    EXPECT_TRUE(fromFrame->isFrameDisplayed(SpriteFrameCache::getInstance()->findSpriteFrame("trimmed.png")));
    Sprite* fromFile = Sprite::createWithFrameNameOrFile("render/quarters.png");
    EXPECT_EQ(fromFile->getContentSize(), Size(4, 2));
    EXPECT_EQ(fromFile->getTexture(), TextureCache::getInstance()->getTextureForKey("render/quarters.png"));
    EXPECT_EQ(capture.text(), "");
    Sprite* neither = Sprite::createWithFrameNameOrFile("neither.png");
    EXPECT_EQ(neither->getContentSize(), Size::ZERO);
    EXPECT_TRUE(capture.contains("neither.png"));
}

// Sizes in points: a 1-pixel picture is half a point wide at content scale 2; texture rects and
// sprites from a cached texture follow.
TEST_F(SpriteTest, PointSizesFollowContentScale) {
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        purgeCaches();
        setContentScale(scale);
        EXPECT_EQ(Sprite::create("render/1px.png")->getContentSize(), Size(1 / scale, 1 / scale));
        Texture2D* texture = TextureCache::getInstance()->addImage("render/quarters.png");
        Sprite* part = Sprite::createWithTexture(texture, Rect(2 / scale, 0, 2 / scale, 2 / scale));
        EXPECT_EQ(part->getContentSize(), Size(2 / scale, 2 / scale));
        auto records = drawAlone(part);
        ASSERT_EQ(records.size(), 1u);
        // The right half of quarters.png: green below, yellow above.
        part->setAnchorPoint(Vec2::ZERO);
        records = drawAlone(part);
        EXPECT_EQ(colourNear(records[0], Vec2(0, 0)), GREEN);
        EXPECT_EQ(colourNear(records[0], Vec2(0, 2 / scale)), YELLOW);
    }
}

// ---- texture cache ---------------------------------------------------------------------------------

// Removing a texture from the cache leaves sprites that show it working.
TEST_F(SpriteTest, CacheRemovalKeepsTextureOfLiveSprite) {
    TextureCache* cache = TextureCache::getInstance();
    Sprite* sprite = Sprite::create("render/quarters.png");
    sprite->retain();
    Texture2D* texture = sprite->getTexture();
    ASSERT_EQ(cache->getTextureForKey("render/quarters.png"), texture);
    EXPECT_EQ(cache->addImage("render/quarters.png"), texture);  // cached by full path
    EXPECT_EQ(cache->getTextureCount(), 1u);

    cache->removeTextureForKey("render/quarters.png");
    cache->removeTextureForKey("render/quarters.png");  // already gone: nothing happens
    cache->removeTextureForKey("never_added");
    EXPECT_EQ(cache->getTextureForKey("render/quarters.png"), nullptr);
    EXPECT_EQ(cache->getTextureCount(), 0u);
    runFrames(1);  // the pool drains; only the sprite holds the texture now
    EXPECT_EQ(texture->getReferenceCount(), 1u);
    auto records = drawAlone(sprite);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].texture, texture);
    EXPECT_EQ(texture->getPixelsWide(), 4);
    EXPECT_EQ(colourNear(records[0], sprite->convertToWorldSpace(Vec2::ZERO)), RED);

    Texture2D* reloaded = cache->addImage("render/quarters.png");
    EXPECT_NE(reloaded, texture);
    sprite->release();
}

// Images under keys: failed decodes add nothing; a key keeps its first texture until removed.
TEST_F(SpriteTest, CacheAddImageUnderKey) {
    TextureCache* cache = TextureCache::getInstance();
    auto* broken = new Image();
    EXPECT_FALSE(broken->initWithImageFile("render/broken.png"));
    {
        LogCapture capture;
        EXPECT_EQ(cache->addImage(broken, "download"), nullptr);
        EXPECT_EQ(cache->addImage(nullptr, "download"), nullptr);
        EXPECT_EQ(cache->addImage("render/broken.png"), nullptr);
        EXPECT_TRUE(capture.contains("download"));
    }
    EXPECT_EQ(cache->getTextureCount(), 0u);
    EXPECT_EQ(cache->getTextureForKey("download"), nullptr);
    broken->release();

    auto* image = new Image();
    ASSERT_TRUE(image->initWithImageFile("render/quarters.png"));
    Texture2D* first = cache->addImage(image, "download");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPixelsWide(), 4);
    EXPECT_EQ(cache->getTextureForKey("download"), first);
    EXPECT_EQ(Sprite::createWithTexture(cache->getTextureForKey("download"))->getContentSize(), Size(4, 2));

    auto* other = new Image();
    ASSERT_TRUE(other->initWithImageFile("render/1px.png"));
    EXPECT_EQ(cache->addImage(other, "download"), first);
    cache->removeTextureForKey("download");
    Texture2D* replaced = cache->addImage(other, "download");
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->getPixelsWide(), 1);
    image->release();
    other->release();
}

// ---- frame cache -----------------------------------------------------------------------------------

// Loading an atlas again does no work: the frames stay the same objects and the texture is not
// read again.
TEST_F(SpriteTest, AtlasLoadedTwiceDoesNoWork) {
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames->addSpriteFramesWithFile("render/atlas.plist"));
    EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded("render/atlas.plist"));
    size_t count = frames->getSpriteFrameCount();
    SpriteFrame* plain = frames->getSpriteFrameByName("plain.png");
    ASSERT_NE(plain, nullptr);
    TextureCache::getInstance()->removeTextureForKey("render/atlas.png");

    EXPECT_TRUE(frames->addSpriteFramesWithFile("render/atlas.plist"));
    EXPECT_EQ(frames->getSpriteFrameCount(), count);
    EXPECT_EQ(frames->getSpriteFrameByName("plain.png"), plain);
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("render/atlas.png"), nullptr);
    // The frames still hold their texture.
    EXPECT_EQ(plain->getTexture()->getPixelsWide(), 32);
}

// Broken entries and broken atlases are logged and skipped; the good frames of an atlas load.
TEST_F(SpriteTest, BrokenAtlasesAreLoggedAndSkipped) {
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    {
        LogCapture capture;
        ASSERT_TRUE(frames->addSpriteFramesWithFile("render/atlas.plist"));
        EXPECT_EQ(capture.count("broken.png"), 1);
    }
    EXPECT_EQ(frames->findSpriteFrame("broken.png"), nullptr);
    EXPECT_EQ(frames->getSpriteFrameCount(), 5u);

    struct Case {
        const char* plist;
        const char* logged;
    };
    const Case cases[] = {{"render/not_xml.plist", "not XML"},
                          {"render/missing_texture.plist", "nowhere.png"},
                          {"render/no_such.plist", "no_such.plist"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plist);
        LogCapture capture;
        EXPECT_FALSE(frames->addSpriteFramesWithFile(c.plist));
        EXPECT_TRUE(capture.contains(c.logged)) << capture.text();
        EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded(c.plist));
    }
    EXPECT_EQ(frames->findSpriteFrame("ghost.png"), nullptr);
    EXPECT_EQ(frames->getSpriteFrameCount(), 5u);
}

// The older key names, aliases, and a texture found beside its plist; frames of two atlases live
// side by side.
TEST_F(SpriteTest, OlderAtlasKeysAndTextureBesideThePlist) {
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames->addSpriteFramesWithFile("render/atlas.plist"));
    ASSERT_TRUE(frames->addSpriteFramesWithFile("render/second/old_atlas.plist"));
    SpriteFrame* old = frames->getSpriteFrameByName("old_rotated.png");
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(frames->getSpriteFrameByName("old_alias.png"), old);
    EXPECT_TRUE(old->isRotated());
    EXPECT_EQ(old->getOriginalSize(), Size(6, 8));
    EXPECT_NE(old->getTexture(), frames->getSpriteFrameByName("plain.png")->getTexture());

    Sprite* sprite = Sprite::createWithSpriteFrame(old);
    sprite->setAnchorPoint(Vec2::ZERO);
    auto records = drawAlone(sprite);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(colourNear(records[0], Vec2(0, 0)), RED);
    EXPECT_EQ(colourNear(records[0], Vec2(6, 0)), GREEN);
    EXPECT_EQ(colourNear(records[0], Vec2(0, 8)), BLUE);
    EXPECT_EQ(colourNear(records[0], Vec2(6, 8)), YELLOW);
}
