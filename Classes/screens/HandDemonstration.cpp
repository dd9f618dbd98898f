#include "screens/HandDemonstration.h"

#include <utility>
#include <vector>

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"
#include "frame/CommonConstant.h"
#include "screens/GuideHand.h"

namespace {
constexpr float kSwapRise = 1.5f;  // unit heights above the line between the rooms
constexpr float kFollowInterval = 1.0f / 60.0f;
constexpr int kTagShowAgain = 32;

// A gesture without its action (the engine could not make one) is left out; the rest still runs.
engine::Sequence* steps(std::initializer_list<engine::FiniteTimeAction*> actions) {
    std::vector<engine::FiniteTimeAction*> list;
    for (engine::FiniteTimeAction* action : actions)
        if (action) list.push_back(action);
    return engine::Sequence::create(list);
}
}  // namespace

HandDemonstration::Path HandDemonstration::swapPath(const engine::Vec2& from, const engine::Vec2& to) {
    Path path;
    path.start = from;
    path.end = to;
    path.control1 = from;
    path.control2 = (from + to) * 0.5f + engine::Vec2(0.0f, kSwapRise * CommonConstant::UNIT_SIZE.height);
    return path;
}

void HandDemonstration::setUp(engine::Node* node, const Settings& settings, Host host) {
    _node = node;
    _settings = settings;
    _host = std::move(host);
}

void HandDemonstration::putHandOn(engine::Node* parent, int z) {
    // Without its pictures the hand is an empty sprite: the demonstration still runs.
    _hand = GuideHand::create();
    parent->addChild(_hand, z);
}

void HandDemonstration::show() {
    if (_host.mayShow && !_host.mayShow()) return;
    if (!_hand) return;
    const Path path = _host.path();
    // A fading hand comes here from its own waiting action, the only one it still runs.
    if (_settings.pause == Pause::HAND_HIDDEN) _hand->stopAllActions();
    _hand->setAnchorPoint(path.handAnchor);
    _hand->setVisible(true);
    _hand->setOpacity(255);
    _hand->setPosition(path.start);
    _hand->runAction(steps({GuideHand::press(), engine::CallFunc::create([this] { drag(); })}));
}

void HandDemonstration::drag() {
    if (!_hand) return;
    if (_settings.pinsLastFrames) _hand->setSpriteFrame(GuideHand::LAST_PRESSING_FRAME);
    const Path path = _host.path();
    _host.press(path.start);
    _node->schedule(
        [this](float) {
            if (_hand) _host.follow(_hand->getPosition());
        },
        kFollowInterval, FOLLOW_KEY);
    engine::BezierConfig curve;
    curve.controlPoint_1 = path.control1;
    curve.controlPoint_2 = path.control2;
    curve.endPosition = path.end;
    _hand->runAction(steps(
        {engine::EaseExponentialInOut::create(engine::BezierTo::create(_settings.moveSeconds, curve)),
         engine::DelayTime::create(_settings.holdSeconds), engine::CallFunc::create([this] { lift(); })}));
}

void HandDemonstration::lift() {
    if (!_hand) return;
    _hand->runAction(steps({GuideHand::lift(), engine::CallFunc::create([this] { letGo(); }),
                            engine::FadeOut::create(GuideHand::FADE_SECONDS)}));
}

void HandDemonstration::letGo() {
    if (!_hand) return;
    _node->unschedule(FOLLOW_KEY);
    if (_settings.pinsLastFrames) _hand->setSpriteFrame(GuideHand::LAST_LIFTING_FRAME);
    // The demonstration lets go without making the move.
    _host.letGo();
    if (_host.shown) _host.shown();
    switch (_settings.pause) {
        case Pause::HAND_FADES: {
            engine::Action* again = _hand->runAction(steps({engine::DelayTime::create(_settings.pauseSeconds),
                                                            engine::CallFunc::create([this] { show(); })}));
            if (again) again->setTag(kTagShowAgain);
            break;
        }
        case Pause::HAND_HIDDEN:
            _hand->setVisible(false);
            _node->scheduleOnce([this](float) { show(); }, _settings.pauseSeconds, SHOW_AGAIN_KEY);
            break;
    }
}

void HandDemonstration::stop() {
    if (!_hand) return;
    _hand->stopAllActions();
    _hand->removeFromParent();
    // Gone before the host lets go: a move the letting go completes sees no demonstration running.
    _hand = nullptr;
    _node->unschedule(FOLLOW_KEY);
    if (_settings.pause == Pause::HAND_HIDDEN) _node->unschedule(SHOW_AGAIN_KEY);
    _host.letGo();
}
