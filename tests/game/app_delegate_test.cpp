#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../engine/EngineTestSupport.h"
#include "GameConstantsTestSupport.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "frame/AppDelegate.h"
#include "frame/CommonConstant.h"
#include "frame/GameUtils.h"

using namespace engine;

namespace {

// The screen decides the class: phones by their aspect, whatever their size; tablets by height.
TEST(DeviceClassTest, FrameSizesGiveTheirClass) {
    struct Case {
        float w, h;
        int type;
        bool wide;
        float designW, designH, scale;
        const char* folder;
    };
    // Phone classes keep a design height of 320 and take the width from the aspect: 1490x1000
    // gives 320 * 1.49 = 476.8. The tablet classes stay at 1024x768 even for a square window.
    const Case cases[] = {
        {960, 640, 2, false, 480, 320, 2, "iPhonehd"},        // 3:2 phone
        {1136, 640, 4, true, 568.0f, 320, 2, "iPhonehd"},     // 16:9 wide phone
        {1920, 1080, 4, true, 568.889f, 320, 2, "iPhonehd"},  // 16:9 of any size
        {1280, 800, 4, true, 512, 320, 2, "iPhonehd"},        // a 16:10 tablet counts as a wide phone
        {1490, 1000, 2, false, 476.8f, 320, 2, "iPhonehd"},   // 1.49 is still 3:2
        {1024, 768, 3, false, 1024, 768, 1, "iPad"},          // height exactly 768: the tablet
        {2048, 1536, 5, false, 1024, 768, 2, "iPadhd"},       // high resolution
        {1000, 1000, 5, false, 1024, 768, 2, "iPadhd"},       // square, taller than 768
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.w)) + "x" + std::to_string(int(c.h)));
        DeviceClass d = AppDelegate::classify(Size(c.w, c.h));
        EXPECT_EQ(d.targetDeviceType, c.type);
        EXPECT_EQ(d.isIphone5, c.wide);
        EXPECT_NEAR(d.designSize.width, c.designW, 0.01f);
        EXPECT_FLOAT_EQ(d.designSize.height, c.designH);
        EXPECT_FLOAT_EQ(d.contentScaleFactor, c.scale);
        EXPECT_EQ(d.folder, c.folder);
    }
}

TEST(DeviceClassTest, PredicatesOfEveryClass) {
    struct Case {
        int type;
        bool ipad, iphone, sdIphone;
    };
    // Types 1, 2 and 4 are phones, 3 and 5 tablets, and 0 answers false to all three questions.
    for (const Case& c :
         {Case{0, false, false, false}, Case{1, false, true, true}, Case{2, false, true, false},
          Case{3, true, false, false}, Case{4, false, true, false}, Case{5, true, false, false}}) {
        CommonConstant::targetDeviceType = c.type;
        EXPECT_EQ(GameUtils::isIpad(), c.ipad) << c.type;
        EXPECT_EQ(GameUtils::isIphone(), c.iphone) << c.type;
        EXPECT_EQ(GameUtils::isSDIphone(), c.sdIphone) << c.type;
    }
    CommonConstant::targetDeviceType = 0;
}

TEST(DeviceClassTest, SearchPathsInLoadingOrder) {
    EXPECT_EQ(AppDelegate::searchPathsFor("iPad", false),
              (std::vector<std::string>{"sound", "fonts", "particles", "animation", "iPad", "iPad/Characters",
                                        "iPad/Menu", "iPad/Play", "iPad/BitmapFonts"}));
    // Index 4 comes right after the four shared folders, so LevelConfig pushes the device folder
    // to index 5.
    auto test = AppDelegate::searchPathsFor("iPhonehd", true);
    EXPECT_EQ(test[4], "LevelConfig") << "the developer build reads its level map first";
    EXPECT_EQ(test[5], "iPhonehd");
}

class LaunchTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A writable array, because mkdtemp replaces the X's in place.
        char pattern[] = "/tmp/quorridor-launch-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // The settings object is dropped before the path changes, so the next one is made with the
        // new folder.
        UserDefault::destroyInstance();
        FileUtils::getInstance()->setWritablePath(dir);
        FileUtils::getInstance()->setResourceRoot(QUORRIDOR_RESOURCES_DIR);
    }
    void TearDown() override {
        UserDefault::destroyInstance();
        FileUtils::getInstance()->setWritablePath("");
        std::system(("rm -rf '" + dir + "'").c_str());
        EngineTest::TearDown();
    }
    // The frame size has to be set before the handler runs, as the class is derived from it. The
    // delegate is gone when this returns, so tests check only what it left in the globals.
    void launch(float w, float h) {
        Director::getInstance()->setFrameSize(Size(w, h));
        AppDelegate app([] { return Scene::create(); });
        ASSERT_TRUE(app.applicationDidFinishLaunching());
    }
    std::string dir;
    // A launch sets the unit, the device class and the developer switches for the whole program.
    gametest::SavedGameConstants _saved;
};

TEST_F(LaunchTest, TabletsUseTheTabletUnitAndPhonesThePhoneUnit) {
    // Must exist before the launch to catch the line logged during it.
    LogCapture logs;
    launch(1024, 768);
    EXPECT_EQ(CommonConstant::UNIT_SIZE, Size(73, 73));
    EXPECT_EQ(CommonConstant::scaleFactor, 1.0f);
    EXPECT_FLOAT_EQ(CommonConstant::ABSOLUTION_RATIO.width, 73.0f / 30.0f);
    EXPECT_FLOAT_EQ(CommonConstant::ABSOLUTION_RATIO.height, 73.0f / 30.0f);
    EXPECT_TRUE(logs.contains("CommonConstant::scaleFactor = 1.000000"));
    EXPECT_NE(Director::getInstance()->getRunningScene(), nullptr);

    // A second launch in the same process has to replace the tablet values. The scale factor is
    // the unit over the tablet unit: 33 / 73 = 0.452.
    launch(1280, 800);
    EXPECT_EQ(CommonConstant::UNIT_SIZE, Size(33, 33));
    EXPECT_NEAR(CommonConstant::scaleFactor, 0.452f, 0.001f);
    EXPECT_EQ(Director::getInstance()->getContentScaleFactor(), 2.0f);
    EXPECT_TRUE(CommonConstant::isIphone5);
}

TEST_F(LaunchTest, AFirstLaunchHasMusicAndSoundOnAndLaterOnesKeepTheSwitches) {
    launch(960, 640);
    EXPECT_TRUE(CommonConstant::isSoundOn);
    EXPECT_TRUE(CommonConstant::isMusicOn);
    UserDefault::getInstance()->setBoolForKey("isMusicOn", false);
    // Makes the second launch read the switch from storage in the same folder, not from the object
    // in memory.
    UserDefault::destroyInstance();
    launch(960, 640);
    EXPECT_FALSE(CommonConstant::isMusicOn);
    EXPECT_TRUE(CommonConstant::isSoundOn);
}

// Play cannot do without the core atlas (its pictures give every object its size): missing or damaged,
// the launch stops with one line naming the file, and no scene is made.
TEST_F(LaunchTest, WithoutAWholeCoreAtlasTheLaunchStopsAndNamesTheFile) {
    namespace fs = std::filesystem;
    const fs::path shipped = fs::path(QUORRIDOR_RESOURCES_DIR) / "iPad";
    struct Case {
        const char* what;
        bool plist;               // the shipped Assets.plist is there
        const char* plistText;    // or this text in its place (when not null)
        bool picture;             // the shipped Assets.png is there
        const char* pictureText;  // or this text in its place (when not null)
        const char* says;
    };
    const Case cases[] = {
        {"no atlas", false, nullptr, false, nullptr, "atlas \"Assets.plist\" not found"},
        {"a plist that is not XML", false, "<plist><dict>", true, nullptr, "Assets.plist is not XML"},
        {"no picture", true, nullptr, false, nullptr, "texture \"Assets.png\" cannot be loaded"},
        {"a damaged picture", true, nullptr, false, "\x89PNG but cut short",
         "texture \"Assets.png\" cannot be loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path root = fs::path(dir) / "resources" / c.what;
        fs::create_directories(root / "iPad");
        if (c.plist) fs::copy_file(shipped / "Assets.plist", root / "iPad" / "Assets.plist");
        if (c.plistText) std::ofstream(root / "iPad" / "Assets.plist") << c.plistText;
        if (c.picture) fs::copy_file(shipped / "Assets.png", root / "iPad" / "Assets.png");
        if (c.pictureText) std::ofstream(root / "iPad" / "Assets.png") << c.pictureText;
        FileUtils::getInstance()->setResourceRoot(root.string());
        Director::getInstance()->setFrameSize(Size(1024, 768));
        bool made = false;
        AppDelegate app([&made] {
            made = true;
            return Scene::create();
        });
        LogCapture logs;
        EXPECT_FALSE(app.applicationDidFinishLaunching());
        EXPECT_FALSE(made) << "no scene without the atlas";
        EXPECT_NE(app.getLaunchFailure().find("the game cannot start without its core atlas Assets.plist"),
                  std::string::npos)
            << app.getLaunchFailure();
        EXPECT_NE(app.getLaunchFailure().find(c.says), std::string::npos) << app.getLaunchFailure();
        EXPECT_EQ(logs.count("AppDelegate: the game cannot start"), 1);
    }
    // With the shipped files the same launch starts.
    FileUtils::getInstance()->setResourceRoot(QUORRIDOR_RESOURCES_DIR);
    launch(1024, 768);
}

}  // namespace
