#pragma once
// Characters under a fake play field: a scene that is their CharacterHost (character -> map layer ->
// scene, as in play), recording every notification of their views after passing it to the
// character's sounds, as the play field does. The real skeleton files and sounds are found through
// the search paths, the fixture boxes give the characters their tablet sizes, and the silent audio
// backend records every sound started. The shared generator is seeded afresh for every test.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ObjectTestSupport.h"
#include "characters/CharacterHost.h"
#include "characters/RunningSprite.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/scene/Scene.h"
#include "frame/Random48.h"
#include "skeleton/SkeletonAnimation.h"
#include "skeleton/SkeletonDataCache.h"

namespace gametest {

// One notification as the field heard it.
struct Heard {
    RunningSprite* character;
    bool sideView;
    int type;
    std::string current;
    std::string event;
};

class FakePlayField : public engine::Scene, public CharacterHost {
public:
    static FakePlayField* create() {
        auto* field = new FakePlayField();
        field->init();
        field->autorelease();
        field->mapLayer = engine::Node::create();
        field->addChild(field->mapLayer, -1);
        return field;
    }

    RoomSprite* getRoomByPosition(const engine::Vec2& position) override {
        asked.push_back(position);
        return room;
    }
    MOVE_DIRECTION getNearestDoorDirection(RunningSprite*, RoomSprite*) override { return nearestDoor; }
    void animationStateEvent(skeleton::SkeletonAnimation* view, int trackIndex, int type,
                             const skeleton::Event* event, int) override {
        auto* c = static_cast<RunningSprite*>(view->getUserData());
        if (!c) return;
        c->updateSoundWithEventState(view, trackIndex, type, event);
        heard.push_back({c, view == c->getSideView(), type, view->getCurrentAnimationName(),
                         event ? event->name : std::string()});
        if (react) react(c, view, type, event);
    }
    void settleBlowAtOnce(RunningSprite* attacker, RunningSprite* target) override {
        settled.push_back({attacker, target});
    }

    engine::Node* mapLayer = nullptr;
    RoomSprite* room = nullptr;  // the room at every position
    MOVE_DIRECTION nearestDoor = MOVE_DIRECTION::RIGHT;
    std::vector<engine::Vec2> asked;
    std::vector<Heard> heard;
    std::vector<std::pair<RunningSprite*, RunningSprite*>> settled;  // blows settled at once
    std::function<void(RunningSprite*, skeleton::SkeletonAnimation*, int, const skeleton::Event*)> react;
};

// The kinds, with the values the built-in levels give them.
enum class Kind { MAN, PSYCHO, WOLVERINE, SAMURAI, NEUTRAL_1, NEUTRAL_2 };

inline const char* kindName(Kind kind) {
    static const char* const kNames[] = {"man", "psycho", "wolverine", "samurai", "neutral1", "neutral2"};
    return kNames[static_cast<int>(kind)];
}

inline RunningSprite::Parameters kindParameters(Kind kind) {
    RunningSprite::Parameters p;
    p.baseSpeedX = 1.22f;
    p.baseSpeedY = 1.22f;
    struct Row {
        float normal, up, down, climb, fall, scale, cw, ch;
    };
    static const Row kRows[] = {
        {1, 0.8f, 1.05f, 0.7f, 3.55f, 0.218f, 0.8f, 1.15f}, {1.1f, 0.8f, 1, 1, 3.5f, 0.3f, 1, 1},
        {1.1f, 0.8f, 1.1f, 1.55f, 3.5f, 0.2f, 1, 1},        {1.3f, 1.1f, 1.1f, 1.3f, 3.2f, 0.2f, 1, 1},
        {0.9f, 0.8f, 1, 0.9f, 3.5f, 0.25f, 1, 1},           {0.9f, 1, 1, 0.9f, 2, 0.2f, 1, 1}};
    const Row& r = kRows[static_cast<int>(kind)];
    p.speedNormalFactor = r.normal;
    p.speedStairUpFactor = r.up;
    p.speedStairDownFactor = r.down;
    p.speedClimbFactor = r.climb;
    p.speedFallFactor = r.fall;
    p.characterScaleFactor = r.scale;
    p.collisionWidthFactor = r.cw;
    p.collisionHeightFactor = r.ch;
    return p;
}

// A character whose state a test may set, as the actions before it would have left it.
class TestCharacter : public RunningSprite {
public:
    static TestCharacter* make(Kind kind, bool facingLeft = false,
                               const engine::Vec2& mapPosition = {50, 200},
                               const RunningSprite::Parameters* parameters = nullptr) {
        OBJECT_TYPE type = OBJECT_TYPE::MONSTER;
        int level = 0, neutral = 0;
        switch (kind) {
            case Kind::MAN:
                type = OBJECT_TYPE::RUNNING_MAN;
                break;
            case Kind::PSYCHO:
                level = 1;
                break;
            case Kind::WOLVERINE:
                level = 2;
                break;
            case Kind::SAMURAI:
                level = 3;
                break;
            case Kind::NEUTRAL_1:
                type = OBJECT_TYPE::NEUTRAL;
                neutral = 1;
                break;
            case Kind::NEUTRAL_2:
                type = OBJECT_TYPE::NEUTRAL;
                neutral = 2;
                break;
        }
        auto* c = new TestCharacter();
        if (!c->initWithCharacter(mapPosition, type, facingLeft, level, neutral,
                                  parameters ? *parameters : kindParameters(kind))) {
            delete c;
            return nullptr;
        }
        c->autorelease();
        return c;
    }
    void setMove(MOVE_DIRECTION move) { _moveDirection = move; }
    void setRepeatCount(int count) { _goBackRepeatCount = count; }
    void giveAxe() { _hasAxe = true; }
    void setLevel(int level) { _currentMonsterLevel = level; }
    void setDead() { _isDead = true; }
    void setAttacking() { _isAttacking = true; }
    bool isUpdating() const { return isUpdateScheduled(); }
    float sighCountdown() const { return _sighCountdown; }
};

class CharacterTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        const std::string resources = QUORRIDOR_RESOURCES_DIR;
        engine::FileUtils::getInstance()->setSearchPaths(
            {"objects", resources + "/animation", resources + "/sound", resources});
        skeleton::SkeletonDataCache::getInstance()->purge();
        auto backend = std::make_unique<engine::SilentAudioBackend>();
        audio = backend.get();
        engine::AudioEngine::getInstance()->setBackend(std::move(backend));
        _soundOn = CommonConstant::isSoundOn;
        CommonConstant::isSoundOn = true;
        Random48::shared().seed(1);
        field = FakePlayField::create();
        engine::Director::getInstance()->runWithScene(field);
        runFrames(1);  // the field is entered
    }
    void TearDown() override {
        Random48::shared().script({});
        // As the play field does when a level ends: a fight's target is held by the attacker's view,
        // and two who strike each other hold each other.
        std::vector<RunningSprite*> characters;
        for (engine::Node* child : field->mapLayer->getChildren())
            if (auto* c = dynamic_cast<RunningSprite*>(child)) characters.push_back(c);
        for (RunningSprite* c : characters)
            c->removeCharacter();
        field = nullptr;
        engine::Director::getInstance()->reset();
        engine::AudioEngine::getInstance()->setBackend(nullptr);
        CommonConstant::isSoundOn = _soundOn;
        ObjectTest::TearDown();
    }

    // A character of that kind on the field's map layer with its views.
    TestCharacter* place(Kind kind, bool facingLeft = false, const engine::Vec2& mapPosition = {50, 200}) {
        TestCharacter* c = TestCharacter::make(kind, facingLeft, mapPosition);
        EXPECT_NE(c, nullptr);
        if (!c) return nullptr;
        field->mapLayer->addChild(c);
        EXPECT_TRUE(c->initSkeleton());
        return c;
    }

    // The file names of the sounds started since the last call, "+" before a looped one.
    std::vector<std::string> sounds() {
        std::vector<std::string> names;
        const auto& started = audio->getStartedEffects();
        for (size_t i = _soundsSeen; i < started.size(); ++i) {
            std::string path = started[i].path.substr(started[i].path.find_last_of('/') + 1);
            path = path.substr(0, path.find_last_of('.'));
            names.push_back((started[i].params.loop ? "+" : "") + path);
        }
        _soundsSeen = started.size();
        return names;
    }
    // The looped sounds still going, by file name.
    std::vector<std::string> loops() const {
        std::vector<std::string> names;
        for (unsigned int id : audio->getLiveEffects())
            for (const auto& e : audio->getStartedEffects())
                if (e.id == id) {
                    std::string path = e.path.substr(e.path.find_last_of('/') + 1);
                    names.push_back(path.substr(0, path.find_last_of('.')));
                }
        return names;
    }

    static std::string playing(const skeleton::SkeletonAnimation* view) {
        return view ? view->getCurrentAnimationName() : std::string("(no view)");
    }

    FakePlayField* field = nullptr;
    engine::SilentAudioBackend* audio = nullptr;

private:
    size_t _soundsSeen = 0;
    bool _soundOn = true;
};

}  // namespace gametest
