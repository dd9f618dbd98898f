// The recording of a run's touches: what `--record` writes, `--replay` reads back to the very same
// touches, frame, kind and point, whatever the window's scale made of the points.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "platform/desktop/DesktopRunner.h"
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
        {5, {TouchEvent::Kind::KEY, Vec2(), 0, engine::KeyCode::ESCAPE}},
        {5, {TouchEvent::Kind::KEY, Vec2(), 0, engine::KeyCode::ENTER}},
        {7, {TouchEvent::Kind::KEY, Vec2(), 0, engine::KeyCode::SPACE}},
        {8, {TouchEvent::Kind::KEY, Vec2(), 0, engine::KeyCode::P}},
        {8, {TouchEvent::Kind::KEY, Vec2(), 0, engine::KeyCode::R}},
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
            EXPECT_EQ(e.key, want.event.key) << "touch " << next;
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
    struct Case {
        const char* line;
        const char* says;
    };
    const Case cases[] = {
        {"3 down nan 4", "'down' takes two numbers"},
        {"3 move 1 2x", "'move' takes two numbers"},
        {"3 turn 0", "'turn' takes two numbers"},
        {"3 move 1 inf", "inf is out of range: 'move' takes numbers from -10000000 to 10000000"},
        {"3 up -inf 2", "-inf is out of range: 'up' takes numbers from -10000000 to 10000000"},
        {"3 down 1e300 2", "1e300 is out of range: 'down' takes numbers from -10000000 to 10000000"},
        {"3 turn 0 1e39", "1e39 is out of range: 'turn' takes numbers from -10000000 to 10000000"},
        {"10 turn 0 99999999", "99999999 is out of range: 'turn' takes numbers from -10000000 to 10000000"},
        {"99999999999999999999 down 1 1",
         "frame 99999999999999999999 is past the last frame a run can reach (60000000000)"},
        {"60000000001 down 1 1", "frame 60000000001 is past the last frame a run can reach (60000000000)"},
        {"3 key", "'key' takes one key name: escape, enter, space, p, r or h"},
        {"3 key f11", "'key' takes one key name: escape, enter, space, p, r or h"},
        {"3 key other", "'key' takes one key name: escape, enter, space, p, r or h"},
        {"3 key p r", "'key' takes one key name: escape, enter, space, p, r or h"},
        {"0 key p", "frames must not go backwards"},
    };
    for (const Case& c : cases) {
        Replay replay;
        std::string error;
        EXPECT_FALSE(replay.parse(std::string("1 down 1 1\n") + c.line + "\n", error)) << c.line;
        EXPECT_NE(error.find(std::string("line 2: ") + c.says), std::string::npos) << c.line << ": " << error;
    }
    Replay last;
    std::string lastError;
    EXPECT_TRUE(last.parse("60000000000 down 1 1\n", lastError)) << lastError;
    EXPECT_EQ(last.lastFrame(), 60000000000L);
    Replay fine;
    std::string error;
    EXPECT_TRUE(fine.parse("1 down 512.5 -3\n2 turn 0 -90\n2 key enter\n", error)) << error;
}

// --record names the screen class in its header; a replay played in the other class says so, one
// played in its own class (or one that does not say) says nothing.
TEST_F(RecorderTest, TheRecordingNamesItsScreenClassAndAReplayInAnotherClassSaysSo) {
    Recorder recorder;
    ASSERT_TRUE(recorder.open(path));
    recorder.setScreenClass("tablet", 1024, 768);
    recorder.record(2, {TouchEvent::Kind::DOWN, Vec2(1, 2), 0});
    ASSERT_TRUE(recorder.close());
    std::string text;
    ASSERT_TRUE(engine::FileUtils::readFile(path, text));
    EXPECT_NE(text.find("\n# screen class: tablet (a 1024x768 frame"), std::string::npos) << text;

    Replay recorded;
    std::string error;
    ASSERT_TRUE(recorded.load(path, error)) << error;
    EXPECT_EQ(recorded.screenClass(), "tablet");
    EXPECT_EQ(recorded.steps().size(), 1u);
    Replay unsaid;
    ASSERT_TRUE(unsaid.parse("2 down 1 2\n", error)) << error;
    struct Case {
        const Replay* replay;
        const char* playing;
        bool says;
    };
    for (const Case& c :
         {Case{&recorded, "tablet", false}, Case{&recorded, "phone", true}, Case{&unsaid, "phone", false}}) {
        const std::string note = c.replay->screenClassNote(c.playing);
        EXPECT_EQ(!note.empty(), c.says) << c.playing << ": " << note;
        if (c.says) {
            EXPECT_NE(note.find("recorded in the tablet screen class, played in the phone class"),
                      std::string::npos)
                << note;
        }
    }
    EXPECT_EQ(desktop::DesktopRunner::screenClassOf(1024, 768), "tablet");
    EXPECT_EQ(desktop::DesktopRunner::screenClassOf(2048, 1536), "tablet");
    EXPECT_EQ(desktop::DesktopRunner::screenClassOf(960, 640), "phone");
    EXPECT_EQ(desktop::DesktopRunner::screenClassOf(1136, 640), "phone");
}
