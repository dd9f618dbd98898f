// Pictures decoded early, on threads of their own (the menu's full-screen pictures at launch): the
// texture made of one is the picture a plain load gives, and what cannot be decoded early is still
// loaded, or reported, as a plain load does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"

using namespace engine;
using namespace rendertest;

namespace {
class PreloadTest : public RenderTest {};
}  // namespace

TEST_F(PreloadTest, PreloadedPicturesAreThePicturesAPlainLoadGives) {
    Image plain;
    ASSERT_TRUE(plain.initWithImageFile("render/quarters.png"));
    TextureCache* cache = TextureCache::getInstance();
    // Twice, and with a name that is not there: the second asks nothing more, the missing one is
    // left to the load that asks for it.
    cache->preloadImages({"render/quarters.png", "render/quarters.png", "render/not-there.png", ""});
    EXPECT_EQ(cache->getTextureCount(), 0u) << "nothing is cached before it is asked for";
    Texture2D* texture = cache->addImage("render/quarters.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), plain.getWidth());
    EXPECT_EQ(texture->getPixelsHigh(), plain.getHeight());
    EXPECT_EQ(texture->pixels(), plain.pixels());
    EXPECT_EQ(cache->addImage("render/quarters.png"), texture);
    EXPECT_EQ(cache->addImage("render/not-there.png"), nullptr);
    // Preloading what is cached already does nothing; a cache going away with a decode on its way
    // waits for it.
    cache->preloadImages({"render/quarters.png"});
    EXPECT_EQ(cache->addImage("render/quarters.png"), texture);
    cache->removeAllTextures();
    cache->preloadImages({"render/quarters.png"});
    TextureCache::destroyInstance();
    EXPECT_NE(TextureCache::getInstance()->addImage("render/quarters.png"), nullptr);
}

// A file that is there but is no picture fails early without a word, then fails as a plain load
// does, with the reason in the log.
TEST_F(PreloadTest, APictureThatCannotBeDecodedEarlyIsReportedWhenAskedFor) {
    TextureCache* cache = TextureCache::getInstance();
    std::string plain, early;
    {
        LogCapture capture;
        EXPECT_EQ(cache->addImage("render/broken.png"), nullptr);
        plain = capture.text();
    }
    {
        LogCapture capture;
        cache->preloadImages({"render/broken.png"});
        EXPECT_EQ(capture.text(), "") << "the early decode says nothing";
        EXPECT_EQ(cache->addImage("render/broken.png"), nullptr);
        early = capture.text();
    }
    EXPECT_NE(plain.find("broken.png is not a picture"), std::string::npos) << plain;
    EXPECT_EQ(early, plain);
    EXPECT_EQ(cache->getTextureCount(), 0u);
}
