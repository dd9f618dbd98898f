// A filmstrip per character: every animation its actions play, one row each, posed at every tenth
// of its length (eleven frames, from its start to its end), so that a person sees at a glance that
// running runs, climbing climbs and a death falls. Written to filmstrip_<rig>.png in the test's
// folder; the copies in tools/skeletons/filmstrips/ are these pictures. Checked: every frame draws
// the character, and every animation moves.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Label.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/render/SdlWindow.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "skeleton/SkeletonAnimation.h"
#include "skeleton/SkeletonData.h"

using namespace engine;

namespace {

// One line of a filmstrip. Both names are plain pointers to string literals, so a Row can be
// copied freely along with its Strip.
struct Row {
    const char* file;  // the rig, side or climbing view
    const char* animation;
};

struct Strip {
    // Names both the picture file and the test case, so it must be unique among the strips and
    // hold only letters, digits and underscores, as GoogleTest asks of parameter names.
    const char* name;
    float scale;
    std::vector<Row> rows;
};

// What the characters' actions play (the menu's own animations are not among them).
const std::vector<Strip>& strips() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid. A new entry here becomes a test case of its own without further changes.
    static const std::vector<Strip> all = {
        {"Someone",
         0.16f,
         {{"Someone_Side", "running"},
          {"Someone_Side", "running_axe"},
          {"Someone_Side", "stop"},
          {"Someone_Side", "lock"},
          {"Someone_Side", "stop_axe"},
          {"Someone_Side", "lock_axe"},
          {"Someone_Side", "fall"},
          {"Someone_Side", "fall_axe"},
          {"Someone_Side", "jump"},
          {"Someone_Side", "jump_axe"},
          {"Someone_Side", "attack"},
          {"Someone_Side", "death"},
          {"Someone_Side", "death_back"},
          {"Someone_Side", "death_axe"},
          {"Someone_Side", "death_back_axe"},
          {"Someone_Back", "climb"},
          {"Someone_Back", "climb_axe"},
          {"Someone_Back", "prepair_climb_axe"}}},
        {"Monster_1",
         0.145f,
         {{"Monster_1_Side", "running"},
          {"Monster_1_Side", "stop"},
          {"Monster_1_Side", "fall"},
          {"Monster_1_Side", "jump"},
          {"Monster_1_Side", "attack"},
          {"Monster_1_Side", "death"},
          {"Monster_1_Back", "climb"}}},
        {"Monster_2",
         0.16f,
         {{"Monster_2_Side", "running"},
          {"Monster_2_Side", "appear"},
          {"Monster_2_Side", "stop"},
          {"Monster_2_Side", "upstair"},
          {"Monster_2_Side", "fall"},
          {"Monster_2_Side", "jump"},
          {"Monster_2_Side", "attack"},
          {"Monster_2_Side", "death"},
          {"Monster_2_Side", "death_2"},
          {"Monster_2_Back", "climb_up"},
          {"Monster_2_Back", "climb_down"}}},
        {"Monster_3",
         0.145f,
         {{"Monster_3_Side", "running"},
          {"Monster_3_Side", "appear"},
          {"Monster_3_Side", "fall"},
          {"Monster_3_Side", "jump"},
          {"Monster_3_Side", "attack"},
          {"Monster_3_Side", "death"},
          {"Monster_3_Side", "death_2"},
          {"Monster_3_Side", "climb_up"}}},
        {"Neutral_1",
         0.16f,
         {{"Neutral_1_Side", "walking"},
          {"Neutral_1_Side", "idle"},
          {"Neutral_1_Side", "upstair"},
          {"Neutral_1_Side", "fall"},
          {"Neutral_1_Side", "jump"},
          {"Neutral_1_Side", "attack"},
          {"Neutral_1_Side", "death"},
          {"Neutral_1_Back", "prepair_climb"},
          {"Neutral_1_Back", "climb"}}},
        {"Neutral_2",
         0.16f,
         {{"Neutral_2_Side", "walking"},
          {"Neutral_2_Side", "idle"},
          {"Neutral_2_Side", "upstair"},
          {"Neutral_2_Side", "fall"},
          {"Neutral_2_Side", "jump"},
          {"Neutral_2_Side", "attack"},
          {"Neutral_2_Side", "death"},
          {"Neutral_2_Back", "prepair_climb"},
          {"Neutral_2_Back", "climb"}}},
    };
    return all;
}

constexpr int kFrames = 11;  // 0, 1/10, ..., 10/10 of the length
constexpr int kLabelWidth = 150;
// The check at the end of the test cuts the frame into cells with these same sizes, so a character
// must fit its cell: what spills over is counted for the neighbouring frame or row.
constexpr int kCellWidth = 90;
constexpr int kCellHeight = 86;
constexpr int kFoot = 10;  // the feet stand this far above the cell's bottom

class FilmstripTest : public ::testing::TestWithParam<Strip> {};

TEST_P(FilmstripTest, EveryAnimationItsActionsPlayMovesFrameByFrame) {
    const Strip& strip = GetParam();
    const int width = kLabelWidth + kFrames * kCellWidth;
    const int height = int(strip.rows.size()) * kCellHeight;
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SdlWindow window;
    ASSERT_TRUE(window.open({"filmstrip", width, height})) << window.error();
    auto* director = Director::getInstance();
    director->reset();
    SdlRenderBackend* backend = window.attachTo(director->getRenderer());
    director->setFrameSize(Size(float(width), float(height)));
    director->setDesignResolutionSize(float(width), float(height));
    director->setContentScaleFactor(1.0f);
    FileUtils::getInstance()->setResourceRoot(QUORRIDOR_RESOURCES_DIR);
    FileUtils::getInstance()->setSearchPaths({"animation", "fonts"});
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    scene->addChild(LayerColor::create(Color4B(235, 235, 230, 255)), -1);

    for (size_t r = 0; r < strip.rows.size(); ++r) {
        const Row& row = strip.rows[r];
        // Row 0 at the top; y grows upwards.
        const float bottom = float(height) - float(r + 1) * kCellHeight;
        if (r % 2 == 1) {
            auto* band = LayerColor::create(Color4B(222, 222, 215, 255), float(width), float(kCellHeight));
            band->setPosition(0, bottom);
            scene->addChild(band, 0);
        }
        if (Label* title = Label::createWithSystemFont(row.animation, "Arial", 15)) {
            title->setTextColor(Color4B(40, 40, 40, 255));
            title->setAnchorPoint(Vec2(0, 0.5f));
            title->setPosition(8, bottom + kCellHeight / 2.0f);
            scene->addChild(title, 2);
        }
        const std::string json = std::string(row.file) + ".json";
        const std::string atlas = std::string(row.file) + ".atlas";
        for (int f = 0; f < kFrames; ++f) {
            auto* view = skeleton::SkeletonAnimation::createWithFile(json, atlas, strip.scale);
            ASSERT_TRUE(view->isLoaded()) << row.file;
            const skeleton::Animation* animation = view->getSkeletonData()->findAnimation(row.animation);
            ASSERT_NE(animation, nullptr) << row.animation;
            ASSERT_NE(view->setAnimation(0, row.animation, false), nullptr);
            // Played up to that tenth: the last frame is the pose the animation ends in.
            view->update(animation->duration * float(f) / float(kFrames - 1));
            view->unscheduleUpdate();
            view->setPosition(kLabelWidth + (f + 0.5f) * kCellWidth, bottom + kFoot);
            scene->addChild(view, 1);
        }
    }
    director->mainLoop(1.0f / 60.0f);
    auto* frame = new Image();
    ASSERT_TRUE(backend->readFrame(frame));
    EXPECT_TRUE(frame->saveToFile(std::string("filmstrip_") + strip.name + ".png"));

    // Each cell: something of the character is drawn, and the frames of a row are not all alike.
    for (size_t r = 0; r < strip.rows.size(); ++r) {
        SCOPED_TRACE(strip.rows[r].animation);
        std::set<uint64_t> poses;
        for (int f = 0; f < kFrames; ++f) {
            uint64_t signature = 1469598103934665603ull;
            int drawn = 0;
            const int top = int(r) * kCellHeight;
            for (int y = top; y < top + kCellHeight; ++y) {
                for (int x = kLabelWidth + f * kCellWidth; x < kLabelWidth + (f + 1) * kCellWidth; ++x) {
                    const uint32_t c = frame->getPixel(x, y);
                    // The backgrounds are light in every channel; the character is not.
                    bool background = true;
                    for (int shift = 0; shift < 32; shift += 8)
                        background = background && ((c >> shift) & 255) >= 200;
                    if (background) continue;
                    ++drawn;
                    signature = (signature ^ (uint64_t(y - top) * 131 + uint64_t(x - f * kCellWidth))) *
                                1099511628211ull;
                }
            }
            EXPECT_GT(drawn, 150) << "frame " << f << " draws the character";
            poses.insert(signature);
        }
        EXPECT_GE(poses.size(), 3u) << "the animation moves";
    }
    frame->release();
    director->reset();
    window.close();
    SDL_Quit();
}

// Runs the test once per strip, with the strip's name in place of a bare index in the test's name.
INSTANTIATE_TEST_SUITE_P(Characters, FilmstripTest, ::testing::ValuesIn(strips()),
                         [](const ::testing::TestParamInfo<Strip>& p) { return std::string(p.param.name); });

}  // namespace
