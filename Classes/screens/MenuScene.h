#pragma once
// A stand-in for the menu until its board of three rooms is built: an empty screen of the menu's
// class that plays the menu music and does what the menu does once per run (installs the default
// game settings and asks the platform for the saved progress, whose answer it hands to the progress
// code). Every way home leads here, so the flows around play can be used and tested already.

#include <string>

#include "screens/ScreenBaseLayer.h"

namespace engine {
class Scene;
}

class MenuScene : public ScreenBaseLayer {
public:
    static engine::Scene* createScene();
    static MenuScene* create();
    ~MenuScene() override;

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onReceivedGameData(const std::string& text) override;

    // Forgets that this run has installed the settings and asked for the progress (tests, restart).
    static void resetRunState();

protected:
    MenuScene() = default;
    const char* screenName() const override { return "MenuScene"; }

private:
    bool _firstEntryPending = true;
};
