#pragma once
// Shared set-up of engine tests: a clean Director at 1024x768 design size, content scale 1, the
// fixtures folder as resource root, and helpers to step whole frames of 1/60 s.

#include <gtest/gtest.h>

#include <string>

#include "engine/base/FileUtils.h"
#include "engine/base/Ref.h"
#include "engine/scene/Director.h"

namespace enginetest {

constexpr float kFrame = 1.0f / 60.0f;

inline std::string fixture(const std::string& relative) {
    return std::string(QUORRIDOR_FIXTURES_DIR) + "/" + relative;
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* director = engine::Director::getInstance();
        director->reset();
        director->setFrameSize(engine::Size(1024, 768));
        director->setDesignResolutionSize(1024, 768);
        director->setContentScaleFactor(1.0f);
        auto* files = engine::FileUtils::getInstance();
        files->setResourceRoot(QUORRIDOR_FIXTURES_DIR);
        files->setSearchPaths({});
    }
    void TearDown() override { engine::Director::getInstance()->reset(); }

    static void runFrames(int n) {
        for (int i = 0; i < n; ++i)
            engine::Director::getInstance()->mainLoop(kFrame);
    }
};

}  // namespace enginetest
