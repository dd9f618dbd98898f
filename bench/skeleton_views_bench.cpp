// What the characters' skeletal-animation views cost a frame, headless.
//
// First the benchmark level (bench/levels/largest.tmx: twelve rooms, eight characters of every kind,
// ladders and fire): its characters get their views as the play scene gives them, are activated and
// play what they play most (their runs, and two of them their climbs). Printed: the views' cost of a
// frame, their updates alone and a whole headless frame with them (updates, notifications; nothing
// is posed or drawn, since nobody sees it) against the same frame without them. The headless play field aims
// at 60,000 frames a second, 16.7 µs a frame, so the views must stay well under 10 µs of it.
//
// Then a stress figure: 50 views looping at once.

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "characters/RunningSprite.h"
#include "engine/base/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "frame/CommonConstant.h"
#include "level/MapParser.h"
#include "skeleton/SkeletonAnimation.h"

using namespace engine;

namespace {

constexpr float kStep = 1.0f / 60.0f;

double secondsOf(int frames, Director* director) {
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f)
        director->mainLoop(kStep);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int benchmarkLevel() {
    auto* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    Node* mapLayer = Node::create();
    scene->addChild(mapLayer, -1);
    director->mainLoop(kStep);

    MapParser* parser = MapParser::create(QUORRIDOR_BENCH_DIR "/levels/largest.tmx");
    if (!parser) {
        std::fprintf(stderr, "skeleton bench: cannot read bench/levels/largest.tmx\n");
        return 1;
    }
    std::vector<RunningSprite*> characters;
    for (ObjectSprite* object : parser->getListObjects(1)) {
        auto* character = dynamic_cast<RunningSprite*>(object);
        if (!character) continue;
        mapLayer->addChild(character);
        if (!character->initSkeleton()) {
            std::fprintf(stderr, "skeleton bench: no views for the %s\n",
                         character->getCharacterName().c_str());
            return 1;
        }
        character->activateCharacter();
        characters.push_back(character);
    }
    if (characters.size() < 8) {
        std::fprintf(stderr, "skeleton bench: the level has %zu characters, not 8\n", characters.size());
        return 1;
    }
    // Two of them on ladders, as in a busy moment of play.
    characters[1]->climbUp();
    characters[2]->climbUp();

    const int kFrames = 20000;
    secondsOf(600, director);  // warm up: every animation has started and looped
    std::vector<skeleton::SkeletonAnimation*> views;
    for (RunningSprite* c : characters)
        views.insert(views.end(), {c->getSideView(), c->getClimbView()});

    // The views' own work: each shown view's update (time, events, notifications).
    auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f)
        for (skeleton::SkeletonAnimation* v : views)
            if (v->isUpdateScheduled()) v->update(kStep);
    const double updates = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // Whole frames with the views, then without them (hidden and paused: nothing to time or draw).
    const double with = secondsOf(kFrames, director);
    for (skeleton::SkeletonAnimation* v : views) {
        v->setVisible(false);
        v->unscheduleUpdate();
    }
    const double without = secondsOf(kFrames, director);

    const double perFrame = 1e6 / kFrames;
    std::printf("skeleton views: benchmark level, %zu characters, %zu views (%d frames)\n", characters.size(),
                views.size(), kFrames);
    std::printf("skeleton views: updates %.2f us a frame\n", updates * perFrame);
    std::printf(
        "skeleton views: headless frame %.2f us with the views, %.2f us without: views %.2f us a frame\n",
        with * perFrame, without * perFrame, (with - without) * perFrame);
    std::printf("skeleton views: goal: well under 10 us a frame for the views of a frame\n");
    for (RunningSprite* c : characters)
        c->removeCharacter();
    return 0;
}

int stressViews() {
    auto* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->replaceScene(scene);
    const char* kinds[] = {"Someone", "Monster_1", "Monster_2", "Monster_3", "Neutral_1", "Neutral_2"};
    const int kViews = 50;
    for (int i = 0; i < kViews; ++i) {
        std::string base = std::string(kinds[i % 6]) + "_Side";
        auto* view = skeleton::SkeletonAnimation::createWithFile(base + ".json", base + ".atlas", 0.5f);
        view->setAnimation(0, i % 6 == 4 || i % 6 == 5 ? "walking" : "running", true);
        view->setPosition(float(20 + (i % 10) * 100), float(100 + (i / 10) * 120));
        scene->addChild(view);
    }
    secondsOf(10, director);
    const int kFrames = 3000;
    const double seconds = secondsOf(kFrames, director);
    std::printf("skeleton views: %d views looping, %d frames in %.3f s\n", kViews, kFrames, seconds);
    std::printf(
        "skeleton views: %.0f view updates per second, %.3f ms per frame (headless: timed, not posed)\n",
        kViews * kFrames / seconds, seconds * 1000.0 / kFrames);
    return 0;
}

}  // namespace

int main() {
    FileUtils::getInstance()->setResourceRoot(QUORRIDOR_RESOURCES_DIR);
    FileUtils::getInstance()->setSearchPaths({"animation", "iPad", "iPad/Characters", "iPad/Play"});
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Assets.plist");
    CommonConstant::applyUnitSize(CommonConstant::UNIT_SIZE_IPAD);
    int failed = benchmarkLevel();
    if (!failed) failed = stressViews();
    Director::getInstance()->reset();
    return failed;
}
