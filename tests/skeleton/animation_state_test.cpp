// Track 0 of a view: exact timing at the fixed step, loops, the queue, and what a listener sees.
// Fixture skeleton tests/fixtures/skeleton/timing.json: "half" (0.5 s, event "hit" at 0.2 s),
// "loop" (0.5 s, events "zero" at 0 and "tick" at 0.25 s), "short" (0.25 s), "quick" (0.1 s).

#include <gtest/gtest.h>

#include "SkeletonTestSupport.h"
#include "engine/base/Log.h"

using namespace skeletontest;
using skeleton::SkeletonAnimation;

namespace {

class AnimationStateTest : public SkeletonTest {};

TEST_F(AnimationStateTest, OneShotKeepsExactTimingAndLeavesTheTrackEmpty) {
    SkeletonAnimation* view = makeView("timing.json");
    ASSERT_TRUE(view->isLoaded());
    record(view);
    ASSERT_NE(view->setAnimation(0, "half", false), nullptr);
    EXPECT_EQ(view->getCurrentAnimationName(), "half");  // replaced at once
    EXPECT_TRUE(notes.empty());                          // but nothing is told outside the update
    step(40);
    const std::vector<Note> expected = {
        {1, START, "half", "", 0},
        {12, EVENT, "half", "hit", 0},
        {30, COMPLETE, "half", "", 1},
        {30, END, "half", "", 0},
    };
    EXPECT_EQ(notes, expected);
    EXPECT_EQ(view->getCurrent(0), nullptr);
    EXPECT_EQ(view->getCurrentAnimationName(), "");
    // The finished animation's last pose stays: the arm is at its final 90 degrees.
    EXPECT_NEAR(view->findBone("arm")->rotation, 90.0f, 1e-3f);
}

TEST_F(AnimationStateTest, LoopingCompletesAtTheEndOfEveryLoopWithTheLoopCount) {
    SkeletonAnimation* view = makeView("timing.json");
    record(view);
    view->setAnimation(0, "loop", true);
    step(91);
    const std::vector<Note> expected = {
        {1, START, "loop", "", 0},     {1, EVENT, "loop", "zero", 0},  {15, EVENT, "loop", "tick", 0},
        {30, COMPLETE, "loop", "", 1}, {30, EVENT, "loop", "zero", 0}, {45, EVENT, "loop", "tick", 0},
        {60, COMPLETE, "loop", "", 2}, {60, EVENT, "loop", "zero", 0}, {75, EVENT, "loop", "tick", 0},
        {90, COMPLETE, "loop", "", 3}, {90, EVENT, "loop", "zero", 0},
    };
    EXPECT_EQ(notes, expected);
    EXPECT_EQ(view->getCurrentAnimationName(), "loop");
}

TEST_F(AnimationStateTest, EventValuesComeFromTheKeyOverTheDeclaration) {
    SkeletonAnimation* view = makeView("timing.json");
    std::vector<skeleton::Event> events;
    view->setAnimationListener([&](SkeletonAnimation*, int, int type, const skeleton::Event* e, int) {
        if (type == EVENT && e->name == "tick") events.push_back(*e);
    });
    view->setAnimation(0, "loop", true);
    step(15);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].intValue, 7);         // declared
    EXPECT_EQ(events[0].stringValue, "mid");  // set on the key
    EXPECT_FLOAT_EQ(events[0].time, 0.25f);
}

// Each case starts "first", then at `addFrame` (0: before frame 1) queues "short" (0.25 s = 15 frames).
struct QueueCase {
    const char* name;
    const char* first;  // nullptr: the track is empty
    bool firstLoops;
    int addFrame;
    bool currentAtOnce;  // nothing is playing when "short" is queued
    int firstEnds;       // frame of the first animation's end (0: none)
    int shortStarts;
    int shortCompletes;
};

class QueueTest : public SkeletonTest, public ::testing::WithParamInterface<QueueCase> {};

TEST_P(QueueTest, QueuedAnimationStartsWhenTheCurrentOneEnds) {
    const QueueCase& c = GetParam();
    SkeletonAnimation* view = makeView("timing.json");
    record(view);
    if (c.first) view->setAnimation(0, c.first, c.firstLoops);
    step(c.addFrame);
    ASSERT_NE(view->addAnimation(0, "short", false, 0.0f), nullptr);
    EXPECT_EQ(view->getCurrentAnimationName() == "short", c.currentAtOnce);
    // Waiting behind another one is what the queue query tells; started at once, nothing waits.
    EXPECT_EQ(view->hasQueuedAnimation(), !c.currentAtOnce);
    step(c.shortStarts - c.addFrame);
    EXPECT_EQ(view->getCurrentAnimationName(), "short");
    EXPECT_FALSE(view->hasQueuedAnimation());
    step(100 - (c.shortStarts - c.addFrame));
    std::vector<Note> shortNotes;
    for (const Note& n : notes)
        if (n.current == "short" || n.type == END) shortNotes.push_back(n);
    std::vector<Note> expected;
    if (c.firstEnds) expected.push_back({c.firstEnds, END, c.first, "", 0});  // the old one is still current
    expected.push_back({c.shortStarts, START, "short", "", 0});
    expected.push_back({c.shortCompletes, COMPLETE, "short", "", 1});
    expected.push_back({c.shortCompletes, END, "short", "", 0});
    EXPECT_EQ(shortNotes, expected);
    // The old animation fires nothing once it has ended: not even the event that opens its next loop.
    for (const Note& n : notes) {
        if (n.type == EVENT) {
            EXPECT_LT(n.frame, c.shortStarts) << n;
        }
    }
    EXPECT_EQ(view->getCurrent(0), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QueueTest,
    ::testing::Values(
        // Behind a one-shot: when it completes (0.5 s = frame 30); the time after the switch is the
        // queued one's, so it completes exactly 0.25 s later.
        QueueCase{"behind_one_shot", "half", false, 0, false, 30, 30, 45},
        // Behind a looping one: at the end of the loop in progress, not at once and not later.
        QueueCase{"after_loop_first_loop", "loop", true, 10, false, 30, 30, 45},
        QueueCase{"after_loop_third_loop", "loop", true, 70, false, 90, 90, 105},
        // On an empty track: at once, playing time from the next update.
        QueueCase{"empty_track", nullptr, false, 3, true, 0, 4, 18},
        // Behind a one-shot that already finished (and so left the track): at once.
        QueueCase{"behind_finished", "quick", false, 20, true, 6, 21, 35}),
    [](const ::testing::TestParamInfo<QueueCase>& p) { return std::string(p.param.name); });

TEST_F(AnimationStateTest, QueuedFromTheCompleteHandlerOfAFinishedOneStartsInTheSameFrame) {
    SkeletonAnimation* view = makeView("timing.json");
    record(view, [](SkeletonAnimation* v, int type, const skeleton::Event*, int) {
        if (type == COMPLETE && v->getCurrentAnimationName() == "quick") v->addAnimation(0, "short", false);
    });
    view->setAnimation(0, "quick", false);  // 0.1 s: completes on frame 6
    step(30);
    const std::vector<Note> expected = {
        {1, START, "quick", "", 0}, {6, COMPLETE, "quick", "", 1},  {6, END, "quick", "", 0},
        {6, START, "short", "", 0}, {21, COMPLETE, "short", "", 1}, {21, END, "short", "", 0},
    };
    EXPECT_EQ(notes, expected);
}

// The menu hero leaves "menu_loop" after a number of loops: queued from the complete of a loop, the
// next animation starts at the end of that loop, not after one more.
TEST_F(AnimationStateTest, QueuedFromTheCompleteOfALoopStartsAtThatLoopsEnd) {
    SkeletonAnimation* view = makeView("timing.json");
    record(view, [](SkeletonAnimation* v, int type, const skeleton::Event*, int loops) {
        if (type == COMPLETE && v->getCurrentAnimationName() == "loop" && loops == 2)
            v->addAnimation(0, "short", false);
    });
    view->setAnimation(0, "loop", true);
    step(120);
    std::vector<Note> fromLoopTwo;
    for (const Note& n : notes)
        if (n.frame >= 60) fromLoopTwo.push_back(n);
    const std::vector<Note> expected = {
        {60, COMPLETE, "loop", "", 2},  {60, END, "loop", "", 0},  {60, START, "short", "", 0},
        {75, COMPLETE, "short", "", 1}, {75, END, "short", "", 0},
    };
    EXPECT_EQ(fromLoopTwo, expected);
}

TEST_F(AnimationStateTest, SetAnimationDropsTheQueue) {
    SkeletonAnimation* view = makeView("timing.json");
    record(view);
    view->setAnimation(0, "loop", true);
    view->addAnimation(0, "short", false);
    EXPECT_TRUE(view->hasQueuedAnimation());
    EXPECT_FALSE(view->hasQueuedAnimation(1)) << "there is only track 0";
    step(5);
    view->setAnimation(0, "half", false);
    EXPECT_FALSE(view->hasQueuedAnimation());
    step(60);
    for (const Note& n : notes)
        EXPECT_NE(n.current, "short") << n;
}

// The menu hero: "menu_start" completes → set "menu_loop"; after some loops → set back. Here "half"
// and "loop" play those parts, set from inside the handlers.
TEST_F(AnimationStateTest, SettingFromAHandlerIsSafeAndCountsFromTheNextUpdate) {
    SkeletonAnimation* view = makeView("timing.json");
    record(view, [](SkeletonAnimation* v, int type, const skeleton::Event*, int loops) {
        if (type != COMPLETE) return;
        if (v->getCurrentAnimationName() == "half") v->setAnimation(0, "loop", true);
        if (v->getCurrentAnimationName() == "loop" && loops == 2) v->setAnimation(0, "half", false);
    });
    view->setAnimation(0, "half", false);
    step(120);
    const std::vector<Note> expected = {
        {1, START, "half", "", 0},      {12, EVENT, "half", "hit", 0},
        {30, COMPLETE, "half", "", 1},  {30, END, "loop", "", 0},  // replaced from the handler
        {30, START, "loop", "", 0},     {31, EVENT, "loop", "zero", 0},
        {45, EVENT, "loop", "tick", 0}, {60, COMPLETE, "loop", "", 1},
        {60, EVENT, "loop", "zero", 0}, {75, EVENT, "loop", "tick", 0},
        {90, COMPLETE, "loop", "", 2},  {90, END, "half", "", 0},
        {90, START, "half", "", 0},     {102, EVENT, "half", "hit", 0},
        {120, COMPLETE, "half", "", 1}, {120, END, "loop", "", 0},  // and round again
        {120, START, "loop", "", 0},
    };
    EXPECT_EQ(notes, expected);
}

TEST_F(AnimationStateTest, ReplacedAnimationsEndWithTheReplacementCurrent) {
    SkeletonAnimation* view = makeView("timing.json");
    record(view);
    view->setAnimation(0, "loop", true);
    step(5);
    view->setAnimation(0, "short", false);
    // Replaced again before any update: "half" never played and is never heard of.
    view->setAnimation(0, "half", false);
    view->setAnimation(0, "short", false);
    step(1);
    std::vector<Note> last(notes.begin() + 2, notes.end());  // after loop's start and zero event
    const std::vector<Note> expected = {{6, END, "short", "", 0}, {6, START, "short", "", 0}};
    EXPECT_EQ(last, expected);
    notes.clear();
    view->clearTracks();
    step(20);
    const std::vector<Note> cleared = {{7, END, "", "", 0}};
    EXPECT_EQ(notes, cleared);
}

TEST_F(AnimationStateTest, TimeScaleMultipliesTheTimePlayed) {
    for (float scale : {2.0f, 0.5f}) {
        SkeletonAnimation* view = makeView("timing.json");
        notes.clear();
        frame = 0;
        record(view);
        view->setTimeScale(scale);
        view->setAnimation(0, "half", false);
        step(70);
        const auto completes = notesOfType(COMPLETE);
        ASSERT_EQ(completes.size(), 1u) << scale;
        EXPECT_EQ(completes[0].frame, scale > 1.0f ? 15 : 60) << scale;
        view->removeFromParent();
    }
}

// The play field pauses a view on a landing event and resumes it when the character lands.
TEST_F(AnimationStateTest, PausingFromAHandlerFreezesPoseAndNotifications) {
    SkeletonAnimation* view = makeView("timing.json");
    record(view, [](SkeletonAnimation* v, int type, const skeleton::Event* e, int) {
        if (type == EVENT && e->name == "hit") v->unscheduleUpdate();
    });
    view->setAnimation(0, "half", false);
    step(12);
    ASSERT_EQ(notes.back(), (Note{12, EVENT, "half", "hit", 0}));
    const float frozen = view->findBone("arm")->rotation;
    EXPECT_NEAR(frozen, 90.0f * 0.2f / 0.5f, 1e-3f);
    step(100);
    EXPECT_EQ(notes.size(), 2u);
    EXPECT_FLOAT_EQ(view->findBone("arm")->rotation, frozen);
    EXPECT_EQ(view->getCurrentAnimationName(), "half");
    view->scheduleUpdate();
    step(18);  // the remaining 0.3 s
    EXPECT_EQ(notes.back(), (Note{130, END, "half", "", 0}));
    EXPECT_EQ(notesOfType(COMPLETE).at(0).frame, 130);
}

TEST_F(AnimationStateTest, PausedViewHoldsNotificationsOfCallsUntilResumed) {
    SkeletonAnimation* view = makeView("timing.json");
    record(view);
    view->unscheduleUpdate();
    view->setAnimation(0, "short", false);
    step(50);
    EXPECT_TRUE(notes.empty());
    view->scheduleUpdate();
    step(15);
    const std::vector<Note> expected = {
        {51, START, "short", "", 0}, {65, COMPLETE, "short", "", 1}, {65, END, "short", "", 0}};
    EXPECT_EQ(notes, expected);
}

// A character's death: the view hides or leaves the scene from its own handler.
TEST_F(AnimationStateTest, HidingOrRemovingTheViewFromAHandlerIsSafe) {
    for (bool remove : {false, true}) {
        SkeletonAnimation* view = makeView("timing.json");
        notes.clear();
        frame = 0;
        record(view, [remove](SkeletonAnimation* v, int type, const skeleton::Event*, int) {
            if (type != COMPLETE) return;
            if (remove)
                v->removeFromParent();  // the scene held the only reference
            else
                v->setVisible(false);
        });
        view->setAnimation(0, "quick", false);
        view->addAnimation(0, "short", false);
        step(40);
        if (remove) {
            // Removal stopped the update: nothing after the complete that removed it.
            ASSERT_EQ(notes.size(), 2u);
            EXPECT_EQ(notes.back(), (Note{6, COMPLETE, "quick", "", 1}));
        } else {
            EXPECT_FALSE(view->isVisible());
            EXPECT_EQ(notesOfType(COMPLETE).size(), 2u);  // hidden views still play
            view->removeFromParent();
        }
    }
}

TEST_F(AnimationStateTest, AHandlerMayInstallAnotherListener) {
    SkeletonAnimation* view = makeView("timing.json");
    int second = 0;
    view->setAnimationListener([&](SkeletonAnimation* v, int, int type, const skeleton::Event*, int) {
        if (type == START)
            v->setAnimationListener(
                [&](SkeletonAnimation*, int, int, const skeleton::Event*, int) { ++second; });
    });
    view->setAnimation(0, "quick", false);
    step(10);
    EXPECT_EQ(second, 2);  // complete and end
}

TEST_F(AnimationStateTest, UnknownNamesAndTracksLogAndChangeNothing) {
    SkeletonAnimation* view = makeView("timing.json");
    view->setAnimation(0, "loop", true);
    engine::LogCapture log;
    EXPECT_EQ(view->setAnimation(0, "flying", false), nullptr);
    EXPECT_EQ(view->addAnimation(0, "swimming", true), nullptr);
    EXPECT_EQ(view->setAnimation(1, "half", false), nullptr);
    EXPECT_TRUE(log.contains("flying"));
    EXPECT_TRUE(log.contains("swimming"));
    EXPECT_TRUE(log.contains("track"));
    EXPECT_EQ(view->getCurrentAnimationName(), "loop");
    EXPECT_EQ(view->getCurrent(1), nullptr);
    record(view);
    step(30);
    EXPECT_EQ(notesOfType(COMPLETE).size(), 1u);  // loop plays on undisturbed
    EXPECT_TRUE(notesOfType(END).empty());
}

}  // namespace
