#pragma once
// A scene that writes its lifecycle hooks into probeHooks() as "name:hook", for the tests of scene
// changes; each test clears the list first.

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"

namespace enginetest {

inline std::vector<std::string>& probeHooks() {
    static std::vector<std::string> hooks;
    return hooks;
}

class ProbeScene : public engine::Scene {
public:
    static ProbeScene* create(const std::string& name) {
        auto* s = new ProbeScene();
        s->_label = name;
        s->init();
        s->autorelease();
        return s;
    }
    void onEnter() override {
        Scene::onEnter();
        probeHooks().push_back(_label + ":enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        probeHooks().push_back(_label + ":entered");
        if (onEntered) onEntered();
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        probeHooks().push_back(_label + ":exitStart");
    }
    void onExit() override {
        Scene::onExit();
        probeHooks().push_back(_label + ":exit");
    }
    void cleanup() override {
        Scene::cleanup();
        probeHooks().push_back(_label + ":cleanup");
    }
    ~ProbeScene() override { probeHooks().push_back(_label + ":destroyed"); }
    // Run once the scene's entry transition has finished, when set.
    std::function<void()> onEntered;

private:
    std::string _label;
};

}  // namespace enginetest
