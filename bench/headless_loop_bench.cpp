// Frames per second of the headless main loop with 1,000 nodes each running an action: the cost of
// the scheduler, the action manager and the autorelease pool per frame, first as headless runs play
// (nobody looks, so no node is visited), then with every frame drawn into the null backend's
// record (the node tree's visit and geometry), and the ratio of the two from the same run.

#include <chrono>
#include <cstdio>

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInterval.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

int main() {
    auto* director = Director::getInstance();
    director->setFrameSize(Size(1024, 768));
    director->setDesignResolutionSize(1024, 768);
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    const int kNodes = 1000;
    for (int i = 0; i < kNodes; ++i) {
        Node* node = LayerColor::create(Color4B(200, 100, 50, 255), 20, 20);
        node->setPosition(float(i % 40) * 25, float(i / 40) * 30);
        // A mix of the kinds of action the game runs: slides, eased curves, fades, spins.
        switch (i % 4) {
            case 0:
                node->runAction(RepeatForever::create(
                    Sequence::create(MoveBy::create(0.5f, Vec2(30, 0)), MoveBy::create(0.5f, Vec2(-30, 0)))));
                break;
            case 1:
                node->runAction(RepeatForever::create(
                    Sequence::create(EaseExponentialInOut::create(MoveBy::create(0.3f, Vec2(0, 20))),
                                     MoveBy::create(0.3f, Vec2(0, -20)))));
                break;
            case 2:
                node->runAction(RepeatForever::create(
                    Sequence::create(FadeTo::create(0.1f, 100), FadeTo::create(0.1f, 255))));
                break;
            default:
                node->runAction(RepeatForever::create(RotateBy::create(10.0f, 360.0f)));
                break;
        }
        scene->addChild(node);
    }
    director->mainLoop(1.0f / 60.0f);

    // Headless nothing is visited while nobody looks; with the null backend recording what is drawn
    // (as the tests that read draw geometry do) every node is visited and drawn as in the window.
    auto* backend = dynamic_cast<NullRenderBackend*>(director->getRenderer()->getBackend());
    const int kFrames = 3000;
    double secondsFor[2] = {0.0, 0.0};
    for (int looked = 0; looked < 2; ++looked) {
        if (backend) backend->setRecording(looked == 1);
        director->mainLoop(1.0f / 60.0f);
        auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < kFrames; ++f)
            director->mainLoop(1.0f / 60.0f);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        secondsFor[looked] = seconds;
        std::printf("headless loop, %s: %d nodes with an action each, %d frames in %.3f s\n",
                    looked ? "every frame drawn (recorded)" : "nothing drawn (nobody looks)", kNodes, kFrames,
                    seconds);
        std::printf("  %.0f frames per second (%.1f x real time at 60 Hz), %.3f ms per frame\n",
                    kFrames / seconds, kFrames / seconds / 60.0, seconds * 1000.0 / kFrames);
    }
    if (backend) backend->setRecording(false);
    std::printf("headless loop: a frame nobody looks at costs %.2f of one drawn\n",
                secondsFor[0] / secondsFor[1]);
    director->reset();
    return 0;
}
