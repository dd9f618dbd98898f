// Each character as the levels scale it (its scale parameter at tablet scale) is drawn about the size
// of the invisible picture that is its collision box: what the player sees meets and fights where
// the play field says it does.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../engine/EngineTestSupport.h"
#include "engine/render/Image.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "skeleton/SkeletonAnimation.h"

using namespace engine;

namespace {

// Draws each character's side view in its running or walking pose, takes the extent of the drawn
// vertices, and compares it with the height of the box picture and with the point where the view
// was placed. SetUp() points the file search at the game's resources, which lets the table name
// skeletons and pictures without folders. The characters share one recording backend, but each
// gets a scene of its own.
class CharacterSizeTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FileUtils::getInstance()->setResourceRoot(QUORRIDOR_RESOURCES_DIR);
        FileUtils::getInstance()->setSearchPaths({"animation", "iPad", "iPad/Characters"});
    }
};

TEST_F(CharacterSizeTest, DrawnCharactersMatchTheirCollisionBoxes) {
    struct Kind {
        const char* skeleton;
        const char* box;
        float scale;  // the levels' scale parameter
        const char* pose;
    };
    const Kind kinds[] = {
        {"Someone", "running_man.png", 0.218f, "running"}, {"Monster_1", "Monster_1.png", 0.3f, "running"},
        {"Monster_2", "Monster_2.png", 0.2f, "running"},   {"Monster_3", "Monster_3.png", 0.2f, "running"},
        {"Neutral_1", "Neutral_1.png", 0.25f, "walking"},  {"Neutral_2", "Neutral_2.png", 0.2f, "walking"},
    };
    auto* backend = static_cast<NullRenderBackend*>(Director::getInstance()->getRenderer()->getBackend());
    backend->setRecording(true);
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.skeleton);
        Scene* scene = Scene::create();
        // A new scene for each character keeps the one before it out of the extent measured below.
        Director::getInstance()->replaceScene(scene);
        std::string base = std::string(k.skeleton) + "_Side";
        auto* view = skeleton::SkeletonAnimation::createWithFile(base + ".json", base + ".atlas", k.scale);
        ASSERT_TRUE(view && view->isLoaded());
        view->setAnimation(0, k.pose, true);
        view->setPosition(500, 100);
        scene->addChild(view);
        runFrames(2);
        // The limits start reversed, so the first vertex replaces them all. With nothing drawn
        // minY stays at 1e9, above maxY, and the check after the loops ends the test.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const auto& record : backend->records()) {
            for (const auto& v : record.vertices) {
                minX = std::min(minX, v.vertices.x);
                maxX = std::max(maxX, v.vertices.x);
                minY = std::min(minY, v.vertices.y);
                maxY = std::max(maxY, v.vertices.y);
            }
        }
        ASSERT_LT(minY, maxY) << "the character is drawn";
        Image box;
        ASSERT_TRUE(box.initWithImageFile(k.box));
        float boxHeight = float(box.getHeight());  // tablet: pixels are points
        float drawnHeight = maxY - minY;
        // A ratio from 0.75 to 1.25 passes: for a box 80 high, 60 to 100 drawn.
        EXPECT_NEAR(drawnHeight / boxHeight, 1.0f, 0.25f)
            << "drawn " << drawnHeight << " points high, box " << boxHeight;
        EXPECT_NEAR(minY, 100.0f, boxHeight * 0.1f) << "its feet stand at the box's bottom edge";
        // The sideways tolerance is a share of the box's height too, not its width: a box 80 high
        // allows 28 either side of 500.
        EXPECT_NEAR((minX + maxX) / 2, 500.0f, boxHeight * 0.35f) << "centred on the box";
    }
}

}  // namespace
