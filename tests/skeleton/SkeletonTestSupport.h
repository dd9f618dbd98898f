#pragma once
// Shared set-up of the skeleton tests: the engine test fixture with a running scene, an empty data
// cache, and a recorder of a view's notifications stamped with the frame they arrived in.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "engine/scene/Scene.h"
#include "skeleton/SkeletonAnimation.h"
#include "skeleton/SkeletonDataCache.h"

namespace skeletontest {

struct Note {
    int frame;
    int type;
    std::string current;  // the track's animation while the handler ran
    std::string event;
    int loops;
    bool operator==(const Note& o) const {
        return frame == o.frame && type == o.type && current == o.current && event == o.event &&
               loops == o.loops;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Note& n) {
    static const char* kTypes[] = {"start", "end", "complete", "event"};
    return out << "{frame " << n.frame << " " << kTypes[n.type] << " current=\"" << n.current << "\" event=\""
               << n.event << "\" loops " << n.loops << "}";
}

class SkeletonTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        skeleton::SkeletonDataCache::getInstance()->purge();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        engine::Director::getInstance()->mainLoop(enginetest::kFrame);  // the scene is entered
    }

    // A view of a fixture skeleton (with the shared test atlas), added to the scene.
    skeleton::SkeletonAnimation* makeView(const std::string& json, float scale = 1.0f) {
        auto* view =
            skeleton::SkeletonAnimation::createWithFile("skeleton/" + json, "skeleton/test.atlas", scale);
        scene->addChild(view);
        return view;
    }

    // Records every notification; `react` (optional) runs inside the handler afterwards.
    void record(skeleton::SkeletonAnimation* view,
                std::function<void(skeleton::SkeletonAnimation*, int type, const skeleton::Event*, int loops)>
                    react = nullptr) {
        view->setAnimationListener([this, react](skeleton::SkeletonAnimation* v, int track, int type,
                                                 const skeleton::Event* event, int loops) {
            EXPECT_EQ(track, 0);
            EXPECT_EQ(event != nullptr, type == skeleton::ANIMATION_EVENT);
            notes.push_back({frame, type, v->getCurrentAnimationName(), event ? event->name : "", loops});
            if (react) react(v, type, event, loops);
        });
    }

    // Steps n frames of 1/60 s; `frame` counts them from 1.
    void step(int n) {
        for (int i = 0; i < n; ++i) {
            ++frame;
            engine::Director::getInstance()->mainLoop(enginetest::kFrame);
        }
    }

    std::vector<Note> notesOfType(int type) const {
        std::vector<Note> out;
        for (const Note& n : notes)
            if (n.type == type) out.push_back(n);
        return out;
    }

    engine::Scene* scene = nullptr;
    std::vector<Note> notes;
    int frame = 0;
};

constexpr int START = skeleton::ANIMATION_START;
constexpr int END = skeleton::ANIMATION_END;
constexpr int COMPLETE = skeleton::ANIMATION_COMPLETE;
constexpr int EVENT = skeleton::ANIMATION_EVENT;

}  // namespace skeletontest
