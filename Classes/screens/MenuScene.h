#pragma once
// The game's first screen and the one every way home leads to: a tiny board of the game. Three square
// rooms stand side by side, the hero sits in the middle one, and the player starts by dragging one
// outer room onto the other ("Swap To Play"): the rooms swap, the hero stands up and runs off, a grey
// curtain falls and the highest open level replaces the menu (the level-passed screen of the last
// level once every level is passed). Until the first touch a hand keeps showing the swap. Three
// buttons open the settings, the credits and the platform's leaderboard.
//
// Once per run of the game (not once per menu) the first menu to come in installs the default game
// settings and asks the platform for the saved progress; the answer sets the highest open level.
//
// Touches. One finger at a time: a second finger is refused while the first is down, so no drag copy
// is ever left behind. The middle room and the hero cannot be picked up. A room cannot be picked up
// while the saved progress has not arrived yet (the level to open is not known). A room dropped on
// anything but the other outer room goes back. The hand's demonstration uses the same touch code
// but its release never swaps: only the player starts the game.

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Vector.h"
#include "engine/event/Event.h"
#include "screens/HandDemonstration.h"
#include "screens/ScreenBaseLayer.h"

namespace engine {
class EventListenerTouchOneByOne;
class Label;
class Node;
class Scene;
class Sprite;
class Touch;
class Event;
}  // namespace engine

namespace skeleton {
class SkeletonAnimation;
struct Event;
}  // namespace skeleton

class RoomSprite;

class MenuScene : public ScreenBaseLayer {
public:
    static constexpr const char* STR_SWAP_TO_PLAY = "Swap To Play";
    static constexpr const char* STR_LOADING = "Loading ....";
    static constexpr const char* HERO_SKELETON = "Someone_Side.json";
    static constexpr const char* HERO_ATLAS = "Someone_Side.atlas";
    static constexpr float HERO_SCALE = 0.218f;
    static constexpr int TAG_CURTAIN = 2;
    static constexpr int Z_ORDER_CURTAIN = 9;
    static constexpr int Z_ORDER_LABEL = 11;
    static constexpr int Z_ORDER_DRAG_COPY = 1;
    static constexpr int Z_ORDER_HAND = 2;
    static constexpr float BUTTON_FADE_SECONDS = 0.5f;
    static constexpr float SWAP_SECONDS = 0.5f;
    static constexpr float CURTAIN_SECONDS = 0.5f;
    static constexpr float CURTAIN_WAIT_SECONDS = 0.1f;
    static constexpr float HAND_MOVE_SECONDS = 3.0f;

    static engine::Scene* createScene();
    static MenuScene* create();
    ~MenuScene() override;

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onReceivedGameData(const std::string& text) override;

    // ---- touches (points in the menu's own space, which is the screen's) ---------------------------
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    void processTouchBegin(const engine::Vec2& point);
    void processTouchMove(const engine::Vec2& point);
    // Enter starts the game as the player's swap does: the left room goes onto the right one, through
    // the same swap, with the same waits (no key is heard while a finger is down, a button blinks or
    // the menu is leaving; the rooms wait for the saved progress). Every key is taken.
    bool onKeyPressed(engine::KeyCode key);
    // The first button, then the first outer room, whose box holds the point; null for none.
    engine::Node* getTouchNode(const engine::Vec2& point) const;
    // The held room goes back and its copy goes; a highlighted target goes back.
    void cancelSwapRoomAction();

    // ---- buttons -----------------------------------------------------------------------------------
    void buttonControlClicked(engine::Node* button);
    void buttonSettingClicked();
    void buttonCreditsClicked();
    void buttonLeaderBoardClicked();

    // ---- the hero ----------------------------------------------------------------------------------
    void animationStateEvent(skeleton::SkeletonAnimation* view, int trackIndex, int type,
                             const skeleton::Event* event, int loopCount);
    // Once he has stood up: he runs right by CommonConstant::scaleFactor points a frame.
    void update(float dt) override;
    // The sigh (when sound is on), and the next one 6 to 15 s later.
    void playSighSoundEffect();

    // ---- leaving -----------------------------------------------------------------------------------
    // The curtain is closed: the highest open level (once per menu).
    void gotoPlayScreen();
    void finishSwapRoom();

    // ---- the hand ----------------------------------------------------------------------------------
    // The hand's demonstration of the swap: the left room dragged over the right one, in a loop.
    void createTutorial();

    // "isFirstTime" in the store becomes false the first time a menu sees it true.
    void addGoogleAnalyticsOsVersion();

    // Forgets that this run has installed the settings and asked for the progress (tests, restart).
    static void resetRunState();

    // ---- what the front end asks: the rooms of the menu on screen (the replay's room verbs) --------
    // 3 while a menu is the running scene, -1 ("none") otherwise.
    static int getRoomCount();
    // The centre, in design points, of room `index` of the running menu, numbered 0 to 2 from left
    // to right; false without a running menu or for another index.
    static bool getRoomCentre(int index, engine::Vec2& centre);

    // ---- what the screen shows (tests, pictures) ---------------------------------------------------
    engine::Sprite* getSettingButton() const { return _settingButton; }
    engine::Sprite* getCreditsButton() const { return _creditsButton; }
    engine::Sprite* getLeaderBoardButton() const { return _leaderBoardButton; }
    // [left, right]: the rooms that move.
    const engine::Vector<RoomSprite*>& getMenuRooms() const { return _menuRooms; }
    RoomSprite* getMiddleRoom() const { return _middleRoom; }
    skeleton::SkeletonAnimation* getHero() const { return _heroSkeleton; }
    engine::Label* getSwapLabel() const { return _swapLabel; }
    engine::Sprite* getTutorialHand() const { return _tutorial.getHand(); }
    engine::Node* getPressedNode() const { return _pressedNode; }
    RoomSprite* getSelectedRoom() const { return _selectedRoom; }
    RoomSprite* getDragCopy() const { return _dragCopy; }
    RoomSprite* getSwapTargetRoom() const { return _swapTargetRoom; }
    bool isBusy() const { return _isBusy; }
    bool isLeaving() const { return _isLeaving; }
    engine::EventListenerTouchOneByOne* getTouchListener() const { return _touchListener; }

protected:
    MenuScene() = default;
    const char* screenName() const override { return "MenuScene"; }

private:
    void createGUI();
    void createTouchListener();
    void startSwap(RoomSprite* target);
    void startRunningOff();
    void releasePressedNode();
    void removeTutorial();
    bool isButton(const engine::Node* node) const;
    engine::Vec2 roomCentre(const RoomSprite* room) const;

    engine::Sprite* _settingButton = nullptr;
    engine::Sprite* _creditsButton = nullptr;
    engine::Sprite* _leaderBoardButton = nullptr;
    engine::Vector<engine::Sprite*> _touchableButtons;
    engine::Vector<RoomSprite*> _menuRooms;
    RoomSprite* _middleRoom = nullptr;
    skeleton::SkeletonAnimation* _heroSkeleton = nullptr;
    engine::Label* _swapLabel = nullptr;
    engine::EventListenerTouchOneByOne* _touchListener = nullptr;  // retained while registered
    engine::Node* _pressedNode = nullptr;
    RoomSprite* _selectedRoom = nullptr;
    RoomSprite* _dragCopy = nullptr;
    RoomSprite* _swapTargetRoom = nullptr;
    HandDemonstration _tutorial;
    bool _isBusy = false;
    bool _firstEntryPending = true;
    // A real finger is down (only one at a time).
    bool _isTouching = false;
    // The swap has started: the menu hears no more touches and goes to the game once.
    bool _isLeaving = false;
    bool _curtainStarted = false;
    bool _wentToPlay = false;
};
