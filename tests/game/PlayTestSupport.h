#pragma once
// Shared set-up of the play field's tests and scenarios: a clean Director at the tablet's 1024 x 768,
// the game's resources found as start-up finds them on a tablet (with the shared atlas loaded), the
// tablet unit, the built-in level table, and the global state of play put back after every test.
// Also small builders of level records.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "engine/base/Application.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "frame/AppDelegate.h"
#include "frame/CommonConstant.h"
#include "level/LevelInfo2.h"
#include "play/PlayScene.h"

namespace playtest {

class PlayTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(prepareDirector(false));
        _unitSize = CommonConstant::UNIT_SIZE;
        _testVersion = CommonConstant::isTestVersion;
        _baseSpeed = CommonConstant::BASE_SPEED;
        _firingTime = CommonConstant::FIRING_TIME;
        _soundOn = CommonConstant::isSoundOn;
        CommonConstant::applyUnitSize(CommonConstant::UNIT_SIZE_IPAD);
        CommonConstant::isTestVersion = false;
        CommonConstant::isEndGame = false;
        engine::Application::runReport() = engine::RunReport();
        // The tutorial levels stop for their tutorial; their tests switch it on.
        PlayScene::setTutorialsEnabled(false);
    }
    void TearDown() override {
        PlayScene::setTutorialsEnabled(true);
        // Scenes made but never shown go first, with their start fades.
        engine::AutoreleasePool::getInstance()->drain();
        EngineTest::TearDown();
        CommonConstant::applyUnitSize(_unitSize);
        CommonConstant::isTestVersion = _testVersion;
        CommonConstant::BASE_SPEED = _baseSpeed;
        CommonConstant::FIRING_TIME = _firingTime;
        CommonConstant::isSoundOn = _soundOn;
        CommonConstant::isEndGame = false;
        engine::Application::runReport() = engine::RunReport();
    }

    // A clean Director at the tablet's size with the tablet's pictures (a reset empties the caches);
    // `reset` resets it first.
    static bool prepareDirector(bool reset) {
        auto* director = engine::Director::getInstance();
        if (reset) {
            director->reset();
            director->setFrameSize(engine::Size(1024, 768));
            director->setDesignResolutionSize(1024, 768);
            director->setContentScaleFactor(1.0f);
        }
        auto* files = engine::FileUtils::getInstance();
        files->setResourceRoot(QUORRIDOR_RESOURCES_DIR);
        files->setSearchPaths(AppDelegate::searchPathsFor("iPad", false));
        return engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Assets.plist");
    }

    static ROOM_CONFIG room(ROOM_TYPE type, int row, int column, int angle = 0) {
        ROOM_CONFIG config;
        config.roomType = type;
        config.roomColor = ROOM_COLOR::BLUE;
        config.rotateAngle = angle;
        config.rowId = row;
        config.columnId = column;
        return config;
    }
    // A level record built in the test: `level` with these rooms and objects, base speed 1.
    static LevelInfo2* level(int number, const std::vector<ROOM_CONFIG>& rooms,
                             const engine::Vector<ObjectSprite*>& objects) {
        return LevelInfo2::create(number, rooms, objects, engine::Point(1.0f, 1.0f), "", 4.0f);
    }

private:
    engine::Size _unitSize;
    bool _testVersion = false;
    engine::Vec2 _baseSpeed;
    float _firingTime = 0.0f;
    bool _soundOn = true;
};

}  // namespace playtest
