// The shared helpers: the seeded generator and the random numbers drawn from it, the number and text
// helpers, the rounded toast box, the toast itself, frame animations, sequences and the grey overlay.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ObjectTestSupport.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Application.h"
#include "engine/base/Log.h"
#include "engine/render/Animate.h"
#include "engine/render/Animation.h"
#include "engine/render/DrawNode.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "frame/GameUtils.h"
#include "frame/Random48.h"
#include "screens/GraySprite.h"

namespace {

using engine::Vec2;

// Checks the helpers by comparing results with known values. Plain TEST cases cover numbers and
// text, while those that build nodes use this fixture, whose base brings runFrames to move
// scheduled actions forward. Some state outlives a single test: getRandomNumber draws from one
// shared generator, so a test that needs repeatable draws seeds it first, and the launch options
// are put back after use. Where a failure should be logged, a LogCapture is created before the
// call, since it has to exist when the message is written.
class GameUtilsTest : public gametest::ObjectTest {};

// ---- the generator ------------------------------------------------------------------------------

TEST(Random48, DrawsWhatTheCLibrarysGeneratorDrawsFromTheSameSeed) {
    // srand48 takes just the low 32 bits of its argument, so the last seed has to act like
    // 0x56789ABC. A generator that mixed in the higher bits would pass the four smaller seeds and
    // fail here.
    for (uint64_t seed : {0ull, 1ull, 42ull, 0xDEADBEEFull, 0x123456789ABCull}) {
        SCOPED_TRACE(seed);
        Random48 ours;
        ours.seed(seed);
        srand48(static_cast<long>(seed));
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(ours.nextInt31(), static_cast<int32_t>(lrand48())) << "draw " << i;
        // Both sides start over, so the doubles are compared from the first draw. lrand48 shows
        // the upper 31 of the 48 state bits; drand48 uses all 48, so this loop also checks the 17
        // low bits the first one can't see.
        ours.seed(seed);
        srand48(static_cast<long>(seed));
        for (int i = 0; i < 50; ++i)
            ASSERT_EQ(ours.nextDouble(), drand48()) << "draw " << i;
    }
}

TEST(Random48, ScriptedValuesComeFirstAndLeaveTheStateAlone) {
    Random48 scripted;
    scripted.seed(9);
    Random48 plain;
    plain.seed(9);
    // The script is queued after seeding and drained in the order given. Its two values must not
    // advance the 48-bit state, or the twin generator, which has drawn nothing yet, would be two
    // steps behind below.
    scripted.script({4, 17});
    EXPECT_EQ(scripted.scriptedLeft(), 2u);
    EXPECT_EQ(scripted.nextInt31(), 4);
    EXPECT_EQ(scripted.scriptedLeft(), 1u);
    EXPECT_EQ(scripted.nextInt31(), 17);
    EXPECT_EQ(scripted.scriptedLeft(), 0u);
    // Then the seeded sequence goes on from where it stood.
    EXPECT_EQ(scripted.getState(), plain.getState());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(scripted.nextInt31(), plain.nextInt31()) << "draw " << i;
}

TEST(Random48, TheLaunchSeedsFromTheCommandLineWhenGivenOne) {
    engine::LaunchOptions& options = engine::Application::launchOptions();
    // The options are one object shared by the whole process, so a copy is kept and written back
    // on the last line. The checks in between are EXPECT, not ASSERT: an ASSERT would return early
    // and leave seed 777 set for later tests.
    const engine::LaunchOptions saved = options;
    options.hasSeed = true;
    options.seed = 777;
    EXPECT_EQ(Random48::seedForLaunch(), 777u);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i)
        first.push_back(GameUtils::getRandomNumber(0, 1000));
    // Seeding again with the same option must rewind the generator getRandomNumber uses, so the
    // same 20 numbers return.
    Random48::seedForLaunch();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(GameUtils::getRandomNumber(0, 1000), first[i]) << "draw " << i;
    // Without --seed the time in seconds is the seed.
    options.hasSeed = false;
    // Read before the call, so the seed can't be smaller. The clock may tick over between the two
    // readings, hence the two seconds of slack above it.
    const uint64_t before = static_cast<uint64_t>(std::time(nullptr));
    const uint64_t used = Random48::seedForLaunch();
    EXPECT_GE(used, before);
    EXPECT_LE(used, before + 2);
    options = saved;
}

TEST(GameUtilsRandom, BoundsAndDegenerateRanges) {
    Random48::shared().seed(5);
    struct Case {
        int a, b;
        int low, high;  // inclusive
    };
    const Case cases[] = {
        {3, 3, 3, 3},                                      // an empty range gives its start
        {3, 2, 3, 3},                                      // so does the one below it
        {0, 1, 0, 0},                                      // a one-value range
        {0, 6, 0, 5},                                      // the end is never drawn
        {-5, 5, -5, 4},                                    //
        {10, 0, 1, 10},                                    // a reversed range mirrors: b + 1 .. a
        {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX - 1},  // no overflow across the whole range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + ", " + std::to_string(c.b));
        // Wide ranges count as seen from the start, since 2000 draws can't be expected to hit both
        // exact ends. The subtraction is done in long long because the last case spans 4294967294,
        // which overflows int.
        bool sawLow = c.high - static_cast<long long>(c.low) > 100, sawHigh = sawLow;
        // The widest ranges whose ends must appear hold ten values, such as -5 to 4, so 2000 draws
        // leave next to no chance of missing one. With the fixed seed the outcome is also the same
        // on each run.
        for (int i = 0; i < 2000; ++i) {
            const int v = GameUtils::getRandomNumber(c.a, c.b);
            ASSERT_GE(v, c.low);
            ASSERT_LE(v, c.high);
            sawLow = sawLow || v == c.low;
            sawHigh = sawHigh || v == c.high;
        }
        EXPECT_TRUE(sawLow && sawHigh) << "both ends of a small range are drawn";
    }
}

// ---- numbers and text ---------------------------------------------------------------------------

TEST(GameUtilsText, ConvertStringToUInt) {
    struct Case {
        const char* text;
        uint32_t value;
    };
    // One character that is not a digit, even a space or a sign, turns the whole text into 0, so a
    // caller can't tell bad text from a real zero. Leading zeros stay decimal: 0042 is 42, not
    // octal 34. Too large a value keeps its low 32 bits: 4294967338 - 4294967296 = 42.
    const Case cases[] = {
        {"42", 42},         {"0042", 42}, {"", 0},    {"-42", 0},
        {" 42", 0},         {"42 ", 0},   {"4.2", 0}, {"4294967295", 4294967295u},
        {"4294967296", 0},   // wraps in 32 bits
        {"4294967338", 42},  //
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameUtils::convertStringToUInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(GameUtilsText, RoundfTakesHalvesAwayFromZero) {
    // Halves are exact in binary, so comparing with == is sound. Rounding halves to even would
    // give 2 for 2.5 and 0 for 0.5, and fail.
    const float cases[][2] = {{2.5f, 3}, {-2.5f, -3}, {2.49f, 2}, {-2.49f, -2},
                              {0.5f, 1}, {-0.5f, -1}, {0, 0},     {7, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(GameUtils::roundf(c[0]), c[1]) << c[0];
}

TEST(GameUtilsText, FormatAndSmallHelpers) {
    EXPECT_EQ(GameUtils::format("Monster_%i.png", 3), "Monster_3.png");
    // Long enough to show that the result is not cut off at the size of some fixed buffer.
    const std::string longText(5000, 'x');
    EXPECT_EQ(GameUtils::format("%s!", longText.c_str()), longText + "!");
    // A null format, on purpose: through a plain pointer, so no compiler takes it for a mistake.
    std::string (*const unchecked)(const char*, ...) = &GameUtils::format;
    EXPECT_EQ(unchecked(nullptr), "");
    EXPECT_TRUE(GameUtils::isNullOrEmptyString(nullptr));
    EXPECT_TRUE(GameUtils::isNullOrEmptyString(""));
    EXPECT_FALSE(GameUtils::isNullOrEmptyString(" "));
    EXPECT_EQ(GameUtils::getImageNameFromUrl("http://host/a.png?x=1"), "http://host/a.png?x=1");
    EXPECT_EQ(GameUtils::getInstance(), GameUtils::getInstance());
    EXPECT_NE(GameUtils::getInstance(), nullptr);
}

// ---- drawing ------------------------------------------------------------------------------------

TEST_F(GameUtilsTest, CubicBezierPointsAndTheClosedRoundedRectangle) {
    // Writing starts at index 1, so four points need indices 1 to 4 and the vector grows from 2 to
    // 5. With t = 0 at index 1 and t = 0.5 at index 3, the step is 0.25 and the curve's end point
    // (10, 0) is not among them.
    std::vector<Vec2> points(2);
    GameUtils::appendCubicBezier(1, points, Vec2(0, 0), Vec2(0, 10), Vec2(10, 10), Vec2(10, 0), 4);
    ASSERT_EQ(points.size(), 5u);  // grown to hold them
    EXPECT_EQ(points[1], Vec2(0, 0));
    // t = 0.5: (0 + 3 * 0 / 8 + 3 * 10 / 8 + 10 / 8, 0 + 30 / 8 + 30 / 8 + 0) = (5, 7.5)
    EXPECT_NEAR(points[3].x, 5.0f, 1e-5);
    EXPECT_NEAR(points[3].y, 7.5f, 1e-5);

    const engine::Color4F colour(0, 0, 0, 0.703125f);
    engine::DrawNode* box = GameUtils::createRoundedRectMaskNode(engine::Size(100, 40), 5, 10, 10, colour);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getLineWidth(), 2.0f);
    // A fan through 41 points (the last repeating the first) gives 39 triangles, all inside the box.
    const auto& triangles = box->getTriangles();
    // A fan through n points has n - 2 triangles, and each is stored as three separate vertices:
    // 39 * 3 = 117.
    ASSERT_EQ(triangles.size(), 39u * 3u);
    EXPECT_TRUE(box->getLines().empty());
    const Vec2 first(triangles[0].vertices.x, triangles[0].vertices.y);
    EXPECT_EQ(first, Vec2(0, 5));  // the bottom-left corner's first tangent point
    const auto& last = triangles.back();
    EXPECT_EQ(Vec2(last.vertices.x, last.vertices.y), first);  // the outline closes on its first point
    for (const auto& v : triangles) {
        EXPECT_GE(v.vertices.x, 0);
        EXPECT_LE(v.vertices.x, 100);
        EXPECT_GE(v.vertices.y, 0);
        EXPECT_LE(v.vertices.y, 40);
        EXPECT_EQ(v.colors.a, 179);  // 0.703125 of 255
    }
}

TEST_F(GameUtilsTest, AnEmptyToastStillShowsATwentyPointBoxForTwoSeconds) {
    auto* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    engine::Label* toast =
        GameUtils::showToasMessage(scene, engine::RemoveSelf::create(), "", Vec2(300, 200));
    ASSERT_NE(toast, nullptr);
    // Removal from the scene drops the scene's reference. Without this extra one the label could
    // be freed before its parent is checked after the removal; the release further down balances
    // it.
    toast->retain();
    EXPECT_EQ(toast->getParent(), scene);
    EXPECT_EQ(toast->getLocalZOrder(), 6);
    EXPECT_EQ(toast->getPosition(), Vec2(300, 200));
    EXPECT_EQ(toast->getSystemFontName(), "Arial");
    EXPECT_EQ(toast->getSystemFontSize(), 14.0f);
    ASSERT_EQ(toast->getChildrenCount(), 1u);
    auto* box = dynamic_cast<engine::DrawNode*>(toast->getChildren().at(0));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getLocalZOrder(), -1);
    // The box starts 10 points left of and below the text and ends 10 beyond it, so text of size
    // zero still leaves 20 by 20. Its negative order draws it behind the label.
    EXPECT_EQ(box->getPosition(), Vec2(-10, -10));
    float maxX = 0, maxY = 0;
    for (const auto& v : box->getTriangles()) {
        maxX = std::max(maxX, v.vertices.x);
        maxY = std::max(maxY, v.vertices.y);
    }
    EXPECT_FLOAT_EQ(maxX, 20.0f);
    EXPECT_FLOAT_EQ(maxY, 20.0f);

    // At 60 frames a second, 119 frames are about 1.98 s and two more make 2.02 s, so the two
    // checks enclose the moment the closing action runs.
    runFrames(119);  // just under 2 s
    EXPECT_EQ(toast->getParent(), scene);
    runFrames(2);
    EXPECT_EQ(toast->getParent(), nullptr);
    toast->release();

    engine::LogCapture log;
    EXPECT_EQ(GameUtils::showToasMessage(nullptr, nullptr, "lost", Vec2()), nullptr);
    EXPECT_TRUE(log.contains("GameUtils::showToasMessage"));
}

TEST_F(GameUtilsTest, AToastBoxFramesItsText) {
    auto* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    engine::Label* toast = GameUtils::showToasMessage(scene, nullptr, "Level locked", Vec2(0, 0));
    ASSERT_NE(toast, nullptr);
    const engine::Size text = toast->getBoundingBox().size;
    // Makes sure the text has a real width. If it measured zero, the sums below would hold for a
    // box of fixed size too.
    ASSERT_GT(text.width, 20.0f);
    auto* box = static_cast<engine::DrawNode*>(toast->getChildren().at(0));
    float maxX = 0, maxY = 0;
    for (const auto& v : box->getTriangles()) {
        maxX = std::max(maxX, v.vertices.x);
        maxY = std::max(maxY, v.vertices.y);
    }
    EXPECT_FLOAT_EQ(maxX, text.width + 20);
    EXPECT_FLOAT_EQ(maxY, text.height + 20);
    runFrames(130);  // with no action to run at the end the toast stays
    EXPECT_EQ(toast->getParent(), scene);
}

// ---- actions ------------------------------------------------------------------------------------

TEST_F(GameUtilsTest, FrameAnimationsFromNumberedFrames) {
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("flame.plist"));
    engine::Animation* flames = GameUtils::CreateAnimationWithFrame("fire_", 3, 0.1f);
    ASSERT_NE(flames, nullptr);
    ASSERT_EQ(flames->getFrames().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(
            flames->getFrames().at(i)->getSpriteFrame(),
            engine::SpriteFrameCache::getInstance()->findSpriteFrame("fire_" + std::to_string(i) + ".png"));
    }
    EXPECT_FLOAT_EQ(flames->getDuration(), 0.3f);
    EXPECT_EQ(flames->getLoops(), 1u);

    engine::LogCapture log;
    engine::Animation* partly = GameUtils::CreateAnimationWithFrame("fire_", 5, 0.1f);
    // A missing frame shortens the animation instead of making the call fail, so the result is not
    // null and its frame count can be lower than the count asked for.
    EXPECT_EQ(partly->getFrames().size(), 3u);  // fire_3 and fire_4 are missing: logged and skipped
    EXPECT_TRUE(log.contains("fire_3.png"));
}

TEST_F(GameUtilsTest, SequencesEndAtTheFirstNull) {
    auto* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    // The callbacks hold a reference to this vector, so it must outlive the frames in which they
    // run. The number is copied into each callback, because the step's own argument is gone by
    // then.
    std::vector<int> ran;
    auto step = [&ran](int i) { return engine::CallFunc::create([&ran, i] { ran.push_back(i); }); };
    engine::Sequence* sequence =
        GameUtils::gSequenceAction(step(1), engine::DelayTime::create(0.1f), step(2), nullptr, step(3));
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(sequence->getActionCount(), 3u);
    scene->runAction(sequence);
    // Twelve frames are 0.2 s, past the 0.1 s delay, so step 2 has had its turn. Step 3 stands
    // after the null and never becomes part of the sequence.
    runFrames(12);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));

    auto* node = engine::Node::create();
    node->setContentSize(engine::Size(40, 88));
    node->setScale(2);
    // 40 * 2 / 2 = 40 and 88 * 2 / 2 = 88. Ignoring the scale would give (20, 44).
    EXPECT_EQ(GameUtils::getCenterOfNode(node), Vec2(40, 88));  // half the scaled box
    EXPECT_EQ(GameUtils::getCenterOfNode(nullptr), Vec2::ZERO);
}

// ---- the grey overlay ---------------------------------------------------------------------------

TEST_F(GameUtilsTest, GraySpriteIsAStretchedBlackPixel) {
    GraySprite* curtain = GraySprite::create(1024, 768, 150);
    ASSERT_NE(curtain, nullptr);
    EXPECT_EQ(curtain->getContentSize(), engine::Size(1024, 768));
    EXPECT_EQ(curtain->getOpacity(), 150);
    EXPECT_EQ(curtain->getAnchorPoint(), Vec2::ZERO);  // at the origin it covers the screen
    EXPECT_EQ(curtain->getBoundingBox(), engine::Rect(0, 0, 1024, 768));
    EXPECT_FALSE(curtain->getLocalTriangles().empty());

    // Without search paths the overlay's image can't be found, which makes create log and return
    // null. This has to follow the first create, which needs the paths.
    engine::FileUtils::getInstance()->setSearchPaths({});
    engine::LogCapture log;
    EXPECT_EQ(GraySprite::create(10, 10, 100), nullptr);
    EXPECT_TRUE(log.contains("GraySprite::create"));
}

}  // namespace
