#include "frame/AppDelegate.h"

#include <algorithm>

#include "engine/audio/AudioEngine.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "frame/CommonConstant.h"
#include "frame/GameUtils.h"
#include "frame/Random48.h"
#include "level/LevelInfo1.h"
#include "play/LevelDemonstration.h"
#include "play/PlayScene.h"
#include "screens/SceneFlow.h"
#include "services/BuildSettings.h"

using namespace engine;

const char* const AppDelegate::CORE_ATLAS = "Assets.plist";

AppDelegate::AppDelegate(std::function<Scene*()> firstScene) : _firstScene(std::move(firstScene)) {}

void AppDelegate::initGLContextAttrs() {
    GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    setGLContextAttrs(attrs);
}

DeviceClass AppDelegate::classify(const Size& frame) {
    const float aspect = frame.width / frame.height;
    if (aspect >= 1.49f && aspect <= 1.52f)
        return {2, false, Size(320.0f * aspect, 320.0f), 2.0f, "iPhonehd"};
    if (aspect > 1.52f) return {4, true, Size(320.0f * aspect, 320.0f), 2.0f, "iPhonehd"};
    if (frame.height > 768.0f)
        return {5, false, Size(1024, 768), std::min(1536.0f / 768.0f, 2048.0f / 1024.0f), "iPadhd"};
    return {3, false, Size(1024, 768), 1.0f, "iPad"};
}

std::vector<std::string> AppDelegate::searchPathsFor(const std::string& folder, bool testVersion) {
    std::vector<std::string> paths = {"sound", "fonts", "particles", "animation"};
    if (testVersion) paths.push_back("LevelConfig");
    paths.push_back(folder);
    for (const char* sub : {"Characters", "Menu", "Play", "BitmapFonts"})
        paths.push_back(folder + "/" + sub);
    return paths;
}

void AppDelegate::applicationWillOpenWindow() {
    const DeviceClass device = classify(Director::getInstance()->getFrameSize());
    FileUtils::getInstance()->setSearchPaths(searchPathsFor(device.folder, launchOptions().testVersion));
    // The shared atlas, and the menu's two full-screen pictures when the menu comes first.
    std::vector<std::string> pictures = {"Assets.png"};
    if (launchOptions().startLevel == 0)
        pictures.insert(pictures.end(), {"menu_background.png", "menu_light.png"});
    TextureCache::getInstance()->preloadImages(pictures);
}

bool AppDelegate::applicationDidFinishLaunching() {
    _launchFailure.clear();
    auto* director = Director::getInstance();
    if (director->getViewName().empty()) director->setViewName("Quorridor");
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60.0);

    // The developer switches come from the front end's command line; the shipped defaults are off.
    const LaunchOptions& options = launchOptions();
    CommonConstant::isTestVersion = options.testVersion;
    CommonConstant::isShowDebugInfo = options.showDebugInfo;
    if (!options.levelMapFile.empty()) LevelInfo1::setMapFile(options.levelMapFile);
    // One generator for the whole game, from --seed when given (repeatable runs), else the time.
    log("AppDelegate: random seed %llu", static_cast<unsigned long long>(Random48::seedForLaunch()));

    DeviceClass device = classify(director->getFrameSize());
    CommonConstant::targetDeviceType = device.targetDeviceType;
    CommonConstant::isIphone5 = device.isIphone5;
    director->setDesignResolutionSize(device.designSize.width, device.designSize.height,
                                      ResolutionPolicy::SHOW_ALL);
    director->setContentScaleFactor(device.contentScaleFactor);
    FileUtils::getInstance()->setSearchPaths(searchPathsFor(device.folder, CommonConstant::isTestVersion));

    // Without the core atlas no level could be won (every size would be wrong): the start stops here.
    std::string why;
    if (!SpriteFrameCache::getInstance()->addSpriteFramesWithFile(CORE_ATLAS, &why)) {
        _launchFailure = "the game cannot start without its core atlas " + std::string(CORE_ATLAS) +
                         " and its picture (in " + device.folder + "): " + why;
        logWarning("AppDelegate: %s", _launchFailure.c_str());
        return false;
    }
    // The progress key parts, the verify marker, the server and its salt are build settings.
    BuildSettings::load();

    UserDefault* store = UserDefault::getInstance();
    CommonConstant::isSoundOn = store->getBoolForKey("isSoundOn", true);
    CommonConstant::isMusicOn = store->getBoolForKey("isMusicOn", true);
    AudioEngine::getInstance()->preloadEffect("btn_click.mp3");

    CommonConstant::applyUnitSize(GameUtils::isIpad() ? CommonConstant::UNIT_SIZE_IPAD
                                                      : CommonConstant::UNIT_SIZE_IPHONE);
    log("CommonConstant::scaleFactor = %f", CommonConstant::scaleFactor);

    // Every way into a level (the loading screen, the screens' retry and next level) builds its play
    // scene here, unless the front end brought its own.
    if (!SceneFlow::hasPlaySceneFactory())
        SceneFlow::setPlaySceneFactory([](int level) { return PlayScene::createScene(level); });
    // The end of a level leads on to the passed or failed screen.
    PlayScene::setEndGameHook(&PlayScene::closeLevel);
    // "Show me" on the pause and failed screens plays a level's solution.
    LevelDemonstration::install();

    // A launch with nothing to show fails (a level asked for that has no record, say), rather than
    // running an empty window for ever.
    Scene* first = _firstScene ? _firstScene() : nullptr;
    if (!first) {
        log("AppDelegate: no first scene to run");
        return false;
    }
    director->runWithScene(first);
    return true;
}

// Going to the background only stops the main loop; the music goes on, by the game's choice.
void AppDelegate::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
}
