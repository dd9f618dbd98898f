// Updates per second of 50 skeleton views playing looping animations, headless: the cost the
// characters of a busy level add to every frame.

#include <chrono>
#include <cstdio>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "skeleton/SkeletonAnimation.h"

using namespace engine;

int main() {
    FileUtils::getInstance()->setResourceRoot(QUORRIDOR_RESOURCES_DIR);
    FileUtils::getInstance()->setSearchPaths({"animation"});
    auto* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    const char* kinds[] = {"Someone", "Monster_1", "Monster_2", "Monster_3", "Neutral_1", "Neutral_2"};
    const int kViews = 50;
    for (int i = 0; i < kViews; ++i) {
        std::string base = std::string(kinds[i % 6]) + "_Side";
        auto* view = skeleton::SkeletonAnimation::createWithFile(base + ".json", base + ".atlas", 0.5f);
        if (!view) {
            std::fprintf(stderr, "skeleton bench: cannot load %s\n", base.c_str());
            return 1;
        }
        view->setAnimation(0, i % 6 == 4 || i % 6 == 5 ? "walking" : "running", true);
        view->setPosition(float(20 + (i % 10) * 100), float(100 + (i / 10) * 120));
        scene->addChild(view);
    }
    for (int i = 0; i < 10; ++i)
        director->mainLoop(1.0f / 60.0f);
    const int kFrames = 3000;
    auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f)
        director->mainLoop(1.0f / 60.0f);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("skeleton views: %d views looping, %d frames in %.3f s\n", kViews, kFrames, seconds);
    std::printf("skeleton views: %.0f view updates per second, %.3f ms per frame (drawn headless)\n",
                kViews * kFrames / seconds, seconds * 1000.0 / kFrames);
    director->reset();
    return 0;
}
