#pragma once
// The first scene until the game's menu exists: a few coloured squares that move, and a square that
// follows the finger, exercising nodes, scheduling and touches in the window and headless.

#include "engine/scene/Scene.h"

namespace desktop {

class SmokeScene : public engine::Layer {
public:
    static engine::Scene* createScene();
    static SmokeScene* create();
    bool init() override;
    int touchesSeen() const { return _touches; }

private:
    engine::Node* _follower = nullptr;
    engine::Node* _spinner = nullptr;
    int _touches = 0;
};

}  // namespace desktop
