#include "play/LevelDemonstration.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/EngineThread.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "frame/GameUtils.h"
#include "frame/Random48.h"
#include "level/LevelInfo.h"
#include "play/PlayScene.h"
#include "screens/GuideHand.h"
#include "screens/SceneFlow.h"
#include "screens/ScreenWidgets.h"

LevelDemonstration* LevelDemonstration::_running = nullptr;

std::string LevelDemonstration::solutionFile(int level) {
    if (level < 1) return "";
    auto* files = engine::FileUtils::getInstance();
    if (!GameUtils::isIpad()) {
        const std::string phone = GameUtils::format("solutions/level%i.phone.replay", level);
        if (files->isFileExist(phone)) return phone;
    }
    const std::string name = GameUtils::format("solutions/level%i.replay", level);
    return files->isFileExist(name) ? name : "";
}

bool LevelDemonstration::start(int level) {
    const std::string file = solutionFile(level);
    if (file.empty()) {
        engine::log("LevelDemonstration: level %d has no solution to show", level);
        return false;
    }
    TouchScript script;
    std::string error;
    if (!script.load(engine::FileUtils::getInstance()->fullPathForFilename(file), error)) {
        engine::log("LevelDemonstration: the solution %s does not read: %s", file.c_str(), error.c_str());
        return false;
    }
    LevelInfo* info = PlayScene::loadLevelInfo(level);
    if (!info) return false;
    // As the solution was found: the generator seeded with 1 before the level is built.
    Random48::shared().seed(SEED);
    PlayScene* play = PlayScene::createDemonstration(info);
    if (!play) return false;
    auto* demonstration = new LevelDemonstration();
    if (!demonstration->initWith(level, std::move(script))) {
        delete demonstration;
        return false;
    }
    demonstration->autorelease();
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(play);
    scene->addChild(demonstration, Z_ORDER);
    engine::log("LevelDemonstration: level %d shown by %s", level, file.c_str());
    SceneFlow::toScene(scene);
    return true;
}

void LevelDemonstration::install() {
    SceneFlow::Demonstration d;
    d.has = [](int level) { return hasSolution(level); };
    d.start = [](int level) { return start(level); };
    d.playedLevel = [] {
        PlayScene* play = PlayScene::getRunningPlayScene();
        return play && play->getLevelInfo() ? play->getLevelInfo()->getLevel() : 0;
    };
    SceneFlow::setDemonstration(d);
}

bool LevelDemonstration::initWith(int level, TouchScript script) {
    if (!Node::init()) return false;
    _level = level;
    _script = std::move(script);
    _script.setOwnExpander([](const TouchScriptStep& step, std::multimap<long, TouchEvent>& out) {
        return TouchScript::expandRoomVerb(step, TouchScript::runningRooms(), out);
    });
    const engine::Size size = ScreenWidgets::visibleSize();
    const engine::Vec2 origin = ScreenWidgets::visibleOrigin();
    _label = ScreenWidgets::createLabel(ScreenWidgets::FONT_TEXT, LABEL_TEXT);
    if (_label) {
        _label->setPosition(origin.x + 0.5f * size.width, origin.y + 0.08f * size.height);
        addChild(_label);
    }
    _hand = GuideHand::create();
    _hand->setVisible(false);
    addChild(_hand, 1);

    // In front of the play field: the player's touches stop the demonstration and go no further;
    // the script's own pass through to the rooms.
    _touchListener = engine::EventListenerTouchOneByOne::create();
    _touchListener->setSwallowTouches(true);
    _touchListener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        if (_delivering) return false;
        stopForPlayer("a touch");
        return true;
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, this);
    // A key stops it too, before the play field's keys hear it.
    _keyListener = engine::EventListenerKeyboard::create();
    _keyListener->onKeyPressed = [this](engine::KeyCode key, engine::Event*) {
        if (_delivering || _leaving) return false;
        engine::log("LevelDemonstration: the %s key", engine::keyName(key));
        stopForPlayer("a key");
        return true;
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_keyListener, this);
    return true;
}

LevelDemonstration::~LevelDemonstration() {
    if (_running == this) _running = nullptr;
}

void LevelDemonstration::onEnter() {
    Node::onEnter();
    _running = this;
    // The touches of the script's frame 0 come before the level's first frame, as a replay's do.
    _frame = 0;
    deliver(_frame++);
    scheduleUpdate();
}

void LevelDemonstration::onExit() {
    if (_running == this) _running = nullptr;
    Node::onExit();
}

void LevelDemonstration::update(float /*dt*/) {
    if (_leaving) return;
    if (_script.isFinished()) {
        if (_finishedAt < 0) _finishedAt = _frame;
        if (_frame - _finishedAt > GRACE_FRAMES) {
            engine::log("LevelDemonstration: level %d did not end after its solution", _level);
            restartForPlayer();
            return;
        }
    }
    // The next frame's touches reach the dispatcher at the start of that frame, before its actions
    // and updates, where the platform's touches arrive.
    const long frame = _frame++;
    engine::Ref* self = this;
    self->retain();
    engine::runOnEngineThread([this, self, frame] {
        if (!_leaving && _running == this) deliver(frame);
        self->release();
    });
}

void LevelDemonstration::deliver(long frame) {
    for (const TouchEvent& touch : _script.eventsForFrame(frame)) {
        _delivering = true;
        TouchScript::deliver(touch);
        _delivering = false;
        showTouch(touch);
    }
}

void LevelDemonstration::showTouch(const TouchEvent& touch) {
    if (!_hand) return;
    _hand->setPosition(convertToNodeSpace(touch.point));
    switch (touch.kind) {
        case TouchEvent::Kind::DOWN: {
            _hand->stopAllActions();
            _hand->setVisible(true);
            _hand->setOpacity(255);
            if (engine::FiniteTimeAction* press = GuideHand::press()) _hand->runAction(press);
            break;
        }
        case TouchEvent::Kind::MOVE:
        case TouchEvent::Kind::KEY:
            break;
        case TouchEvent::Kind::UP:
        case TouchEvent::Kind::CANCEL: {
            _hand->stopAllActions();
            engine::FiniteTimeAction* lift = GuideHand::lift();
            if (lift) {
                _hand->runAction(
                    engine::Sequence::create(lift, engine::FadeOut::create(GuideHand::FADE_SECONDS)));
            } else {
                _hand->runAction(engine::FadeOut::create(GuideHand::FADE_SECONDS));
            }
            break;
        }
    }
}

void LevelDemonstration::stopForPlayer(const char* why) {
    if (_leaving) return;
    engine::log("LevelDemonstration: stopped by %s at frame %ld; level %d starts again", why, _frame, _level);
    restartForPlayer();
}

void LevelDemonstration::restartForPlayer() {
    if (_leaving) return;
    _leaving = true;
    if (_touchListener) _touchListener->setEnabled(false);
    if (_keyListener) _keyListener->setEnabled(false);
    SceneFlow::toPlay(_level);
}

void LevelDemonstration::finish(PlayScene* scene, bool won) {
    if (!scene || !scene->getLevelInfo()) return;
    const int level = scene->getLevelInfo()->getLevel();
    LevelDemonstration* running = _running;
    engine::log(
        "LevelDemonstration: level %d %s by its solution at frame %ld; it starts again for the player", level,
        won ? "won" : "lost", running ? running->getFrame() : -1L);
    if (running) {
        running->restartForPlayer();
    } else {
        SceneFlow::toPlay(level);
    }
}
