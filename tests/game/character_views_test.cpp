// A character's two skeletal-animation views (side and climbing), what they tell the play field,
// the predicates the play field asks of them, and the character's sounds: those its animations call
// for, the monsters' random step sounds and the running man's sighs and loops.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CharacterTestSupport.h"
#include "engine/base/Log.h"
#include "engine/render/Label.h"

namespace {

using engine::Vec2;
using gametest::Kind;
using gametest::TestCharacter;

// Adds nothing to the shared fixture and serves to group these tests. They build characters with
// the inherited place(), then drive them by whole frames, by calling update() directly, or by
// handing a notification straight to updateSoundWithEventState. sounds() gives what has started
// since it was last called and empties that record, which is why a bare sounds() appears before
// many checks: it throws away what the set-up caused. Random48::shared() is one generator for all
// characters, so the order in which they are updated decides who gets which scripted value.
class CharacterViewsTest : public gametest::CharacterTest {};

// ---- the views ----------------------------------------------------------------------------------

TEST_F(CharacterViewsTest, InitSkeletonMakesBothViewsBesideTheCharacterPausedAndFaced) {
    struct Case {
        Kind kind;
        bool facingLeft;
        const char* sideFile;
        const char* climbFile;  // the samurai climbs in its side rig
        const char* firstAnimation;
    };
    // The facings are mixed so that both signs of the mirrored scale are checked: the man's row
    // passes false and expects -1, the psycho's passes true and expects +1.
    const Case cases[] = {
        {Kind::MAN, false, "Someone_Side", "Someone_Back", "running"},
        {Kind::PSYCHO, true, "Monster_1_Side", "Monster_1_Back", "running"},
        {Kind::WOLVERINE, false, "Monster_2_Side", "Monster_2_Back", "running"},
        {Kind::SAMURAI, true, "Monster_3_Side", "Monster_3_Side", "running"},
        {Kind::NEUTRAL_1, false, "Neutral_1_Side", "Neutral_1_Back", "walking"},
        {Kind::NEUTRAL_2, true, "Neutral_2_Side", "Neutral_2_Back", "walking"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(gametest::kindName(c.kind));
        // Capturing begins before place(), because the skeletons are loaded inside it; started
        // later, a complaint about a file or an animation would go unseen by the empty-log check
        // below.
        engine::LogCapture log;
        TestCharacter* ch = place(c.kind, c.facingLeft);
        ASSERT_NE(ch, nullptr);
        EXPECT_EQ(log.text(), "");
        skeleton::SkeletonAnimation* side = ch->getSideView();
        skeleton::SkeletonAnimation* climb = ch->getClimbView();
        // These two checks stop the test instead of just noting a failure, since the lines after
        // them go through both pointers and their skeleton data.
        ASSERT_TRUE(side && climb);
        ASSERT_TRUE(side->isLoaded() && climb->isLoaded());
        // Made from the kind's files at its view scale (the cache hands out the same data).
        auto* cache = skeleton::SkeletonDataCache::getInstance();
        EXPECT_EQ(side->getSkeletonData(),
                  cache->getSkeletonData(std::string(c.sideFile) + ".json",
                                         std::string(c.sideFile) + ".atlas", ch->getViewScale()));
        EXPECT_EQ(climb->getSkeletonData(),
                  cache->getSkeletonData(std::string(c.climbFile) + ".json",
                                         std::string(c.climbFile) + ".atlas", ch->getViewScale()));
        // Beside the character, above the rooms, holding it as their user data.
        EXPECT_EQ(side->getParent(), field->mapLayer);
        EXPECT_EQ(climb->getParent(), field->mapLayer);
        EXPECT_EQ(side->getLocalZOrder(), 1);
        EXPECT_EQ(climb->getLocalZOrder(), 1);
        EXPECT_EQ(side->getUserData(), ch);
        EXPECT_EQ(climb->getUserData(), ch);
        EXPECT_FLOAT_EQ(side->getTimeScale(), 1.0f);
        // The side view shows the run, paused until the character is activated; the other is hidden.
        EXPECT_EQ(playing(side), c.firstAnimation);
        EXPECT_TRUE(side->isVisible());
        // Showing an animation and advancing it are separate: the side view is visible with
        // "running" set, yet gets no updates until activateCharacter().
        EXPECT_FALSE(side->isUpdateScheduled());
        EXPECT_FALSE(climb->isVisible());
        EXPECT_FALSE(climb->isUpdateScheduled());
        EXPECT_TRUE(ch->isCharacterVisible());
        // The art faces left: +1 runs left, -1 runs right.
        EXPECT_FLOAT_EQ(side->getScaleX(), c.facingLeft ? 1.0f : -1.0f);
        ASSERT_NE(ch->getDebugLabel(), nullptr);
        EXPECT_EQ(ch->getDebugLabel()->getParent(), field->mapLayer);
        // Made once only.
        EXPECT_FALSE(ch->initSkeleton());
        // The refused second call must also leave the first view in place. A replacement would
        // leave anyone holding the old pointer, such as this test, looking at a view the character
        // no longer drives.
        EXPECT_EQ(ch->getSideView(), side);
    }
}

// Covers both ends of the link between character and views. With no parent there is nowhere to add
// the views, so initSkeleton() reports failure, logs it and leaves none behind, and the visibility
// query has to cope with that null. With a parent, the views must sit at the bottom centre of the
// box, not at the character's own position.
TEST_F(CharacterViewsTest, ViewsNeedAParentAndFollowTheFootOfTheBox) {
    TestCharacter* loose = TestCharacter::make(Kind::PSYCHO);
    engine::LogCapture log;
    EXPECT_FALSE(loose->initSkeleton());
    EXPECT_TRUE(log.contains("RunningSprite::initSkeleton"));
    EXPECT_EQ(loose->getSideView(), nullptr);
    EXPECT_FALSE(loose->isCharacterVisible());

    TestCharacter* c = place(Kind::PSYCHO);
    c->activateCharacter();
    runFrames(1);
    EXPECT_EQ(c->getSideView()->getPosition(), c->getBottomPosition());
    EXPECT_EQ(c->getClimbView()->getPosition(), c->getBottomPosition());
    c->setPosition(Vec2(300, 400));
    // A frame is run after the move because the check only asks that the views have caught up by
    // the end of the next frame.
    runFrames(1);
    // The character's position is the centre of its box, so the foot lies half a height lower: a
    // box 80 high at (300, 400) would put the view at (300, 360).
    EXPECT_EQ(c->getSideView()->getPosition(), Vec2(300, 400) - Vec2(0, c->getBoundingBox().size.height / 2));
}

// The host hears of view events through field->heard. The test follows one character through
// paused, running, climbing and removed, clearing the list between phases so that each check sees
// only its own phase.
TEST_F(CharacterViewsTest, NotificationsOfBothViewsReachTheHostOnlyWhileTheViewRuns) {
    TestCharacter* c = place(Kind::WOLVERINE);
    runFrames(5);
    EXPECT_TRUE(field->heard.empty()) << "paused views tell nothing";
    c->activateCharacter();
    runFrames(1);
    // Exactly one entry is wanted: the start of "running", held back during the five paused frames
    // and not repeated by the hidden climbing view. The size is asserted because entry 0 is read
    // next.
    ASSERT_EQ(field->heard.size(), 1u);
    EXPECT_EQ(field->heard[0].character, c);
    EXPECT_TRUE(field->heard[0].sideView);
    EXPECT_EQ(field->heard[0].type, skeleton::ANIMATION_START);
    EXPECT_EQ(field->heard[0].current, "running");
    // The running loop fires its look-back.
    runFrames(60);
    EXPECT_TRUE(std::any_of(field->heard.begin(), field->heard.end(),
                            [](const gametest::Heard& h) { return h.event == "running_look_back"; }));
    // The climbing view reports too.
    field->heard.clear();
    c->climbUp();
    runFrames(1);
    ASSERT_FALSE(field->heard.empty());
    // The last entry is read, not the first, so the side view may still report something while the
    // views change over.
    EXPECT_FALSE(field->heard.back().sideView);
    EXPECT_EQ(field->heard.back().current, "climb_up");
    // A removed character's views tell nothing more.
    field->heard.clear();
    c->removeCharacter();
    runFrames(5);
    EXPECT_TRUE(field->heard.empty());
}

// The wolverine's appearance is queued, not set, so the running loop in progress plays to its end
// first. The character counts as appearing from the moment of the call, though the view still
// shows "running".
TEST_F(CharacterViewsTest, TheWolverinesAppearanceWaitsQueuedBehindItsLastRun) {
    TestCharacter* c = place(Kind::WOLVERINE);
    c->activateCharacter();
    runFrames(2);
    EXPECT_FALSE(c->getSideView()->hasQueuedAnimation());
    c->playAppearAnimation();
    EXPECT_TRUE(c->isPlayAppearAnimation());
    EXPECT_EQ(playing(c->getSideView()), "running");
    EXPECT_TRUE(c->getSideView()->hasQueuedAnimation()) << "the play field reads this before a look-back";
    // Sixty frames are enough for the current pass of the loop to end and the queued entry to take
    // its place.
    runFrames(60);
    EXPECT_EQ(playing(c->getSideView()), "appear");
    // Only once.
    const skeleton::TrackEntry* appear = c->getSideView()->getCurrent();
    c->playAppearAnimation();
    // The entry is compared by address, because a restarted "appear" would have the same name and
    // pass a check on the name alone.
    EXPECT_EQ(c->getSideView()->getCurrent(), appear);
    EXPECT_FALSE(c->getSideView()->hasQueuedAnimation());
}

// No frame runs here, so each row states what playAppearAnimation() does at once: the wolverine
// queues, the samurai switches and shouts, and the other kinds listed keep what they were playing.
// The appearance flag is set for all of them, which is what makes the second call silent even for
// the samurai.
TEST_F(CharacterViewsTest, AppearanceByKind) {
    struct Case {
        Kind kind;
        const char* playing;
        bool queued;
        std::vector<std::string> sounds;
    };
    const Case cases[] = {
        {Kind::WOLVERINE, "running", true, {}},  {Kind::SAMURAI, "appear", false, {"samurai_shout"}},
        {Kind::PSYCHO, "running", false, {}},    {Kind::MAN, "running", false, {}},
        {Kind::NEUTRAL_1, "walking", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(gametest::kindName(c.kind));
        TestCharacter* ch = place(c.kind);
        // Empties the record, so that the comparison below holds only sounds of the appearance.
        sounds();
        ch->playAppearAnimation();
        EXPECT_TRUE(ch->isPlayAppearAnimation());
        EXPECT_EQ(playing(ch->getSideView()), c.playing);
        EXPECT_EQ(ch->getSideView()->hasQueuedAnimation(), c.queued);
        EXPECT_EQ(sounds(), c.sounds);
        ch->playAppearAnimation();
        EXPECT_TRUE(sounds().empty()) << "a second appearance plays nothing";
    }
}

// Each row brings a fresh character into one state and then asks all five questions, so a
// predicate that answers yes too widely fails as surely as one that answers no. The answers depend
// on which animation is current and on whether its view is visible.
TEST_F(CharacterViewsTest, PredicatesReadTheCurrentAnimationOfTheShownView) {
    struct Case {
        const char* what;
        Kind kind;
        std::function<void(TestCharacter*)> action;
        bool stop, prepair, ladder, attack, visible;
    };
    // The two psycho stop rows differ only in visibility, and hiding the view turns the stop
    // answer to false. The ladder rows separate two stages: the neutral is still getting on, so
    // both prepair and ladder are true, while the psycho is already climbing and only ladder is.
    // The attack row passes no target, so attacking must be read from the animation alone.
    const Case cases[] = {
        {"running", Kind::MAN, [](TestCharacter*) {}, false, false, false, false, true},
        {"stop", Kind::PSYCHO, [](TestCharacter* c) { c->playStopForDeath(); }, true, false, false, false,
         true},
        {"lock with the axe", Kind::MAN,
         [](TestCharacter* c) {
             c->giveAxe();
             c->getSideView()->setAnimation(0, "lock_axe", false);
         },
         true, false, false, false, true},
        {"a stop that is hidden", Kind::PSYCHO,
         [](TestCharacter* c) {
             c->playStopForDeath();
             c->getSideView()->setVisible(false);
         },
         false, false, false, false, false},
        {"getting onto a ladder", Kind::NEUTRAL_1,
         [](TestCharacter* c) {
             c->climbUp();
             c->setMove(MOVE_DIRECTION::STOP);  // only the animation says it climbs
         },
         false, true, true, false, true},
        {"climbing", Kind::PSYCHO, [](TestCharacter* c) { c->climbUp(); }, false, false, true, false, true},
        {"attacking", Kind::WOLVERINE, [](TestCharacter* c) { c->playAttackAnimation(nullptr); }, false,
         false, false, true, true},
        {"frozen and hidden", Kind::WOLVERINE, [](TestCharacter* c) { c->freezeAndHiddenCharacter(); }, false,
         false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestCharacter* ch = place(c.kind);
        c.action(ch);
        EXPECT_EQ(ch->isPlayingStopAnimation(), c.stop);
        EXPECT_EQ(ch->isPlayingPrepairToClimb(), c.prepair);
        EXPECT_EQ(ch->isClimbingLadder(), c.ladder);
        EXPECT_EQ(ch->isPlayingAttackAnimation(), c.attack);
        EXPECT_EQ(ch->isCharacterVisible(), c.visible);
    }
}

TEST_F(CharacterViewsTest, SpeedStepsThatReadTheViews) {
    // A stop, a lock or getting onto a ladder holds the character; an attacker closes the gap at once.
    TestCharacter* man = place(Kind::MAN);
    // The undisturbed speed is kept as a yardstick. After the view is hidden the same vector must
    // come back exactly, which shows that the lock held the speed at zero without overwriting it.
    const Vec2 run = man->getSpeedVector();
    EXPECT_GT(run.x, 0.0f);
    man->getSideView()->setAnimation(0, "lock", false);
    EXPECT_EQ(man->getSpeedVector(), Vec2::ZERO);
    man->getSideView()->setVisible(false);
    EXPECT_EQ(man->getSpeedVector(), run) << "a hidden view holds nothing";

    TestCharacter* neutral = place(Kind::NEUTRAL_1);
    neutral->climbUp();
    EXPECT_EQ(playing(neutral->getClimbView()), "prepair_climb");
    // The neutral already has its climbing direction but must not rise while it is getting on,
    // otherwise it would slide up the ladder before its climbing animation starts.
    EXPECT_EQ(neutral->getSpeedVector(), Vec2::ZERO);

    TestCharacter* samurai = place(Kind::SAMURAI, false, {50, 200});
    TestCharacter* target = place(Kind::PSYCHO, true, {150, 200});
    samurai->playAttackAnimation(target);
    ASSERT_FALSE(samurai->isDeath());
    // Two boxes touch when their centres are half the sum of their widths apart. The centres here
    // are at 50 and 150, so with boxes 40 and 30 wide half would be 35 and the gap 100 - 35 = 65.
    const float half = (samurai->getCollisionRect().size.width + target->getCollisionRect().size.width) / 2;
    const float gap = target->getPositionX() - samurai->getPositionX() - half;
    // With a gap of zero or less the characters would already touch, and the next check could not
    // tell closing in from standing still.
    ASSERT_GT(gap, 0.0f);
    // The whole gap comes back as a single step, not the usual running speed. The small tolerance
    // absorbs float rounding in the subtraction.
    EXPECT_NEAR(samurai->getSpeedVector().x, gap, 1e-3);
    EXPECT_EQ(samurai->getSpeedVector().y, 0.0f);
    // Taking that step by hand brings the boxes edge to edge, and there the speed has to fall to
    // zero or the attacker would push into its target.
    samurai->setPositionX(samurai->getPositionX() + gap);
    EXPECT_EQ(samurai->getSpeedVector(), Vec2::ZERO) << "close enough: it stands and strikes";
}

// A view whose files cannot be found is still created, but unloaded, so callers get a usable
// pointer. The danger is in actions that wait for an animation to finish: with nothing to play, no
// end would ever be reported, so the character must move on by itself.
TEST_F(CharacterViewsTest, MissingSkeletonFilesGiveInertViewsAndTheCharacterStillMoves) {
    // No rig at all: the psycho's files are not on the search paths.
    engine::FileUtils::getInstance()->setSearchPaths({"objects"});
    engine::LogCapture log;
    TestCharacter* psycho = place(Kind::PSYCHO);
    ASSERT_NE(psycho->getSideView(), nullptr);
    EXPECT_TRUE(log.contains("Monster_1_Side")) << log.text();
    EXPECT_FALSE(psycho->getSideView()->isLoaded());
    psycho->activateCharacter();
    EXPECT_GT(psycho->getSpeedVector().x, 0.0f);
    // Its actions find nothing to play, and nothing to wait for.
    Random48::shared().script({3});  // no turn at once: it would stop first
    // The psycho was placed facing right, so running left afterwards proves that the turn was
    // completed without its stop animation.
    psycho->goBack(nullptr);
    EXPECT_TRUE(psycho->isRunningLeft()) << "a stop that cannot play must not hold it for ever";
    psycho->jumpDown();
    psycho->continueRunning(MOVE_DIRECTION::NONE);
    EXPECT_TRUE(psycho->isRunningLeft()) << "landed with no fall to wait for, it runs on at once";
    psycho->climbUp();
    EXPECT_NE(psycho->getSpeedVector(), Vec2::ZERO);
    // Nothing is checked after these frames; they are here to put the per-frame update through
    // both unloaded views while the character climbs.
    runFrames(3);
}

// The two views load independently: a side rig that fails to load must not take the climbing one
// with it. The character then has to run, climb and die with one working view.
TEST_F(CharacterViewsTest, ABrokenSkeletonFileGivesAnInertViewWithALogLine) {
    const std::string resources = QUORRIDOR_RESOURCES_DIR;
    // "rigs" is listed first so that its files are found before those of the same name in the
    // game's own animation folder; files it lacks still come from there.
    engine::FileUtils::getInstance()->setSearchPaths({"rigs", "objects", resources + "/animation"});
    engine::LogCapture log;
    TestCharacter* wolverine = place(Kind::WOLVERINE);
    EXPECT_TRUE(log.contains("Monster_2_Side")) << log.text();
    EXPECT_FALSE(wolverine->getSideView()->isLoaded());
    EXPECT_TRUE(wolverine->getClimbView()->isLoaded()) << "its climbing rig is sound";
    wolverine->activateCharacter();
    runFrames(3);
    EXPECT_GT(wolverine->getSpeedVector().x, 0.0f);
    wolverine->climbUp();
    EXPECT_EQ(playing(wolverine->getClimbView()), "climb_up");
    // This death belongs to the side view, which has nothing to play, so being dead must not
    // depend on an animation starting.
    wolverine->playDeathAnimationOnThornRoom();
    EXPECT_TRUE(wolverine->isDeath());
    runFrames(3);
}

// Here the rig loads but lacks most animations. Asking for a missing one must leave a log line
// naming it and keep the current animation, and the action that asked must carry on as if there
// were nothing to wait for.
TEST_F(CharacterViewsTest, AnAnimationTheRigLacksIsALogLineNeverAStuckCharacter) {
    // A psycho rig that knows only "running".
    const std::string resources = QUORRIDOR_RESOURCES_DIR;
    engine::FileUtils::getInstance()->setSearchPaths({"rigs", "objects", resources + "/animation"});
    TestCharacter* psycho = place(Kind::PSYCHO);
    ASSERT_TRUE(psycho->getSideView()->isLoaded());
    psycho->activateCharacter();
    runFrames(2);
    // Capturing starts only after the character is running, so the "stop" and "fall" lines can
    // come only from the actions below.
    engine::LogCapture log;
    Random48::shared().script({3});
    psycho->goBack(nullptr);
    EXPECT_TRUE(log.contains("stop")) << log.text();
    EXPECT_TRUE(psycho->isRunningLeft());
    EXPECT_EQ(playing(psycho->getSideView()), "running");
    psycho->jumpDown();
    EXPECT_TRUE(log.contains("fall"));
    psycho->continueRunning(MOVE_DIRECTION::NONE);
    EXPECT_TRUE(psycho->isRunningLeft());
    // The extra frames give a leftover wait the chance to show itself: the speed must still point
    // left well after the landing.
    runFrames(40);
    EXPECT_LT(psycho->getSpeedVector().x, 0.0f);
}

// ---- sounds of the animations -------------------------------------------------------------------

struct SoundStep {
    const char* animation;  // set on the side view ("climb*": the climbing view) before the notification
    int type;
    const char* event;
    // Sounds expected from this step alone, in order. A leading "+" marks one started as a loop,
    // which then also shows in loops() until it is stopped.
    std::vector<std::string> sounds;
};

// One man goes through all the steps, so the rows depend on their order: each starts with the loop
// the previous one left. Running and climbing swap loops, a stop ends the loop, and the one-off
// sounds after it leave none running.
TEST_F(CharacterViewsTest, TheRunningMansAnimationSoundsAndLoops) {
    TestCharacter* man = place(Kind::MAN);
    using skeleton::ANIMATION_COMPLETE;
    using skeleton::ANIMATION_EVENT;
    using skeleton::ANIMATION_START;
    const SoundStep steps[] = {
        {"running", ANIMATION_START, nullptr, {"+someone_running"}},
        {"running", ANIMATION_COMPLETE, nullptr, {}},  // the loop keeps going, not restarted
        {"climb", ANIMATION_START, nullptr, {"+clim_ladder"}},
        {"running_axe", ANIMATION_START, nullptr, {"+someone_running"}},
        {"stop", ANIMATION_START, nullptr, {"someone_driff_running"}},
        {"lock_axe", ANIMATION_COMPLETE, nullptr, {}},
        {"jump", ANIMATION_START, nullptr, {"someone_jump_start"}},
        {"fall_axe", ANIMATION_COMPLETE, nullptr, {"someone_jump_end"}},
        {"attack", ANIMATION_EVENT, "attack_effected", {"someone_ax_cut"}},
        {"attack", ANIMATION_START, nullptr, {}},
        {"death_back", ANIMATION_START, nullptr, {"body_drop"}},
    };
    // Goes with steps by index, eleven entries each, and nothing checks that the lengths agree: a
    // row added to one table needs its partner here, or the loop below reads past the end.
    const std::vector<std::string> loopsAfter[] = {{"someone_running"},
                                                   {"someone_running"},
                                                   {"clim_ladder"},
                                                   {"someone_running"},
                                                   {},
                                                   {},
                                                   {},
                                                   {},
                                                   {},
                                                   {},
                                                   {}};
    int i = 0;
    for (const SoundStep& s : steps) {
        SCOPED_TRACE(std::string(s.animation) + " " + std::to_string(s.type));
        // rfind with start 0 can match only at the very beginning, so this is a prefix test:
        // "climb" picks the climbing view, "running_axe" the side view.
        const bool climbing = std::string(s.animation).rfind("climb", 0) == 0;
        skeleton::SkeletonAnimation* view = climbing ? man->getClimbView() : man->getSideView();
        // The notification carries no animation name, only the view, so the animation has to be
        // current before the call for the sound to be chosen from it.
        view->setAnimation(0, s.animation, true);
        skeleton::Event event;
        if (s.event) event.name = s.event;
        man->updateSoundWithEventState(view, 0, s.type, s.event ? &event : nullptr);
        EXPECT_EQ(sounds(), s.sounds);
        EXPECT_EQ(loops(), loopsAfter[i]);
        ++i;
    }
}

// Switching the sound off stops every effect behind the man's back (the pause screen's switch, a
// scene change); once it is on again the next notification of his run or climb starts the loop anew,
// and the breath starts again at the next stair.
TEST_F(CharacterViewsTest, LoopsStoppedBehindTheMansBackStartAgainAtTheNextNotification) {
    struct Case {
        const char* animation;
        const char* loop;
    };
    const Case cases[] = {{"running", "someone_running"},
                          {"running_axe", "someone_running"},
                          {"climb", "clim_ladder"},
                          {"climb_axe", "clim_ladder"}};
    using skeleton::ANIMATION_COMPLETE;
    using skeleton::ANIMATION_START;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation);
        TestCharacter* man = place(Kind::MAN);
        const bool climbing = std::string(c.animation).rfind("climb", 0) == 0;
        skeleton::SkeletonAnimation* view = climbing ? man->getClimbView() : man->getSideView();
        view->setAnimation(0, c.animation, true);
        sounds();
        man->updateSoundWithEventState(view, 0, ANIMATION_START, nullptr);
        EXPECT_EQ(sounds(), std::vector<std::string>{std::string("+") + c.loop});
        // Sound off: every effect stops; the run goes on and starts nothing.
        CommonConstant::isSoundOn = false;
        engine::AudioEngine::getInstance()->stopAllEffects();
        man->updateSoundWithEventState(view, 0, ANIMATION_COMPLETE, nullptr);
        EXPECT_TRUE(sounds().empty());
        EXPECT_TRUE(loops().empty());
        // Sound on: the next cycle of the same run brings the loop back, once.
        CommonConstant::isSoundOn = true;
        man->updateSoundWithEventState(view, 0, ANIMATION_COMPLETE, nullptr);
        EXPECT_EQ(sounds(), std::vector<std::string>{std::string("+") + c.loop});
        man->updateSoundWithEventState(view, 0, ANIMATION_COMPLETE, nullptr);
        EXPECT_TRUE(sounds().empty()) << "a loop that plays is not started twice";
        EXPECT_EQ(loops(), std::vector<std::string>{c.loop});
        // Stopped while the sound stays on (a scene stopping every effect): the next cycle restarts it.
        engine::AudioEngine::getInstance()->stopAllEffects();
        man->updateSoundWithEventState(view, 0, ANIMATION_COMPLETE, nullptr);
        EXPECT_EQ(loops(), std::vector<std::string>{c.loop});
        sounds();
        man->stopRunningSoundEffect();
        EXPECT_TRUE(loops().empty());
        man->removeCharacter();
    }
    // The breath loop, which shares the helper: after every effect stopped, the next stair breathes.
    TestCharacter* man = place(Kind::MAN);
    man->enterStairUp();
    EXPECT_EQ(sounds(), std::vector<std::string>{"+someone_sigh"});
    engine::AudioEngine::getInstance()->stopAllEffects();
    man->enterNormalHorizontalMove();
    man->enterStairUp();
    EXPECT_EQ(sounds(), std::vector<std::string>{"+someone_sigh"});
    man->stopRunningSoundEffect();
}

// The hit event gives the attacker's own blow, followed by a scream when the target is the man.
// The other event and the plain start of the attack stay silent, so a blow is heard when it lands
// and not when the arm goes up.
TEST_F(CharacterViewsTest, MonstersAndNeutralsSoundTheirBlowsAndFalls) {
    struct Case {
        Kind attacker;
        bool onTheMan;
        std::vector<std::string> blow;
        const char* death;
    };
    const Case cases[] = {
        {Kind::PSYCHO, true, {"psycho_hit", "someone_scream"}, "death"},
        {Kind::WOLVERINE, false, {"wol_hit"}, "death_2"},
        {Kind::SAMURAI, true, {"samurai_sword", "someone_scream"}, "death_2"},
        {Kind::NEUTRAL_1, false, {"neautral1_sword"}, "death"},
        {Kind::NEUTRAL_2, true, {"neautral2_hit", "someone_scream"}, "death"},
    };
    skeleton::Event hit;
    hit.name = "attack_effected";
    skeleton::Event other;
    other.name = "running_look_back";
    for (const Case& c : cases) {
        SCOPED_TRACE(gametest::kindName(c.attacker));
        TestCharacter* a = place(c.attacker, false, {50, 200});
        TestCharacter* b = place(c.onTheMan ? Kind::MAN : Kind::PSYCHO, true, {80, 200});
        // The target given here decides on the scream, because the sound call further down
        // receives only the view and the event.
        a->playAttackAnimation(b);
        sounds();
        a->updateSoundWithEventState(a->getSideView(), 0, skeleton::ANIMATION_EVENT, &hit);
        EXPECT_EQ(sounds(), c.blow);
        a->updateSoundWithEventState(a->getSideView(), 0, skeleton::ANIMATION_EVENT, &other);
        a->updateSoundWithEventState(a->getSideView(), 0, skeleton::ANIMATION_START, nullptr);
        EXPECT_TRUE(sounds().empty());
        a->getSideView()->setAnimation(0, c.death, false);
        a->updateSoundWithEventState(a->getSideView(), 0, skeleton::ANIMATION_START, nullptr);
        // Start and completion are both sent before sounds() is read, so the pair together must
        // give exactly one body_drop.
        a->updateSoundWithEventState(a->getSideView(), 0, skeleton::ANIMATION_COMPLETE, nullptr);
        EXPECT_EQ(sounds(), std::vector<std::string>{"body_drop"});
    }
}

// Muting must not change the game: if a random draw were skipped because its sound is off, all
// later draws from the shared generator would shift and the same seed would play out differently.
TEST_F(CharacterViewsTest, SoundOffStartsNothingButTheDrawsAreTheSame) {
    // The debug switch (a label that writes every speed) changes no draw either.
    auto run = [this](bool soundOn) {
        CommonConstant::isSoundOn = soundOn;
        CommonConstant::isShowDebugInfo = !soundOn;
        // Seeding comes before the characters are placed, so draws made while they are built are
        // part of the comparison too.
        Random48::shared().seed(42);
        TestCharacter* man = place(Kind::MAN);
        TestCharacter* psycho = place(Kind::PSYCHO);
        man->activateCharacter();
        psycho->activateCharacter();
        // 2 * 60 * 60 frames are two minutes at 60 frames a second, more than one full 90-second
        // cycle of step sounds and several sighs.
        runFrames(2 * 60 * 60);
        // The generator's state stands for the whole history of draws: one draw more or fewer in
        // either run would leave it different.
        const uint64_t state = Random48::shared().getState();
        const std::vector<int> schedule = psycho->getStepSoundSchedule();
        EXPECT_EQ(man->getDebugLabel()->isVisible(), !soundOn);
        man->removeCharacter();
        psycho->removeCharacter();
        return std::make_pair(state, schedule);
    };
    const auto on = run(true);
    // Shows that the first run did make sounds, without which the silence of the second would
    // prove nothing, and empties the record for it.
    EXPECT_FALSE(sounds().empty());
    const auto off = run(false);
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(on, off);
}

// ---- the step-sound schedule --------------------------------------------------------------------

// getRandomNumber(a, b) gives a + r % (b - a) for the generator's r, so a scripted r of t - a
// draws t.
TEST_F(CharacterViewsTest, StepScheduleDrawsUntilEachTimeIsAcceptedExactly) {
    struct Case {
        const char* what;
        Kind kind;
        std::vector<int32_t> raw;  // scripted values of the generator
        std::vector<int> schedule;
    };
    // The first time is drawn from 0 to 44, the second from 45 to 89, each again until accepted.
    // In the neutral's row 44 is taken at once; then 5 gives 45 + 5 = 50, only 6 s later, and 9
    // gives 54, 10 s later, both refused; 10 gives 55, 11 s later, and is accepted.
    const Case cases[] = {
        {"psycho: 20 s is too early, 21 s is the first allowed", Kind::PSYCHO, {5, 20, 21, 5}, {21, 50}},
        {"wolverine: 10 s is too early, 11 s is allowed", Kind::WOLVERINE, {10, 11, 0}, {11, 45}},
        {"neutral: the second waits 11 s after a late first", Kind::NEUTRAL_1, {44, 5, 9, 10}, {44, 55}},
        {"psycho at once", Kind::PSYCHO, {30, 0}, {30, 45}},
        {"second neutral, two rejections of the first", Kind::NEUTRAL_2, {0, 3, 12, 44}, {12, 89}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestCharacter* ch = place(c.kind);
        const uint64_t state = Random48::shared().getState();
        std::vector<int32_t> scripted = c.raw;
        scripted.push_back(999);  // must stay unread
        Random48::shared().script(scripted);
        EXPECT_EQ(ch->getListRandomPlaySoundEffect(), c.schedule);
        // One value left, the 999, fixes the number of draws: a draw too many would have eaten it,
        // and a draw too few would leave more.
        EXPECT_EQ(Random48::shared().scriptedLeft(), 1u) << "draws consumed";
        EXPECT_EQ(Random48::shared().getState(), state);
        // Drops the unread 999, which would otherwise be the next value handed out.
        Random48::shared().script({});
    }
}

// The schedule repeats every 90 seconds. For the psycho the raw values 21 and 5 give 21 and 50, so
// the second cycle sounds at 90 + 21 = 111 and 90 + 50 = 140; the wolverine's 11 and 45 return at
// 101 and 135.
TEST_F(CharacterViewsTest, StepSoundsComeAtTheScheduledSecondsOfEveryCycle) {
    struct Case {
        Kind kind;
        std::vector<int32_t> raw;
        const char* sound;
        bool firstFrameSound;
        std::vector<double> times;  // seconds of the sounds after the first frame's, within 1 frame
    };
    const Case cases[] = {
        {Kind::PSYCHO, {21, 5}, "psycho_steps", true, {21, 50, 111, 140}},
        {Kind::WOLVERINE, {11, 0}, "wol_roar", true, {11, 45, 101, 135}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(gametest::kindName(c.kind));
        TestCharacter* ch = place(c.kind);
        sounds();
        Random48::shared().script(c.raw);
        std::vector<double> times;
        bool first = false;
        // The character's own update, frame by frame; its side view shows the running loop.
        for (int frame = 1; frame <= 150 * 60; ++frame) {
            ch->update(enginetest::kFrame);
            for (const std::string& s : sounds()) {
                EXPECT_EQ(s, c.sound);
                // The sound of the very first frame is outside the schedule, so it is noted apart
                // and kept out of the times.
                if (frame == 1) {
                    first = true;
                } else {
                    times.push_back(frame / 60.0);
                }
            }
        }
        // Only two values were scripted and both are gone, so the schedule took two draws.
        EXPECT_EQ(Random48::shared().scriptedLeft(), 0u);
        EXPECT_EQ(first, c.firstFrameSound);
        // The lengths must agree before the loop indexes both lists. The run of 150 s ends well
        // before a third cycle could sound, at 180 + 11 = 191 s at the earliest.
        ASSERT_EQ(times.size(), c.times.size());
        for (size_t i = 0; i < times.size(); ++i)
            EXPECT_NEAR(times[i], c.times[i], 1.5 / 60.0) << "sound " << i;
        EXPECT_EQ(ch->getStepSoundSchedule(), std::vector<int>({int(c.times[0]), int(c.times[1])}))
            << "made once, used in every cycle";
    }
}

// A time that comes while the character is doing something else is not dropped. It stays due, and
// the sound is made on the first update in which the right movement is seen.
TEST_F(CharacterViewsTest, StepSoundsWaitForTheWalkTheyBelongTo) {
    // A neutral breathes only on a stair; a monster seen doing anything but run waits and tries again.
    TestCharacter* neutral = place(Kind::NEUTRAL_1);
    TestCharacter* psycho = place(Kind::PSYCHO);
    sounds();
    // The neutral is updated first and takes 11 and 0, for 11 s and 45 s; the psycho then takes 21
    // and 5, for 21 s and 50 s. Swapping the two update blocks would swap the schedules.
    Random48::shared().script({11, 0, 21, 5});
    for (int frame = 0; frame < 15 * 60; ++frame)
        neutral->update(enginetest::kFrame);
    EXPECT_TRUE(sounds().empty()) << "walking: no breath, and none at the first frame";
    // Fifteen seconds have passed, so the time at 11 s is overdue, and the single update after
    // stepping onto the stair is enough for the breath.
    neutral->enterStairUp();
    neutral->update(enginetest::kFrame);
    EXPECT_EQ(sounds(), std::vector<std::string>{"neautral_breathing"});

    psycho->update(enginetest::kFrame);
    EXPECT_EQ(sounds(), std::vector<std::string>{"psycho_steps"});
    psycho->getSideView()->setAnimation(0, "attack", false);
    // Twenty-five seconds of attacking carry the psycho past its time at 21 s without a sound.
    for (int frame = 0; frame < 25 * 60; ++frame)
        psycho->update(enginetest::kFrame);
    EXPECT_TRUE(sounds().empty());
    psycho->getSideView()->setAnimation(0, "running", true);
    psycho->update(enginetest::kFrame);
    EXPECT_EQ(sounds(), std::vector<std::string>{"psycho_steps"}) << "the same time, tried again";
    // Dead, it has no more steps; the running man and the samurai never had any.
    psycho->setDead();
    TestCharacter* samurai = place(Kind::SAMURAI);
    // A further minute takes the psycho past its second time at 50 s, so the silence comes from
    // its being dead and not from having nothing due.
    for (int frame = 0; frame < 60 * 60; ++frame) {
        psycho->update(enginetest::kFrame);
        samurai->update(enginetest::kFrame);
    }
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(samurai->getStepSoundSchedule().empty());
}

// Complements the scripted cases with real draws: each schedule must keep within its limits, and
// the extremes seen over all seeds must be the limits themselves, so a range that is too narrow
// fails as well.
TEST_F(CharacterViewsTest, StepScheduleBoundsOverAThousandSeeds) {
    TestCharacter* psycho = place(Kind::PSYCHO);
    TestCharacter* wolverine = place(Kind::WOLVERINE);
    TestCharacter* neutral = place(Kind::NEUTRAL_2);
    // The starting values lie outside the possible results, 99 above the largest and 0 below the
    // smallest, so the first draw replaces them.
    int earliestPsycho = 99, earliestOther = 99, latestFirst = 0, latestSecond = 0;
    for (uint64_t seed = 1; seed <= 1000; ++seed) {
        Random48::shared().seed(seed);
        for (TestCharacter* c : {psycho, wolverine, neutral}) {
            const std::vector<int> s = c->getListRandomPlaySoundEffect();
            ASSERT_EQ(s.size(), 2u);
            const int low = c == psycho ? 21 : 11;
            ASSERT_GE(s[0], low) << "seed " << seed;
            ASSERT_LE(s[0], 44) << "seed " << seed;
            // Up to a first time of 34 the fixed 45 is the stricter limit; from 35 on the
            // 11-second distance takes over, so a first time of 40 asks for at least 51.
            ASSERT_GE(s[1], std::max(45, s[0] + 11)) << "seed " << seed;
            ASSERT_LE(s[1], 89) << "seed " << seed;
            (c == psycho ? earliestPsycho : earliestOther) =
                std::min(c == psycho ? earliestPsycho : earliestOther, s[0]);
            latestFirst = std::max(latestFirst, s[0]);
            latestSecond = std::max(latestSecond, s[1]);
        }
    }
    // The bounds are reached, not merely respected.
    EXPECT_EQ(earliestPsycho, 21);
    EXPECT_EQ(earliestOther, 11);
    EXPECT_EQ(latestFirst, 44);
    EXPECT_EQ(latestSecond, 89);
}

// ---- the running man's sighs and loops ----------------------------------------------------------

TEST_F(CharacterViewsTest, TheRunningManSighsAtOnceThenEverySixToTwentySeconds) {
    TestCharacter* man = place(Kind::MAN);
    sounds();
    // A raw value r gives a wait of 6 + r seconds for r up to 14, so 4, 14 and 0 mean 10, 20 and 6
    // s. The fourth sigh draws 9, a wait of 15 s, which puts the fifth beyond the end of the loop;
    // 99 is there to stay unread.
    Random48::shared().script({4, 14, 0, 9, 99});
    std::vector<int> frames;
    for (int frame = 1; frame <= 37 * 60; ++frame) {
        man->update(enginetest::kFrame);
        for (const std::string& s : sounds())
            if (s == "someone_sigh") frames.push_back(frame);
    }
    // At once, then 10 s, 20 s and 6 s apart: one draw each.
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0], 1);
    // One frame of leeway, since a countdown lowered by a float each frame may reach zero a frame
    // early or late.
    EXPECT_NEAR(frames[1], 1 + 600, 1);
    EXPECT_NEAR(frames[2], 1 + 600 + 1200, 1);
    EXPECT_NEAR(frames[3], 1 + 600 + 1200 + 360, 1);
    EXPECT_EQ(Random48::shared().scriptedLeft(), 1u);

    // Climbing or a stair cuts the sigh and starts the countdown again, with the breath loop on.
    man->climbUp();
    // The fourth sigh came at about frame 2161 and the loop ended at 2220, so a countdown left
    // alone would be near 14 s by now. A full 15 shows that it was started afresh.
    EXPECT_FLOAT_EQ(man->sighCountdown(), 15.0f);
    EXPECT_EQ(loops(), std::vector<std::string>{"someone_sigh"});
    man->stopRunningSoundEffect();
    EXPECT_TRUE(loops().empty());
    // Dead, he still sighs.
    man->setDead();
    // Clears what is left of the script, so the waits from here on come from the generator itself.
    Random48::shared().script({});
    sounds();
    // The longest wait is 20 s, so 21 s must bring at least one sigh whatever is drawn.
    for (int frame = 0; frame < 21 * 60; ++frame)
        man->update(enginetest::kFrame);
    EXPECT_FALSE(sounds().empty());
}

TEST_F(CharacterViewsTest, StairsStartTheBreathOnceAndTheViewsUpstair) {
    enum State { ALIVE, DEAD, ATTACKING };
    struct Case {
        Kind kind;
        State state;
        const char* side;  // after stepping onto a stair
        std::vector<std::string> sounds;
    };
    const Case cases[] = {
        {Kind::MAN, ALIVE, "running", {"+someone_sigh"}},
        {Kind::WOLVERINE, ALIVE, "upstair", {}},
        {Kind::NEUTRAL_1, ALIVE, "upstair", {}},
        {Kind::NEUTRAL_2, ALIVE, "upstair", {}},
        {Kind::PSYCHO, ALIVE, "running", {}},
        {Kind::SAMURAI, ALIVE, "running", {}},
        // A dead man reaching a stair (still running on to his death) takes no breath; the dead and the
        // striking keep what they play.
        {Kind::MAN, DEAD, "running", {}},
        {Kind::WOLVERINE, DEAD, "running", {}},
        {Kind::NEUTRAL_1, ATTACKING, "walking", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << gametest::kindName(c.kind) << " state " << c.state);
        TestCharacter* ch = place(c.kind);
        if (c.state == DEAD) ch->setDead();
        if (c.state == ATTACKING) ch->setAttacking();
        sounds();
        ch->enterStairUp();
        EXPECT_TRUE(ch->isPlayingStairAnimation());
        EXPECT_EQ(playing(ch->getSideView()), c.side);
        skeleton::TrackEntry* entry = ch->getSideView()->getCurrent();
        ch->enterStairDown();
        ch->enterStairUp();
        EXPECT_EQ(ch->getSideView()->getCurrent(), entry) << "an upstair already playing is kept";
        EXPECT_EQ(sounds(), c.sounds) << "one breath loop only";
        ch->enterNormalHorizontalMove();
        EXPECT_FALSE(ch->isPlayingStairAnimation());
        ch->stopRunningSoundEffect();
    }
}

}  // namespace
