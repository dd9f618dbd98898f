#pragma once
// Shared set-up of the tests of the game's objects: a clean Director (as the engine tests have it),
// the object fixtures found first and the game's resources after them (for the bundled font), the
// fixture item atlas loaded as start-up loads the real one, and the tablet unit in force. The global
// configuration the objects read is put back after every test.

#include <string>

#include "../engine/EngineTestSupport.h"
#include "engine/base/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "frame/CommonConstant.h"

namespace gametest {

class ObjectTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::FileUtils::getInstance()->setSearchPaths({"objects", QUORRIDOR_RESOURCES_DIR});
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Assets.plist"));
        _unitSize = CommonConstant::UNIT_SIZE;
        _ratio = CommonConstant::ABSOLUTION_RATIO;
        _scaleFactor = CommonConstant::scaleFactor;
        _baseSpeed = CommonConstant::BASE_SPEED;
        _showDebugInfo = CommonConstant::isShowDebugInfo;
        CommonConstant::applyUnitSize(CommonConstant::UNIT_SIZE_IPAD);
    }
    void TearDown() override {
        CommonConstant::UNIT_SIZE = _unitSize;
        CommonConstant::ABSOLUTION_RATIO = _ratio;
        CommonConstant::scaleFactor = _scaleFactor;
        CommonConstant::BASE_SPEED = _baseSpeed;
        CommonConstant::isShowDebugInfo = _showDebugInfo;
        EngineTest::TearDown();
    }

    // The tablet's map ratio, 73 / 30.
    static float tabletRatio() { return 73.0f / 30.0f; }

private:
    engine::Size _unitSize;
    engine::Size _ratio;
    float _scaleFactor = 1.0f;
    engine::Vec2 _baseSpeed;
    bool _showDebugInfo = false;
};

// A 26 x 26 tiled map of 30-pixel tiles with one tileset whose tiles carry `tiles` (<tile> elements,
// ids from 0, so gid = id + 1), an empty tile layer and the object layer "Level_1" holding `objects`.
inline std::string mapXml(const std::string& tiles, const std::string& objects) {
    std::string csv;
    for (int i = 0; i < 26 * 26; ++i)
        csv += i ? ",0" : "0";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"26\" "
           "height=\"26\" tilewidth=\"30\" tileheight=\"30\" infinite=\"0\">\n"
           " <tileset firstgid=\"1\" name=\"objects\" tilewidth=\"30\" tileheight=\"30\" tilecount=\"16\" "
           "columns=\"4\">\n"
           "  <image source=\"objects.png\" width=\"120\" height=\"120\"/>\n" +
           tiles +
           " </tileset>\n"
           " <layer id=\"1\" name=\"Level_1\" width=\"26\" height=\"26\"><data encoding=\"csv\">\n" +
           csv +
           "\n</data></layer>\n"
           " <objectgroup id=\"2\" name=\"Level_1\">\n" +
           objects +
           " </objectgroup>\n"
           "</map>\n";
}

}  // namespace gametest
