#pragma once
// The screen after a won level: "LEVEL %i COMPLETED", "Home", "Next Level" (or, after the last
// level, "Rate Game" and a word of thanks) and "Share". Every few levels it asks for a rating, once
// its music has started. "Next Level" covers the screen with the loading curtain and leads through
// the loading screen into the next level.

#include <memory>

#include "screens/ScreenBaseLayer.h"

namespace engine {
class Label;
class Scene;
class Sprite;
}  // namespace engine

class ScreenButtons;

class LevelPassedScene : public ScreenBaseLayer {
public:
    static constexpr const char* STR_THANKS = "Thanks for playing. The next version is coming soon!";
    static constexpr const char* STR_RATING_QUESTION = "Have fun?\nPlease leave a rating!";
    static constexpr int TAG_LOADING_CURTAIN = 2;

    static engine::Scene* createScene(int level);
    static LevelPassedScene* create(int level);
    ~LevelPassedScene() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    void buttonRateGameClicked();
    void buttonNotAgreeRateGameClicked();
    void buttonShareClicked();

    // The rating question follows a first pass (or the replay of the level just below the highest
    // open one) of level 8, 13, 18, ... while the game has not been rated.
    static bool shouldAskForRating(int level, int currentLevel, bool isRated);

    int getLevel() const { return _level; }
    bool isLastLevel() const { return _isLastLevel; }
    engine::Sprite* getBackground() const { return _background; }
    engine::Label* getTitle() const { return _title; }
    engine::Label* getThanks() const { return _thanks; }  // null before the last level
    engine::Label* getHomeButton() const { return _home; }
    // "Next Level", or "Rate Game" on the last level.
    engine::Label* getNextButton() const { return _next; }
    engine::Label* getShareButton() const { return _share; }
    const ScreenButtons& getButtons() const { return *_buttons; }

protected:
    LevelPassedScene();
    bool initWithLevel(int level);
    const char* screenName() const override { return "LevelPassedScene"; }

private:
    void startLoading(int level);

    int _level = 0;
    bool _isLastLevel = false;
    bool _firstEntryPending = true;
    bool _firstEnterPending = true;
    engine::Sprite* _background = nullptr;
    engine::Label* _title = nullptr;
    engine::Label* _thanks = nullptr;
    engine::Label* _home = nullptr;
    engine::Label* _next = nullptr;
    engine::Label* _share = nullptr;
    std::unique_ptr<ScreenButtons> _buttons;
};
