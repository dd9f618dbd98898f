// The recording of a run's touches: what `--record` writes, `--replay` reads back to the very same
// touches, frame, kind and point, whatever the window's scale made of the points.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "platform/desktop/Replay.h"

namespace fs = std::filesystem;
using desktop::Recorder;
using desktop::Replay;
using desktop::TouchEvent;
using engine::Vec2;

namespace {

struct Recorded {
    long frame;
    TouchEvent event;
};

class RecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quorridor-record-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        dir = pattern;
        path = dir + "/touches.txt";
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string dir;
    std::string path;
};

TEST_F(RecorderTest, ReadsBackEveryTouchExactly) {
    // Points a window of any size gives: whole pixels of the tablet, halves of a phone's doubled
    // pixels, and the thirds and odd fractions of a window the player resized.
    const std::vector<Recorded> touches = {
        {0, {TouchEvent::Kind::DOWN, Vec2(512.0f, 384.0f), 0}},
        {0, {TouchEvent::Kind::MOVE, Vec2(240.5f, 0.5f), 0}},
        {3, {TouchEvent::Kind::MOVE, Vec2(1.0f / 3.0f, 767.0f / 7.0f), 0}},
        {3, {TouchEvent::Kind::MOVE, Vec2(-12.125f, 1023.99994f), 0}},
        {4, {TouchEvent::Kind::UP, Vec2(0.1f, 123456.789f), 0}},
        {9, {TouchEvent::Kind::CANCEL, Vec2(0.0f, 0.0f), 0}},
    };
    Recorder recorder;
    ASSERT_TRUE(recorder.open(path));
    for (const Recorded& r : touches)
        recorder.record(r.frame, r.event);
    ASSERT_TRUE(recorder.close());
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    Replay replay;
    std::string error;
    ASSERT_TRUE(replay.load(path, error)) << error;
    EXPECT_EQ(replay.lastFrame(), 9);
    size_t next = 0;
    for (long frame = 0; frame <= replay.lastFrame(); ++frame) {
        for (const TouchEvent& e : replay.eventsForFrame(frame)) {
            ASSERT_LT(next, touches.size());
            const Recorded& want = touches[next++];
            EXPECT_EQ(frame, want.frame) << "touch " << next;
            EXPECT_EQ(e.kind, want.event.kind) << "touch " << next;
            // Bit for bit: a touch a hair off can part two runs.
            EXPECT_EQ(e.point.x, want.event.point.x) << "touch " << next;
            EXPECT_EQ(e.point.y, want.event.point.y) << "touch " << next;
        }
    }
    EXPECT_EQ(next, touches.size());
}

TEST_F(RecorderTest, ARunWithoutTouchesLeavesAReplayOfNothing) {
    Recorder recorder;
    ASSERT_TRUE(recorder.open(path));
    ASSERT_TRUE(recorder.close());
    Replay replay;
    std::string error;
    ASSERT_TRUE(replay.load(path, error)) << error;
    EXPECT_TRUE(replay.steps().empty());
}

TEST_F(RecorderTest, NotOpenedRecordsNothing) {
    Recorder recorder;
    EXPECT_FALSE(recorder.isOpen());
    recorder.record(1, {TouchEvent::Kind::DOWN, Vec2(1, 2), 0});
    EXPECT_TRUE(recorder.close());
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace

TEST_F(RecorderTest, ALineWhoseNumbersNoScreenHoldsDoesNotParseAndIsNamed) {
    const char* lines[] = {"3 down nan 4",   "3 move 1 inf",  "3 up -inf 2",
                           "3 down 1e300 2", "3 turn 0 1e39", "3 move 1 2x"};
    for (const char* line : lines) {
        Replay replay;
        std::string error;
        EXPECT_FALSE(replay.parse(std::string("1 down 1 1\n") + line + "\n", error)) << line;
        EXPECT_NE(error.find("line 2"), std::string::npos) << line << ": " << error;
    }
    Replay fine;
    std::string error;
    EXPECT_TRUE(fine.parse("1 down 512.5 -3\n2 turn 0 -90\n", error)) << error;
}
