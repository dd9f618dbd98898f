#pragma once
// The neutral screen between a finished level and the next play scene: "Loading ..." fading in, and
// at the end of its entry the play scene of its level in its place (a frame later, so the play scene
// is built while this screen is up). Every effect and the music stop first, so a level never starts
// with a sound of the screen before. A level the game cannot open leads to the menu, logged, instead
// of leaving the player on this screen for good.

#include "engine/scene/Scene.h"

namespace engine {
class Label;
}

class LoadingScene : public engine::Layer {
public:
    static constexpr float LABEL_FADE_SECONDS = 0.5f;

    static engine::Scene* createScene(int level);
    static LoadingScene* create(int level);
    ~LoadingScene() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    int getLevel() const { return _level; }
    engine::Label* getLabel() const { return _label; }

protected:
    LoadingScene() = default;
    bool initWithLevel(int level);

private:
    int _level = 0;
    bool _firstEntryPending = true;
    engine::Label* _label = nullptr;
};
