#include "screens/MenuScene.h"

#include <json/json.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "frame/CommonConstant.h"
#include "frame/GameUtils.h"
#include "frame/NativeHelper.h"
#include "level/LevelData.h"
#include "level/RoomInfo.h"
#include "rooms/RoomSprite.h"
#include "screens/CreditScene.h"
#include "screens/GraySprite.h"
#include "screens/SceneFlow.h"
#include "screens/ScreenWidgets.h"
#include "screens/SettingScene.h"
#include "services/GameProgress.h"
#include "services/GameSettings.h"
#include "services/SoundService.h"
#include "skeleton/SkeletonAnimation.h"

namespace {
// Once per run of the game, not once per menu.
bool runStateDone = false;

constexpr float kButtonSideMargin = 20.0f;
constexpr float kRoomsRaise = 20.0f;
constexpr float kHeroInRoom = 0.2f;  // units from the middle room's left edge
const engine::Color3B kPressedButton(166, 166, 166);
constexpr uint8_t kDragCopyOpacity = 180;
constexpr uint8_t kBlinkOpacity = 100;
constexpr float kBlinkHalf = 0.1f;
constexpr float kSwapWaitSeconds = 3.0f;
constexpr float kFirstSighSeconds = 3.0f;
constexpr int kSighBaseSeconds = 6;
constexpr int kSighExtraSeconds = 10;  // 0 to 9 more
constexpr int kLoopsBeforeMaybeRest = 3;
constexpr int kLoopsBeforeRest = 4;
constexpr int kRestOdds = 49;  // 0..99 at most this: even odds
constexpr float kHandWaitSeconds = 0.5f;
constexpr float kHandRestartSeconds = 1.0f;
constexpr int kTagSigh = 31;

// The hero's animation notifications, as the skeleton gives them.
constexpr int kEventStart = 0;
constexpr int kEventComplete = 2;
}  // namespace

engine::Scene* MenuScene::createScene() {
    return ScreenWidgets::sceneWith(create());
}

// Out of line: the layer's destructor needs the room type, which the header only names.
MenuScene* MenuScene::create() {
    return engine::initOrDelete(new MenuScene(), &MenuScene::init);
}

MenuScene::~MenuScene() {
    CommonConstant::leaveSceneLayer(this);
    if (_touchListener) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(_touchListener);
        _touchListener->release();
    }
    if (_dragCopy) _dragCopy->release();
}

bool MenuScene::init() {
    if (!ScreenBaseLayer::init()) return false;
    _isBusy = false;
    _firstEntryPending = true;
    createGUI();
    createTouchListener();
    // Comes after createGUI, because the hand is placed on the rooms built there and is left out
    // when they are missing.
    createTutorial();
    addGoogleAnalyticsOsVersion();
    return true;
}

void MenuScene::createGUI() {
    const engine::Size size = ScreenWidgets::visibleSize();
    const engine::Vec2 origin = ScreenWidgets::visibleOrigin();
    const engine::Vec2 centre = ScreenWidgets::visibleCentre();

    // The two full-screen pictures decode side by side while the rooms and the hero are built.
    engine::TextureCache::getInstance()->preloadImages({"menu_background.png", "menu_light.png"});

    _settingButton = ScreenWidgets::createPicture("button_setting.png");
    _creditsButton = ScreenWidgets::createPicture("button_credits.png");
    _leaderBoardButton = ScreenWidgets::createPicture("button_leaderBoard.png");
    const engine::Size button = _settingButton->getBoundingBox().size;
    _settingButton->setPosition(origin.x + kButtonSideMargin + button.width / 2.0f, button.height);
    _creditsButton->setPosition(centre.x, button.height);
    _leaderBoardButton->setPosition(origin.x + size.width - kButtonSideMargin - button.width / 2.0f,
                                    button.height);
    for (engine::Sprite* sprite : {_settingButton, _creditsButton, _leaderBoardButton}) {
        addChild(sprite, 0);
        _touchableButtons.pushBack(sprite);
    }

    // Rooms of the menu have no play field around them: they draw, highlight and slide, nothing more.
    RoomSprite* left = RoomSprite::create(RoomInfo::create(ROOM_TYPE::SQUARE_1, ROOM_COLOR::YELLOW, 0, 0));
    _middleRoom = RoomSprite::create(RoomInfo::create(ROOM_TYPE::SQUARE_7, ROOM_COLOR::BLUE, 0, 0));
    RoomSprite* right = RoomSprite::create(RoomInfo::create(ROOM_TYPE::SQUARE_2, ROOM_COLOR::RED, 0, 0));
    if (left && _middleRoom && right) {
        const engine::Size room = left->getBoundingBox().size;
        const engine::Vec2 middle(centre.x - room.width / 2.0f, centre.y - room.height / 2.0f + kRoomsRaise);
        _middleRoom->setPosition(middle);
        left->setPosition(middle - engine::Vec2(room.width, 0.0f));
        right->setPosition(middle + engine::Vec2(_middleRoom->getBoundingBox().size.width, 0.0f));
        for (RoomSprite* r : {left, _middleRoom, right})
            addChild(r, 0);
        _menuRooms.pushBack(left);
        _menuRooms.pushBack(right);
    } else {
        engine::logWarning("MenuScene::createGUI: the menu's rooms cannot be built");
        _middleRoom = nullptr;
    }

    _heroSkeleton = skeleton::SkeletonAnimation::createWithFile(HERO_SKELETON, HERO_ATLAS,
                                                                HERO_SCALE * CommonConstant::scaleFactor);
    _heroSkeleton->setAnimationListener(
        [this](skeleton::SkeletonAnimation* view, int track, int type, const skeleton::Event* event,
               int loops) { animationStateEvent(view, track, type, event, loops); });
    _heroSkeleton->setAnimation(0, "menu_start", false);
    _heroSkeleton->setAnchorPoint(engine::Vec2::ZERO);
    _heroSkeleton->setPosition(kHeroInRoom * CommonConstant::UNIT_SIZE.width, 0.0f);
    _heroSkeleton->setScaleX(-1.0f);
    if (_middleRoom) {
        _middleRoom->addChild(_heroSkeleton);
    } else {
        _heroSkeleton->setPosition(centre);
        addChild(_heroSkeleton);
    }

    _swapLabel = ScreenWidgets::createLabel(ScreenWidgets::FONT_TEXT, STR_SWAP_TO_PLAY);
    const float roomsY = _middleRoom ? _middleRoom->getPositionY() : centre.y;
    _swapLabel->setPosition(centre.x, roomsY - _swapLabel->getBoundingBox().size.height);
    addChild(_swapLabel, Z_ORDER_LABEL);

    engine::Sprite* background = ScreenWidgets::createPicture("menu_background.png");
    background->setPosition(centre);
    addChild(background, -1);
    engine::Sprite* light = ScreenWidgets::createPicture("menu_light.png");
    light->setPosition(centre);
    addChild(light, 1);
}

void MenuScene::createTouchListener() {
    _touchListener = engine::EventListenerTouchOneByOne::create();
    _touchListener->retain();
    _touchListener->setSwallowTouches(true);
    _touchListener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    _touchListener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    _touchListener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    _touchListener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        _touchListener, this);
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](engine::KeyCode key, engine::Event*) { return onKeyPressed(key); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

bool MenuScene::onKeyPressed(engine::KeyCode key) {
    if (key != engine::KeyCode::ENTER) return true;
    if (_isBusy || _isLeaving || _isTouching || !_touchListener->isEnabled() || _menuRooms.size() < 2)
        return true;
    if (CommonConstant::currentLevel < 1) {
        engine::log("MenuScene::onKeyPressed: the saved progress has not arrived; the rooms wait");
        return true;
    }
    engine::log("MenuScene: the enter key swaps the outer rooms");
    removeTutorial();
    cancelSwapRoomAction();
    _selectedRoom = _menuRooms.at(0);
    startSwap(_menuRooms.at(1));
    cancelSwapRoomAction();
    return true;
}

// Lets the next menu to finish its entry check the settings and request the saved level again.
void MenuScene::resetRunState() {
    runStateDone = false;
}

namespace {
// Looks only at the direct children of the running scene, so the answer is null while a pushed
// screen is on top.
MenuScene* runningMenu() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* menu = dynamic_cast<MenuScene*>(child)) return menu;
    return nullptr;
}
}  // namespace

// The count is 3 or nothing: -1 stands for no running menu as well as for a menu without rooms.
int MenuScene::getRoomCount() {
    MenuScene* menu = runningMenu();
    return menu && menu->_middleRoom ? 3 : -1;
}

bool MenuScene::getRoomCentre(int index, engine::Vec2& centre) {
    MenuScene* menu = runningMenu();
    if (!menu || !menu->_middleRoom || index < 0 || index > 2) return false;
    std::vector<RoomSprite*> rooms = {menu->_menuRooms.at(0), menu->_middleRoom, menu->_menuRooms.at(1)};
    // Indices go by where the rooms stand now, from left to right. After a swap the room stored as
    // right is leftmost and answers to index 0. The result is in world coordinates, and on false
    // the caller's centre is left as it was.
    std::sort(rooms.begin(), rooms.end(),
              [](const RoomSprite* a, const RoomSprite* b) { return a->getPositionX() < b->getPositionX(); });
    centre = menu->convertToWorldSpace(menu->roomCentre(rooms[size_t(index)]));
    return true;
}

// ---- entry ----------------------------------------------------------------------------------------

void MenuScene::onEnter() {
    ScreenBaseLayer::onEnter();
    CommonConstant::enterSceneLayer(this);
}

void MenuScene::onEnterTransitionDidFinish() {
    if (_firstEntryPending) {
        _firstEntryPending = false;
        // Has to come before the music starts, or it would stop that too.
        ScreenWidgets::stopAllSounds();
        SoundService::playMusic(CommonConstant::SOUND_MENU_BACKGROUND);
        engine::Action* sigh = runAction(
            GameUtils::gSequenceAction(engine::DelayTime::create(kFirstSighSeconds),
                                       engine::CallFunc::create([this] { playSighSoundEffect(); })));
        sigh->setTag(kTagSigh);
        if (!runStateDone) {
            runStateDone = true;
            // Settings the platform sent while the menu was coming in wait in the queue until the base
            // layer delivers them below; the defaults are only there for a platform that sends none,
            // and a remote answer replaces them.
            if (!gameSettings) {
                Json::Value empty;
                auto* settings = new GameSettings();
                settings->Deserialize(empty);
                setGameSettings(settings);
            }
            // The answer arrives later in onReceivedGameData. Until currentLevel is at least 1,
            // onTouchBegan refuses to drag a room.
            NativeHelper::requestGetGameData(CommonConstant::STR_KEY_CURRENT_LEVEL);
        }
    } else {
        // The menu is back from a pushed screen. onTouchEnded set the busy flag when the button
        // was clicked, and without this line no touch would be taken again.
        _isBusy = false;
    }
    ScreenBaseLayer::onEnterTransitionDidFinish();
}

void MenuScene::onExitTransitionDidStart() {
    // A screen pushed over the menu while a finger is down: the finger's end would never reach the
    // menu, so the drag ends here as a cancel.
    cancelSwapRoomAction();
    // Needed for a pressed button, which cancelSwapRoomAction does not touch; a pressed room has
    // been dealt with by then and _pressedNode is already null.
    releasePressedNode();
    _isTouching = false;
    ScreenBaseLayer::onExitTransitionDidStart();
}

void MenuScene::onReceivedGameData(const std::string& text) {
    engine::log("settingValue : %s", text.c_str());
    GameProgress::onReceivedGameData(text);
    engine::log("%i", CommonConstant::currentLevel);
}

// Keeps a first-run mark in the store. A missing key reads as true, so the first run passes the
// check, writes false and flushes it; later runs return at once.
void MenuScene::addGoogleAnalyticsOsVersion() {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    if (!store->getBoolForKey(CommonConstant::STR_IS_FIRST_TIME, true)) return;
    store->setBoolForKey(CommonConstant::STR_IS_FIRST_TIME, false);
    store->flush();
}

// ---- touches --------------------------------------------------------------------------------------

bool MenuScene::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (_isBusy || _isLeaving || _isTouching) return false;
    removeTutorial();
    _isTouching = true;
    processTouchBegin(convertToNodeSpace(touch->getLocation()));
    // The level to open is not known before the saved progress has arrived: the rooms wait for it.
    if (_selectedRoom && CommonConstant::currentLevel < 1) {
        engine::log("MenuScene::onTouchBegan: the saved progress has not arrived; the rooms wait");
        cancelSwapRoomAction();
        _pressedNode = nullptr;
    }
    return true;
}

void MenuScene::onTouchMoved(engine::Touch* touch, engine::Event*) {
    processTouchMove(convertToNodeSpace(touch->getLocation()));
}

void MenuScene::onTouchEnded(engine::Touch* touch, engine::Event*) {
    _isTouching = false;
    // Nothing is pressed if the touch began on empty ground, slid off its button or was refused
    // for want of the saved level.
    if (!_pressedNode) return;
    const engine::Vec2 point = convertToNodeSpace(touch->getLocation());
    engine::Node* under = getTouchNode(point);
    if (isButton(_pressedNode)) {
        engine::Node* button = _pressedNode;
        if (under != button) {
            releasePressedNode();
            return;
        }
        // Setting and credits push a screen, and the return from it clears the flag. The leader
        // board brings no such return, so its click must leave the flag false. During the blink, 2
        // x (0.1 + 0.1) = 0.4 seconds, the disabled listener keeps further touches out.
        _isBusy = button != _leaderBoardButton;
        _touchListener->setEnabled(false);
        engine::FiniteTimeAction* blink = engine::Sequence::create(
            engine::FadeTo::create(kBlinkHalf, kBlinkOpacity), engine::FadeTo::create(kBlinkHalf, 255));
        button->runAction(GameUtils::gSequenceAction(
            engine::Repeat::create(blink, 2),
            engine::CallFunc::create([this, button] { buttonControlClicked(button); })));
        button->setColor(engine::Color3B::WHITE);
        _pressedNode = nullptr;
        ScreenWidgets::playClick();
        return;
    }
    RoomSprite* target = dynamic_cast<RoomSprite*>(under);
    // The target is taken from the release point, not from the highlighted room. startSwap reads
    // _selectedRoom, so it must run before cancelSwapRoomAction clears it; the cancel resets the
    // looks and drops the copy but leaves the moves running.
    if (_selectedRoom && target && target != _selectedRoom) startSwap(target);
    cancelSwapRoomAction();
    _pressedNode = nullptr;
}

void MenuScene::onTouchCancelled(engine::Touch*, engine::Event*) {
    _isTouching = false;
    cancelSwapRoomAction();
    releasePressedNode();
}

// Undoes the pressed look, which is a room state for rooms and a tint for buttons, and forgets the
// node. Does nothing when no node is pressed.
void MenuScene::releasePressedNode() {
    if (!_pressedNode) return;
    if (RoomSprite* room = dynamic_cast<RoomSprite*>(_pressedNode)) {
        room->setRoomState(ROOM_STATE::NORMAL);
    } else {
        _pressedNode->setColor(engine::Color3B::WHITE);
    }
    _pressedNode = nullptr;
}

bool MenuScene::isButton(const engine::Node* node) const {
    for (engine::Sprite* button : _touchableButtons)
        if (button == node) return true;
    return false;
}

// Points are in the layer's own coordinates, as the bounding boxes of its children are, so callers
// convert touch locations first. Buttons win over rooms where both contain the point.
engine::Node* MenuScene::getTouchNode(const engine::Vec2& point) const {
    for (engine::Sprite* button : _touchableButtons)
        if (button->getBoundingBox().containsPoint(point)) return button;
    for (RoomSprite* room : _menuRooms)
        if (room->getBoundingBox().containsPoint(point)) return room;
    return nullptr;
}

engine::Vec2 MenuScene::roomCentre(const RoomSprite* room) const {
    const engine::Rect box = room->getBoundingBox();
    return engine::Vec2(box.getMidX(), box.getMidY());
}

void MenuScene::processTouchBegin(const engine::Vec2& point) {
    releasePressedNode();
    _pressedNode = getTouchNode(point);
    if (!_pressedNode) return;
    RoomSprite* room = dynamic_cast<RoomSprite*>(_pressedNode);
    if (!room) {
        _pressedNode->setColor(kPressedButton);
        return;
    }
    cancelSwapRoomAction();
    _selectedRoom = room;
    room->setRoomState(ROOM_STATE::GRAY);
    _dragCopy = room->getCloneRoom();
    // Without a copy the room stays selected and can still be swapped; there is just nothing
    // following the finger.
    if (!_dragCopy) return;
    _dragCopy->retain();
    _dragCopy->setRoomState(ROOM_STATE::GREEN);
    _dragCopy->setOpacity(kDragCopyOpacity);
    const engine::Size size = _dragCopy->getBoundingBox().size;
    // Puts the copy's middle under the finger: for a 200 x 200 copy and a touch at (300, 400) its
    // lower left corner goes to (200, 300).
    _dragCopy->setPosition(point - engine::Vec2(size.width / 2.0f, size.height / 2.0f));
    addChild(_dragCopy, Z_ORDER_DRAG_COPY);
}

void MenuScene::processTouchMove(const engine::Vec2& point) {
    if (!_pressedNode) return;
    engine::Node* under = getTouchNode(point);
    if (isButton(_pressedNode)) {
        // Sliding off a button gives the press up for good. Sliding back does not press it again,
        // since _pressedNode is null by then.
        if (under != _pressedNode) releasePressedNode();
        return;
    }
    if (!_selectedRoom) return;
    if (_dragCopy) {
        const engine::Size size = _dragCopy->getBoundingBox().size;
        _dragCopy->setPosition(point - engine::Vec2(size.width / 2.0f, size.height / 2.0f));
    }
    RoomSprite* room = dynamic_cast<RoomSprite*>(under);
    if (room && room != _selectedRoom) {
        // Still over the same target, so its state need not be set again. Entering a target turns
        // it orange; leaving it for empty ground or for the dragged room's own place takes the
        // highlight off below.
        if (room == _swapTargetRoom) return;
        if (_swapTargetRoom) _swapTargetRoom->setRoomState(ROOM_STATE::NORMAL);
        _swapTargetRoom = room;
        room->setRoomState(ROOM_STATE::ORANGE);
        return;
    }
    if (_swapTargetRoom) {
        _swapTargetRoom->setRoomState(ROOM_STATE::NORMAL);
        _swapTargetRoom = nullptr;
    }
}

// Ends a drag without swapping and brings the rooms back to their normal look. Each part checks
// its own pointer, so a second call, or one without a drag, changes nothing. Pressed buttons are
// left to releasePressedNode.
void MenuScene::cancelSwapRoomAction() {
    if (_selectedRoom) {
        _selectedRoom->setRoomState(ROOM_STATE::NORMAL);
        if (_pressedNode == _selectedRoom) _pressedNode = nullptr;
        _selectedRoom = nullptr;
    }
    if (_dragCopy) {
        _dragCopy->removeFromParent();
        // The parent let go of the copy one line up; this gives back the reference taken in
        // processTouchBegin.
        _dragCopy->release();
        _dragCopy = nullptr;
    }
    if (_swapTargetRoom) {
        _swapTargetRoom->setRoomState(ROOM_STATE::NORMAL);
        _swapTargetRoom = nullptr;
    }
}

// ---- buttons --------------------------------------------------------------------------------------

void MenuScene::buttonControlClicked(engine::Node* button) {
    // Ends the block set in onTouchEnded for the time of the blink.
    _touchListener->setEnabled(true);
    if (button == _settingButton) {
        buttonSettingClicked();
    } else if (button == _creditsButton) {
        buttonCreditsClicked();
    } else if (button == _leaderBoardButton) {
        buttonLeaderBoardClicked();
    }
}

void MenuScene::buttonSettingClicked() {
    SceneFlow::push(SettingScene::createScene(SETTING_OPENER::MENU), BUTTON_FADE_SECONDS);
}

void MenuScene::buttonCreditsClicked() {
    SceneFlow::push(CreditScene::createScene(), BUTTON_FADE_SECONDS);
}

void MenuScene::buttonLeaderBoardClicked() {
    NativeHelper::showLeaderBoard(0);
}

// ---- the swap and the way into the game -----------------------------------------------------------

void MenuScene::startSwap(RoomSprite* target) {
    _isBusy = true;
    _isLeaving = true;
    // From here on no touch reaches the menu; it leaves by itself.
    // (The listener stays retained until the menu goes: this runs inside one of its callbacks.)
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(_touchListener);
    removeTutorial();

    _swapLabel->setString(STR_LOADING);
    RoomSprite* moved = _selectedRoom;
    const engine::Vec2 from = moved->getPosition();
    moved->runAction(engine::MoveTo::create(SWAP_SECONDS, target->getPosition()));
    target->runAction(GameUtils::gSequenceAction(engine::MoveTo::create(SWAP_SECONDS, from),
                                                 engine::DelayTime::create(kSwapWaitSeconds),
                                                 engine::CallFunc::create([this] { finishSwapRoom(); })));
    SoundService::playGameEffect(CommonConstant::SOUND_MOVE_BLOCK);

    if (_heroSkeleton->isLoaded()) {
        _heroSkeleton->setAnimation(0, "menu_stand_up", false);
        _heroSkeleton->addAnimation(0, "running", true, 0.0f);
    } else {
        // A hero that cannot be shown cannot stand up: the curtain falls at once.
        engine::logWarning("MenuScene: the hero cannot be shown; the curtain falls at once");
        startRunningOff();
    }
}

void MenuScene::finishSwapRoom() {
    SoundService::playGameEffect(CommonConstant::SOUND_FINISH_MOVE_BLOCK);
}

void MenuScene::startRunningOff() {
    // Both startSwap and the start event of "running" lead here, and a second curtain would bring
    // its own fade and sound.
    if (_curtainStarted) return;
    _curtainStarted = true;
    const engine::Size size = ScreenWidgets::visibleSize();
    GraySprite* curtain = GraySprite::create(size.width, size.height, 0);
    if (!curtain) {
        engine::log("MenuScene: no curtain; the game opens at once");
        gotoPlayScreen();
        return;
    }
    // FadeIn raises the opacity from here, so the curtain has to start invisible.
    curtain->setOpacity(0);
    curtain->setAnchorPoint(engine::Vec2::ZERO);
    curtain->setTag(TAG_CURTAIN);
    curtain->setPosition(ScreenWidgets::visibleOrigin());
    addChild(curtain, Z_ORDER_CURTAIN);
    curtain->runAction(GameUtils::gSequenceAction(engine::FadeIn::create(CURTAIN_SECONDS),
                                                  engine::DelayTime::create(CURTAIN_WAIT_SECONDS),
                                                  engine::CallFunc::create([this] { gotoPlayScreen(); })));
    SoundService::playGameEffect(CommonConstant::SOUND_SOMEONE_RUNNING);
}

void MenuScene::gotoPlayScreen() {
    if (_wentToPlay) return;
    _wentToPlay = true;
    ScreenWidgets::stopAllSounds();
    if (engine::Node* curtain = getChildByTag(TAG_CURTAIN)) {
        curtain->stopAllActions();
        curtain->setOpacity(255);
    }
    if (CommonConstant::isTestVersion) {
        const int first = SceneFlow::getFirstMapLevel();
        if (first > 0) {
            CommonConstant::currentLevel = first;
        } else {
            engine::log("MenuScene::gotoPlayScreen: the level map has no level");
        }
    }
    if (CommonConstant::currentLevel < 1) {
        engine::log("MenuScene::gotoPlayScreen: no level is open yet (%d); level 1 is played",
                    CommonConstant::currentLevel);
        CommonConstant::currentLevel = 1;
    }
    const int last = LevelData::getMaxLevel();
    // A highest open level the game does not hold (the table still grows) opens the next level it
    // holds; past the last one the swap shows the last level's passed screen, as with every level passed.
    const int open = CommonConstant::currentLevel > last
                         ? SceneFlow::PAST_THE_LAST_LEVEL
                         : SceneFlow::getLevelToOpen(CommonConstant::currentLevel);
    if (open != CommonConstant::currentLevel && open != SceneFlow::PAST_THE_LAST_LEVEL)
        engine::log("MenuScene::gotoPlayScreen: level %d is not in the game; level %d, the next one there is",
                    CommonConstant::currentLevel, open);
    if (open == SceneFlow::PAST_THE_LAST_LEVEL) {
        SceneFlow::showPassed(SceneFlow::getLastLevel(), SceneFlow::NO_TRANSITION);
    } else {
        // The curtain is closed already and the level opens with a fade of its own.
        SceneFlow::toPlay(open);
    }
}

// ---- the hero -------------------------------------------------------------------------------------

void MenuScene::animationStateEvent(skeleton::SkeletonAnimation* view, int, int type, const skeleton::Event*,
                                    int loopCount) {
    const std::string name = view->getCurrentAnimationName(0);
    if (type == kEventComplete) {
        if (name == "menu_start") {
            view->setAnimation(0, "menu_loop", true);
        } else if (name == "menu_loop") {
            // A rest now and then: even odds after the third loop, surely after the fourth. The draw is
            // made whatever the sound says, so a run repeats.
            bool rest = loopCount >= kLoopsBeforeRest;
            if (loopCount == kLoopsBeforeMaybeRest) rest = GameUtils::getRandomNumber(0, 100) <= kRestOdds;
            // On the third loop a draw of 49 rests and a draw of 50 goes on to the fourth, which
            // rests without a draw. Although set to loop, "menu_start" plays once, because its
            // first completion switches back to "menu_loop".
            if (rest) view->setAnimation(0, "menu_start", true);
        } else if (name == "menu_stand_up") {
            // From here on update() runs every frame; before he stands, the hero must stay in his
            // place.
            scheduleUpdate();
        }
    } else if (type == kEventStart && name == "running") {
        startRunningOff();
    }
}

// Moves the hero one step per frame whatever time has passed: at a scale factor of 1, sixty frames
// carry him 60 units to the right.
void MenuScene::update(float) {
    if (_heroSkeleton)
        _heroSkeleton->setPositionX(_heroSkeleton->getPositionX() + CommonConstant::scaleFactor);
}

void MenuScene::playSighSoundEffect() {
    SoundService::playGameEffect(CommonConstant::SOUND_SOMEONE_SIGH);
    // The wait is 6 to 15 seconds; a draw of 4 gives 10.
    const int wait = kSighBaseSeconds + GameUtils::getRandomNumber(0, kSighExtraSeconds);
    // The old tagged action goes before the new one gets the same tag, so there is a single chain
    // of sighs.
    stopActionByTag(kTagSigh);
    engine::Action* next = runAction(GameUtils::gSequenceAction(
        engine::DelayTime::create(float(wait)), engine::CallFunc::create([this] { playSighSoundEffect(); })));
    next->setTag(kTagSigh);
}

// ---- the hand -------------------------------------------------------------------------------------

void MenuScene::createTutorial() {
    if (_menuRooms.size() != 2) return;
    HandDemonstration::Settings settings;
    settings.moveSeconds = HAND_MOVE_SECONDS;
    settings.holdSeconds = kHandWaitSeconds;
    settings.pauseSeconds = kHandRestartSeconds;
    settings.pause = HandDemonstration::Pause::HAND_FADES;
    settings.pinsLastFrames = true;
    HandDemonstration::Host host;
    host.path = [this] {
        return HandDemonstration::swapPath(roomCentre(_menuRooms.at(0)), roomCentre(_menuRooms.at(1)));
    };
    host.press = [this](const engine::Vec2& point) { processTouchBegin(point); };
    host.follow = [this](const engine::Vec2& point) {
        if (_selectedRoom) processTouchMove(point);
    };
    // The demonstration lets go without swapping.
    host.letGo = [this] {
        cancelSwapRoomAction();
        releasePressedNode();
    };
    _tutorial.setUp(this, settings, std::move(host));
    _tutorial.putHandOn(this, Z_ORDER_HAND);
    _tutorial.show();
}

void MenuScene::removeTutorial() {
    _tutorial.stop();
}
