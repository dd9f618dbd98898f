// The six characters side by side, each in a pose of its own, scaled as the levels scale them on a
// tablet, with their collision boxes outlined; written to characters.png in the test's folder for
// review, and checked: every character is drawn inside and around its box.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/base/FileUtils.h"
#include "engine/render/DrawNode.h"
#include "engine/render/Image.h"
#include "engine/render/Label.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/render/SdlWindow.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "skeleton/SkeletonAnimation.h"

using namespace engine;

namespace {

TEST(CharactersPicture, SixCharactersWithTheirBoxes) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SdlWindow window;
    ASSERT_TRUE(window.open({"characters", 1024, 300})) << window.error();
    auto* director = Director::getInstance();
    director->reset();
    SdlRenderBackend* backend = window.attachTo(director->getRenderer());
    director->setFrameSize(Size(1024, 300));
    director->setDesignResolutionSize(1024, 300);
    director->setContentScaleFactor(1.0f);
    FileUtils::getInstance()->setResourceRoot(QUORRIDOR_RESOURCES_DIR);
    FileUtils::getInstance()->setSearchPaths({"animation", "fonts", "iPad", "iPad/Characters"});
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    scene->addChild(LayerColor::create(Color4B(235, 235, 230, 255)), -1);

    struct Kind {
        const char* skeleton;
        const char* box;
        float scale;
        const char* pose;
        float at;
        const char* title;
    };
    const Kind kinds[] = {
        {"Someone", "running_man.png", 0.218f, "running", 0.15f, "running man"},
        {"Monster_1", "Monster_1.png", 0.3f, "attack", 0.2f, "psycho"},
        {"Monster_2", "Monster_2.png", 0.2f, "running", 0.3f, "wolverine"},
        {"Monster_3", "Monster_3.png", 0.2f, "appear", 0.4f, "samurai"},
        {"Neutral_1", "Neutral_1.png", 0.25f, "walking", 0.25f, "neutral 1"},
        {"Neutral_2", "Neutral_2.png", 0.2f, "idle", 0.5f, "neutral 2"},
    };
    struct Placed {
        Rect box;
    };
    std::vector<Placed> placed;
    for (size_t i = 0; i < std::size(kinds); ++i) {
        const Kind& k = kinds[i];
        float x = 90.0f + float(i) * 170.0f;
        Image boxPicture;
        ASSERT_TRUE(boxPicture.initWithImageFile(k.box)) << k.box;
        Size box(float(boxPicture.getWidth()), float(boxPicture.getHeight()));
        std::string base = std::string(k.skeleton) + "_Side";
        auto* view = skeleton::SkeletonAnimation::createWithFile(base + ".json", base + ".atlas", k.scale);
        ASSERT_TRUE(view && view->isLoaded()) << base;
        view->setAnimation(0, k.pose, true);
        view->setPosition(x, 80);
        scene->addChild(view, 1);
        // Stop each one in its chosen moment of its pose.
        for (float t = 0; t < k.at; t += 1.0f / 60.0f)
            view->update(1.0f / 60.0f);
        view->unscheduleUpdate();
        DrawNode* outline = DrawNode::create(1.0f);
        Vec2 corners[4] = {{x - box.width / 2, 80},
                           {x + box.width / 2, 80},
                           {x + box.width / 2, 80 + box.height},
                           {x - box.width / 2, 80 + box.height}};
        for (int c = 0; c < 4; ++c)
            outline->drawSegment(corners[c], corners[(c + 1) % 4], 1.0f, Color4F(1, 0, 0, 1));
        scene->addChild(outline, 2);
        if (Label* title = Label::createWithSystemFont(k.title, "Arial", 16)) {
            title->setTextColor(Color4B(40, 40, 40, 255));
            title->setPosition(x, 40);
            scene->addChild(title, 2);
        }
        placed.push_back({Rect(x - box.width / 2, 80, box.width, box.height)});
    }
    director->mainLoop(1.0f / 60.0f);
    auto* frame = new Image();
    ASSERT_TRUE(backend->readFrame(frame));
    EXPECT_TRUE(frame->saveToFile("characters.png"));
    // Inside every box something of the character is drawn (not the background colour).
    for (const Placed& p : placed) {
        int drawn = 0;
        for (int y = int(300 - p.box.getMaxY()) + 2; y < int(300 - p.box.getMinY()) - 2; ++y)
            for (int x = int(p.box.getMinX()) + 2; x < int(p.box.getMaxX()) - 2; ++x) {
                unsigned int c = frame->getPixel(x, y);
                if ((c >> 24) < 200 || ((c >> 16) & 255) < 200) ++drawn;
            }
        EXPECT_GT(drawn, int(p.box.size.width * p.box.size.height * 0.2f)) << "a character fills its box";
    }
    frame->release();
    director->reset();
    window.close();
    SDL_Quit();
}

}  // namespace
