// The character skeleton files in Resources/animation (written by tools/skeletons) hold every
// animation and named event the play field and the menu rely on, and they load without a complaint.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkeletonTestSupport.h"
#include "engine/base/Log.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Renderer.h"
#include "skeleton/SkeletonData.h"

using namespace skeletontest;

namespace {

// Loads the skeleton and atlas of each character view, checks the result against a table of
// required animations and events, then draws one frame and counts its vertices. rigCases() holds
// the table, and the suite at the end makes one test of each row. A row's first animation is also
// the pose that gets drawn, so a row needs at least one animation, while an empty event list just
// skips the event check. The data is searched before the view joins the scene.
struct RigCase {
    const char* file;
    std::vector<const char*> animations;
    // Pairs of animation and an event it must fire.
    std::vector<std::pair<const char*, const char*>> events;
};

// The four events shared by Monster_1_Side and Monster_2_Side. The other side views spell out
// their own lists: the Neutral ones have no "running", and Monster_3_Side adds its climb_up events
// to these four.
const std::vector<std::pair<const char*, const char*>> kFloorEvents = {{"attack", "attack_effected"},
                                                                       {"running", "running_look_back"},
                                                                       {"fall", "landing_fall"},
                                                                       {"jump", "landing_jump"}};

const std::vector<RigCase>& rigCases() {
    static const std::vector<RigCase> cases = {
        {"Someone_Side",
         {"running", "running_axe", "stop", "lock", "stop_axe", "lock_axe", "fall", "fall_axe", "jump",
          "jump_axe", "attack", "death", "death_back", "death_axe", "death_back_axe", "menu_start",
          "menu_loop", "menu_stand_up"},
         {{"attack", "attack_effected"},
          {"running", "running_look_back"},
          {"running_axe", "running_look_back"},
          {"fall", "landing_fall"},
          {"fall_axe", "landing_fall"},
          {"jump", "landing_jump"},
          {"jump_axe", "landing_jump"}}},
        {"Someone_Back", {"climb", "climb_axe", "prepair_climb_axe"}, {}},
        {"Monster_1_Side", {"running", "stop", "fall", "jump", "attack", "death"}, kFloorEvents},
        {"Monster_1_Back", {"climb"}, {}},
        {"Monster_2_Side",
         {"running", "appear", "stop", "upstair", "fall", "jump", "attack", "death", "death_2"},
         kFloorEvents},
        {"Monster_2_Back",
         {"climb_up", "climb_down"},
         {{"climb_up", "climb_up_1"},
          {"climb_up", "climb_up_2"},
          {"climb_up", "climb_up_3"},
          {"climb_up", "climb_up_4"},
          {"climb_down", "landing_climb_down"}}},
        {"Monster_3_Side",
         {"running", "appear", "fall", "jump", "attack", "death", "death_2", "climb_up"},
         {{"attack", "attack_effected"},
          {"running", "running_look_back"},
          {"fall", "landing_fall"},
          {"jump", "landing_jump"},
          {"climb_up", "climb_up_1"},
          {"climb_up", "climb_up_2"},
          {"climb_up", "climb_up_3"}}},
        {"Neutral_1_Side",
         {"walking", "idle", "upstair", "fall", "jump", "attack", "death"},
         {{"attack", "attack_effected"}, {"fall", "landing_fall"}, {"jump", "landing_jump"}}},
        {"Neutral_1_Back", {"prepair_climb", "climb"}, {}},
        {"Neutral_2_Side",
         {"walking", "upstair", "fall", "jump", "attack", "death"},
         {{"attack", "attack_effected"}, {"fall", "landing_fall"}, {"jump", "landing_jump"}}},
        {"Neutral_2_Back", {"prepair_climb", "climb"}, {}},
    };
    return cases;
}

// SkeletonTest is already a test fixture, so the row comes in through WithParamInterface;
// TestWithParam would bring in a second ::testing::Test base.
class CharacterRigTest : public SkeletonTest, public ::testing::WithParamInterface<RigCase> {};

TEST_P(CharacterRigTest, HoldsEveryAnimationAndEventItsKindNeeds) {
    const RigCase& c = GetParam();
    const std::string base = std::string(QUORRIDOR_RESOURCES_DIR) + "/animation/" + c.file;
    // Capturing starts before the load, because the messages checked below are written while the
    // files are read.
    engine::LogCapture log;
    auto* view = skeleton::SkeletonAnimation::createWithFile(base + ".json", base + ".atlas", 0.2f);
    ASSERT_TRUE(view->isLoaded()) << log.text();
    EXPECT_EQ(log.text(), "");  // nothing skipped, every region found
    const skeleton::SkeletonData* data = view->getSkeletonData();
    for (const char* name : c.animations) {
        const skeleton::Animation* a = data->findAnimation(name);
        // Stops at a missing name, since the next line reads through the pointer.
        ASSERT_NE(a, nullptr) << name;
        EXPECT_GT(a->duration, 0.0f) << name;
    }
    for (const auto& [animation, event] : c.events) {
        const skeleton::Animation* a = data->findAnimation(animation);
        ASSERT_NE(a, nullptr) << animation;
        bool found = false;
        // A key holds only an index into data->events, and the name is looked up there. One
        // matching key anywhere in the animation is enough; its time is not checked.
        for (const skeleton::EventKey& key : a->events)
            found = found || data->events[size_t(key.event)].name == event;
        EXPECT_TRUE(found) << animation << " fires no " << event;
    }
    // The view draws one quad per shown part, from one page.
    scene->addChild(view);
    view->setAnimation(0, c.animations.front(), true);
    auto* backend =
        static_cast<engine::NullRenderBackend*>(engine::Director::getInstance()->getRenderer()->getBackend());
    // Must be on before the step: while nothing is recorded the renderer discards drawing, and the
    // view is neither posed nor queued.
    backend->setRecording(true);
    step(1);
    size_t shown = 0;
    for (const std::string part : {"leg_back", "arm_back", "torso", "head", "leg_front", "arm_front"}) {
        const skeleton::Slot* slot = view->findSlot(part);
        ASSERT_NE(slot, nullptr) << part;
        EXPECT_NE(slot->attachment, nullptr) << part;
        shown += slot->attachment ? 1 : 0;
    }
    ASSERT_EQ(backend->records().size(), 1u);
    // Two triangles make a quad, so six shown parts give 6 * 6 = 36 vertices. A further part shown
    // in this pose would raise the count and fail here.
    EXPECT_EQ(backend->records()[0].vertices.size(), shown * 6);
}

INSTANTIATE_TEST_SUITE_P(Files, CharacterRigTest, ::testing::ValuesIn(rigCases()),
                         [](const ::testing::TestParamInfo<RigCase>& p) {
                             // Google Test wants unique names of letters, digits and underscores,
                             // so the file names in the table have to keep to that.
                             return std::string(p.param.file);
                         });

}  // namespace
