// The menu and every screen around play at the four window sizes the game knows (the tablet 1024x768, the 3:2
// phone 960x640, the wide phone 1136x640, the high-resolution tablet 2048x1536), drawn through the GL
// renderer in a real window, read back, and put together in one contact sheet, "screens.png" in the
// test's folder: one column per window size in that order, one row per shot in the order of kShots.
// Each shot is also written on its own ("screen_<shot>_<w>x<h>.png") for a closer look.
//
// The loading screen itself lives for one frame and shows its text still clear, so the player never
// sees it; what he sees while a level loads is the level-end screen's curtain with "Loading ...",
// which is the shot "failed_loading".

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/FileUtils.h"
#include "engine/base/UserDefault.h"
#include "engine/render/Image.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/render/SdlWindow.h"
#include "engine/scene/Director.h"
#include "frame/CommonConstant.h"
#include "frame/CommonFunction.h"
#include "frame/GameBaseLayer.h"
#include "game/ScreenTestSupport.h"
#include "rooms/RoomSprite.h"
#include "screens/CreditScene.h"
#include "screens/InfoScene.h"
#include "screens/LevelFailedScene.h"
#include "screens/LevelPassedScene.h"
#include "screens/MenuScene.h"
#include "screens/PauseScene.h"
#include "screens/SceneFlow.h"
#include "screens/ScreenWidgets.h"
#include "screens/SettingScene.h"

namespace fs = std::filesystem;
using screentest::runBlink;
using screentest::runningLayer;
using screentest::runSeconds;
using screentest::tapButton;

namespace {

struct Shot {
    const char* name;
    // Brings the screen on; returns when the frame to show has been drawn.
    std::function<void()> show;
};

void run(engine::Scene* scene) {
    engine::Director::getInstance()->runWithScene(scene);
    runSeconds(1.0f);
}

void passed(int level, int currentLevel) {
    CommonConstant::currentLevel = currentLevel;
    run(LevelPassedScene::createScene(level));
}

void failed(bool fromBehind) {
    CommonConstant::isDeadBack = fromBehind;
    run(LevelFailedScene::createScene(12));
}

const Shot kShots[] = {
    // The menu at rest, and a little later with the hand dragging the left room's copy over the right
    // room, which lights up.
    {"menu", [] { run(MenuScene::createScene()); }},
    {"menu_hand",
     [] {
         run(MenuScene::createScene());
         runSeconds(1.6f);
     }},
    // The swap made: the rooms have changed places, the hero stands up, "Loading ....".
    {"menu_swap",
     [] {
         CommonConstant::currentLevel = 1;
         run(MenuScene::createScene());
         auto* menu = runningLayer<MenuScene>();
         const engine::Vec2 from = screentest::centreOf(menu->getMenuRooms().at(0));
         const engine::Vec2 to = screentest::centreOf(menu->getMenuRooms().at(1));
         screentest::touchDown(from);
         screentest::touchMove(to);
         screentest::touchUp(to);
         runSeconds(0.55f);
     }},
    {"passed", [] { passed(7, 20); }},
    {"passed_rating", [] { passed(8, 9); }},
    {"passed_last", [] { passed(135, 136); }},
    {"failed", [] { failed(false); }},
    {"failed_from_behind", [] { failed(true); }},
    {"failed_loading",
     [] {
         failed(false);
         auto* screen = runningLayer<LevelFailedScene>();
         tapButton(screen->getRetryButton());
         runBlink();
         // Up to the frame where the curtain is black, the one before the loading screen.
         for (int i = 0; i < 60; ++i) {
             engine::Node* curtain = screen->getChildByTag(LevelFailedScene::TAG_LOADING_CURTAIN);
             if (curtain && curtain->getOpacity() == 255) break;
             engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
         }
     }},
    {"pause", [] { run(PauseScene::createScene()); }},
    {"pause_home",
     [] {
         run(PauseScene::createScene());
         tapButton(runningLayer<PauseScene>()->getHomeButton());
         runSeconds(1.0f);
     }},
    {"setting", [] { run(SettingScene::createScene(SETTING_OPENER::MENU)); }},
    {"setting_reset",
     [] {
         run(SettingScene::createScene(SETTING_OPENER::MENU));
         tapButton(runningLayer<SettingScene>()->getResetButton());
         runSeconds(1.0f);
     }},
    {"info", [] { run(InfoScene::createScene()); }},
    {"credit", [] { run(CreditScene::createScene()); }},
};

struct Window {
    int w, h;
};
const Window kWindows[] = {{1024, 768}, {960, 640}, {1136, 640}, {2048, 1536}};
constexpr int kThumbWidth = 320;
constexpr int kGap = 8;

// `image` shrunk to `width` pixels wide, each pixel the mean of the pixels it covers.
std::vector<unsigned char> shrink(const engine::Image& image, int width, int& height) {
    const int w = image.getWidth(), h = image.getHeight();
    height = h * width / w;
    std::vector<unsigned char> out(size_t(width) * height * 4);
    const unsigned char* in = image.getData();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int x0 = x * w / width, x1 = std::max(x0 + 1, (x + 1) * w / width);
            const int y0 = y * h / height, y1 = std::max(y0 + 1, (y + 1) * h / height);
            unsigned long sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += in[(size_t(sy) * w + sx) * 4 + c];
            const unsigned long n = unsigned(x1 - x0) * unsigned(y1 - y0);
            for (int c = 0; c < 4; ++c)
                out[(size_t(y) * width + x) * 4 + c] = static_cast<unsigned char>(sum[c] / n);
        }
    }
    return out;
}

// The share of pixels darker than 16 in every channel.
float blackShare(const engine::Image& image) {
    const unsigned char* p = image.getData();
    size_t dark = 0;
    const size_t count = size_t(image.getWidth()) * image.getHeight();
    for (size_t i = 0; i < count; ++i)
        dark += p[i * 4] < 16 && p[i * 4 + 1] < 16 && p[i * 4 + 2] < 16;
    return float(dark) / float(count);
}

class ScreensPicture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        std::string pattern = (fs::temp_directory_path() / "quorridor-shots-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        dataDir = pattern;
        engine::FileUtils::getInstance()->setWritablePath(dataDir);
        engine::FileUtils::getInstance()->setResourceRoot(QUORRIDOR_RESOURCES_DIR);
        engine::AudioEngine::getInstance()->setBackend(std::make_unique<engine::SilentAudioBackend>());
    }
    void TearDown() override {
        auto* director = engine::Director::getInstance();
        director->reset();
        director->getRenderer()->setBackend(new engine::NullRenderBackend());
        director->setContentScaleFactor(1.0f);
        engine::AudioEngine::getInstance()->setBackend(nullptr);
        engine::UserDefault::destroyInstance();
        engine::FileUtils::getInstance()->setWritablePath("");
        CommonFunction::reset();
        GameBaseLayer::resetSharedState();
        CommonConstant::targetDeviceType = 0;
        CommonConstant::isIphone5 = false;
        CommonConstant::isDeadBack = false;
        CommonConstant::currentLevel = 0;
        SDL_Quit();
        fs::remove_all(dataDir);
    }
    std::string dataDir;
};

TEST_F(ScreensPicture, EveryScreenAtEveryWindowSizeOnOneSheet) {
    const int rows = int(std::size(kShots)), columns = int(std::size(kWindows));
    int cellHeight = 0;
    for (const Window& window : kWindows)
        cellHeight = std::max(cellHeight, window.h * kThumbWidth / window.w);
    const int sheetW = columns * (kThumbWidth + kGap) + kGap, sheetH = rows * (cellHeight + kGap) + kGap;
    std::vector<unsigned char> sheet(size_t(sheetW) * sheetH * 4, 0);
    for (size_t i = 0; i < sheet.size(); i += 4) {
        sheet[i] = sheet[i + 1] = sheet[i + 2] = 96;  // a grey that no screen uses as its edge
        sheet[i + 3] = 255;
    }

    for (int column = 0; column < columns; ++column) {
        const Window& window = kWindows[column];
        engine::SdlWindow sdlWindow;
        ASSERT_TRUE(sdlWindow.open({"screens", window.w, window.h})) << sdlWindow.error();
        engine::SdlRenderBackend* backend =
            sdlWindow.attachTo(engine::Director::getInstance()->getRenderer());
        for (int row = 0; row < rows; ++row) {
            const Shot& shot = kShots[row];
            const std::string size = std::to_string(window.w) + "x" + std::to_string(window.h);
            SCOPED_TRACE(std::string(shot.name) + " at " + size);
            auto* director = engine::Director::getInstance();
            director->reset();
            screentest::useWindow(float(window.w), float(window.h));
            CommonFunction::reset();
            GameBaseLayer::resetSharedState();
            engine::UserDefault::destroyInstance();
            std::error_code ignored;
            fs::remove(fs::path(dataDir) / engine::UserDefault::FILE_NAME, ignored);
            shot.show();

            engine::Image frame;
            ASSERT_TRUE(backend->readFrame(&frame));
            ASSERT_EQ(frame.getWidth(), window.w);
            EXPECT_TRUE(frame.saveToFile("screen_" + std::string(shot.name) + "_" + size + ".png"));
            const float black = blackShare(frame);
            if (std::string(shot.name) == "failed_loading") {
                EXPECT_GT(black, 0.9f) << "the curtain covers the screen";
                EXPECT_LT(black, 1.0f) << "with \"Loading ...\" on it";
            } else {
                EXPECT_LT(black, 0.5f) << "the screen's picture is drawn";
            }
            int thumbHeight = 0;
            const std::vector<unsigned char> thumb = shrink(frame, kThumbWidth, thumbHeight);
            const int left = kGap + column * (kThumbWidth + kGap), top = kGap + row * (cellHeight + kGap);
            for (int y = 0; y < thumbHeight; ++y)
                std::copy_n(&thumb[size_t(y) * kThumbWidth * 4], kThumbWidth * 4,
                            &sheet[(size_t(top + y) * sheetW + left) * 4]);
        }
        engine::Director::getInstance()->reset();
        sdlWindow.close();
    }
    engine::Image picture;
    ASSERT_TRUE(picture.initWithRawData(sheet.data(), sheetW, sheetH));
    EXPECT_TRUE(picture.saveToFile("screens.png"));
}

}  // namespace
