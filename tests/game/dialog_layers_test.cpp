// The dialogs over the scenes: the confirmation dialog (its titles and layout, the engine pause that
// its first tap resumes, the chosen action run by its target after the dialog is gone, presses that
// slide off), the standard message box (swallowed touches, its entrance and sounds) and the push
// strip that runs down and back and removes itself.

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>

#include <string>
#include <vector>

#include "BaseLayerTestSupport.h"
#include "engine/action/ActionInstant.h"
#include "engine/event/EventListener.h"
#include "engine/render/Label.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "screens/MessageBoxLayer.h"
#include "screens/PushMessageLayer.h"
#include "screens/QDMessageBoxLayer.h"
#include "services/PushInfo.h"

namespace {

using baselayertest::BaseLayerTest;
using baselayertest::Lines;

// Looking up this tag in the scene is how the tests learn whether the dialog is still shown.
constexpr int kDialogTag = 998;
constexpr int kDialogZOrder = 20;

// The centre of a node in world points.
engine::Vec2 centreOf(const engine::Node* node) {
    // Half the content size is the middle in the node's own space. Converting it takes in the
    // positions and scales of the parents, which matters because a button's label sits inside the
    // box and touches are given in world points.
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(0.5f * size.width, 0.5f * size.height));
}

// Fixture with a running scene and one child node in it, the target that is to run the chosen
// action. The raw pointers own nothing: the director keeps the scene and the scene keeps its
// children.
class DialogTest : public BaseLayerTest {
protected:
    void SetUp() override {
        BaseLayerTest::SetUp();
        scene = engine::Scene::create();
        target = engine::Node::create();
        scene->addChild(target);
        engine::Director::getInstance()->runWithScene(scene);
        // One frame lets the scene take its place before a test adds a dialog or sends touches.
        runFrames(1);
    }

    // Shows a dialog as the play scene does: at the visible origin, tag 998, z-order 20.
    QDMessageBoxLayer* show(QDMessageBoxLayer* dialog) {
        dialog->setPosition(engine::Vec2::ZERO);
        scene->addChild(dialog, kDialogZOrder, kDialogTag);
        return dialog;
    }
    // A call-action that records, with the node that ran it.
    engine::CallFuncN* recorder(const std::string& name) {
        // The name is captured by value because the action runs many frames after this function
        // has returned.
        return engine::CallFuncN::create([this, name](engine::Node* node) {
            ran.push_back(name);
            ranOn.push_back(node);
            // Noted at the moment the action runs, since afterwards it could no longer be told
            // whether the dialog was already gone.
            ranWhileDialogShown.push_back(scene->getChildByTag(kDialogTag) != nullptr);
        });
    }

    engine::Scene* scene = nullptr;
    engine::Node* target = nullptr;
    // This list and the two after it grow together, one entry per action run, so the same index in
    // each describes the same run.
    Lines ran;
    std::vector<engine::Node*> ranOn;
    std::vector<bool> ranWhileDialogShown;
};

// ---- the confirmation dialog --------------------------------------------------------------------

TEST_F(DialogTest, ButtonTitlesDependOnTheModeAndTheActions) {
    // The same "Yes" and "No" are passed in every case, so the table shows when they are used.
    // Only the plain question with two answers shows them. A lone OK ignores its title, and rating
    // mode puts its own titles in their place.
    struct Case {
        const char* what;
        bool withCancel;
        bool rating;
        const char* ok;
        const char* cancel;  // null: no cancel label
    };
    const Case cases[] = {
        {"OK alone shows OK whatever its title", false, false, "OK", nullptr},
        {"a question with two answers", true, false, "Yes", "No"},
        {"the rating prompt", true, true, "Rate it!", "No Thanks"},
        {"a rating prompt without cancel", false, true, "Rate it!", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The dialog is not added to the scene: its titles are settled by create() alone.
        QDMessageBoxLayer* dialog =
            QDMessageBoxLayer::create("Do you want to restart this level ?", target, recorder("ok"),
                                      c.withCancel ? recorder("no") : nullptr, c.rating, "Yes", "No");
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(c.ok, dialog->getOkLabel()->getString());
        if (c.cancel) {
            ASSERT_NE(nullptr, dialog->getCancelLabel());
            EXPECT_EQ(c.cancel, dialog->getCancelLabel()->getString());
            // The rating prompt's longer cancel title is drawn at 0.8 of its size, the plain one
            // at full size.
            EXPECT_FLOAT_EQ(c.rating ? 0.8f : 1.0f, dialog->getCancelLabel()->getScale());
        } else {
            EXPECT_EQ(nullptr, dialog->getCancelLabel());
        }
        EXPECT_EQ("Do you want to restart this level ?", dialog->getMessageLabel()->getString());
    }
}

TEST_F(DialogTest, TheAnswersSpreadByDeviceClassAndMode) {
    struct Case {
        int deviceType;
        bool rating;
        float offset;
    };
    // Classes 2 and 4 share a base offset of 68, classes 3 and 5 one of 100. Rating mode spreads
    // the answers 1.4 times as far: 68 * 1.4 = 95.2 and 100 * 1.4 = 140.
    const Case cases[] = {{2, false, 68.0f}, {4, true, 95.2f}, {3, false, 100.0f}, {5, true, 140.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "device " << c.deviceType << (c.rating ? " rating" : ""));
        // Has to be set before create(), which places the labels by it.
        CommonConstant::targetDeviceType = c.deviceType;
        QDMessageBoxLayer* dialog = QDMessageBoxLayer::create(
            "Do you want to next level 3 ?", target, recorder("ok"), recorder("no"), c.rating, "Yes", "No");
        // The labels are placed in the box's own coordinates, so they are measured from the middle
        // of the box and not of the screen.
        const float middle = 0.5f * dialog->getBox()->getContentSize().width;
        EXPECT_FLOAT_EQ(middle + c.offset, dialog->getOkLabel()->getPositionX());
        EXPECT_FLOAT_EQ(middle - c.offset, dialog->getCancelLabel()->getPositionX());
    }
}

TEST_F(DialogTest, ATallBoxIsHigherAndStacksItsButtons) {
    QDMessageBoxLayer* flat = QDMessageBoxLayer::create(
        "Do you want to skip this level?", target, recorder("ok"), recorder("no"), false, "Yes", "No", false);
    // The last argument alone makes the difference. Height goes from 300 to 390, and the answers
    // move from side by side to one above the other, OK at 0.4 * 390 = 156 and cancel at 0.15 *
    // 390 = 58.5.
    QDMessageBoxLayer* tall = QDMessageBoxLayer::create(
        "Do you want to skip this level?", target, recorder("ok"), recorder("no"), false, "Yes", "No", true);
    const engine::Size flatSize = flat->getBox()->getContentSize();
    const engine::Size tallSize = tall->getBox()->getContentSize();
    EXPECT_EQ(engine::Size(600, 300), flatSize);  // the tablet's picture
    EXPECT_FLOAT_EQ(flatSize.width, tallSize.width);
    EXPECT_FLOAT_EQ(1.3f * flatSize.height, tallSize.height);
    EXPECT_EQ(engine::Vec2(300, 0.4f * tallSize.height), tall->getOkLabel()->getPosition());
    EXPECT_EQ(engine::Vec2(300, 0.15f * tallSize.height), tall->getCancelLabel()->getPosition());
    // The taller box is still centred on the 1024 x 768 screen, so the extra height is shared
    // between top and bottom.
    EXPECT_EQ(engine::Vec2(512, 384), tall->getBox()->getPosition());
}

TEST_F(DialogTest, TheFirstTapResumesTheEngineAndTheTargetRunsTheActionTheFrameAfterTheDialogIsGone) {
    auto* director = engine::Director::getInstance();
    QDMessageBoxLayer* dialog = show(QDMessageBoxLayer::create(
        "Do you want to back home ?", target, recorder("ok"), recorder("no"), false, "Yes", "No"));
    // The play scene pauses the engine right after showing the dialog.
    director->pause();
    runFrames(5);
    ASSERT_TRUE(director->isPaused());

    const engine::Vec2 ok = centreOf(dialog->getOkLabel());
    touchDown(ok);
    EXPECT_TRUE(dialog->isExecutingCommand());
    EXPECT_EQ(engine::Color3B::GRAY, dialog->getOkLabel()->getColor());
    EXPECT_TRUE(director->isPaused());  // a press alone does not resume
    touchUp(ok);
    EXPECT_FALSE(director->isPaused());
    EXPECT_EQ((Lines{"btn_click.ogg"}), startedEffects());

    // A second tap while the button blinks is swallowed and runs nothing more.
    tap(ok);
    int goneAt = -1;
    int ranAt = -1;
    for (int frame = 1; frame <= 60 && ranAt < 0; ++frame) {
        runFrames(1);
        if (goneAt < 0 && !scene->getChildByTag(kDialogTag)) goneAt = frame;
        if (!ran.empty()) ranAt = frame;
    }
    ASSERT_GT(goneAt, 20);  // after the blink of 0.4 s
    EXPECT_EQ(goneAt + 1, ranAt);
    runFrames(10);
    EXPECT_EQ((Lines{"ok"}), ran);
    EXPECT_EQ((std::vector<engine::Node*>{target}), ranOn);
    EXPECT_EQ((std::vector<bool>{false}), ranWhileDialogShown);
}

TEST_F(DialogTest, CancelRunsTheCancelActionAndAPressThatSlidesOffRunsNothing) {
    QDMessageBoxLayer* dialog =
        show(QDMessageBoxLayer::create("Do you want to reset progress to the first level ?", target,
                                       recorder("ok"), recorder("no"), false, "Yes", "No"));
    const engine::Vec2 ok = centreOf(dialog->getOkLabel());
    const engine::Vec2 cancel = centreOf(dialog->getCancelLabel());
    const engine::Vec2 outside(10, 10);

    // Pressed on OK, dragged off and back on, released: the press was forgotten when it left.
    touchDown(ok);
    touchMove(outside);
    EXPECT_EQ(nullptr, dialog->getPressedLabel());
    EXPECT_EQ(engine::Color3B::WHITE, dialog->getOkLabel()->getColor());
    // Sliding back on does not press the button again, so the release that follows finds nothing
    // to run.
    touchMove(ok);
    touchUp(ok);
    // A tap outside both buttons does nothing either.
    tap(outside);
    // Longer than the blink and the removal together, so an action started by mistake would have
    // run by now.
    runFrames(60);
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(dialog->isExecutingCommand());
    ASSERT_EQ(dialog, scene->getChildByTag(kDialogTag));

    // The abandoned press must not block later ones: the same dialog still accepts this tap and
    // runs its other action.
    tap(cancel);
    runFrames(60);
    EXPECT_EQ((Lines{"no"}), ran);
    EXPECT_EQ(nullptr, scene->getChildByTag(kDialogTag));
}

TEST_F(DialogTest, TheDialogSwallowsTouchesAndCloseMessageBoxResumesTheEngine) {
    // Counts the touches that get past the dialog to a listener on the target, which lies beneath
    // it in the scene.
    int behind = 0;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        ++behind;
        return true;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  target);
    QDMessageBoxLayer* dialog = show(QDMessageBoxLayer::create("Have fun?\nPlease leave a rating!", target,
                                                               recorder("ok"), recorder("no"), true, "", ""));
    // One tap beside the box and one in its middle. Both are stopped, so the dialog covers the
    // whole screen for touches and not only its picture.
    tap(engine::Vec2(10, 10));
    tap(centreOf(dialog->getBox()));
    EXPECT_EQ(0, behind);

    engine::Director::getInstance()->pause();
    // Closing from code takes effect within the call, without a blink, and runs neither action,
    // which the frames below confirm.
    dialog->closeMessageBox();
    EXPECT_FALSE(engine::Director::getInstance()->isPaused());
    EXPECT_EQ(nullptr, scene->getChildByTag(kDialogTag));
    runFrames(3);
    EXPECT_TRUE(ran.empty());
    // The same point as before now reaches the listener, so the dialog took its own touch handling
    // with it.
    tap(engine::Vec2(10, 10));
    EXPECT_EQ(1, behind);
}

// ---- the message box ----------------------------------------------------------------------------

TEST_F(DialogTest, TheMessageBoxSwallowsTouchesSlidesInAndRunsTheChosenActionOnItsParent) {
    int behind = 0;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        ++behind;
        return true;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  target);

    MessageBoxLayer* box = MessageBoxLayer::create("Information", "System Error", target, recorder("ok"), "",
                                                   recorder("no"), "");
    ASSERT_NE(nullptr, box);
    scene->addChild(box, 100, 2001);
    EXPECT_EQ((Lines{"sfx_popup_open.ogg"}), startedEffects());
    EXPECT_EQ("OK", static_cast<engine::Label*>(box->getOkButton()->getChildren().front())->getString());
    EXPECT_EQ("NO", static_cast<engine::Label*>(box->getCancelButton()->getChildren().front())->getString());
    const float width = box->getBox()->getContentSize().width;
    EXPECT_FLOAT_EQ(0.75f * width, box->getOkButton()->getPositionX());
    EXPECT_FLOAT_EQ(0.25f * width, box->getCancelButton()->getPositionX());

    // It starts beyond the left edge and settles at the centre within its 0.5 s.
    EXPECT_FLOAT_EQ(-width, box->getBox()->getPositionX());
    runFrames(31);
    EXPECT_EQ(engine::Vec2(512, 384), box->getBox()->getPosition());

    // Touches outside the buttons are swallowed and change nothing.
    tap(engine::Vec2(5, 5));
    tap(centreOf(box->getBox()));
    EXPECT_EQ(0, behind);
    ASSERT_EQ(box, scene->getChildByTag(2001));

    tap(centreOf(box->getCancelButton()));
    EXPECT_EQ(nullptr, scene->getChildByTag(2001));  // gone at once
    EXPECT_EQ("sfx_popup_close.ogg", startedEffects().back());
    EXPECT_TRUE(ran.empty());
    runFrames(2);
    EXPECT_EQ((Lines{"no"}), ran);
    EXPECT_EQ((std::vector<engine::Node*>{scene}), ranOn);
    tap(engine::Vec2(5, 5));
    EXPECT_EQ(1, behind);
}

// ---- the push strip -----------------------------------------------------------------------------

TEST_F(DialogTest, ThePushStripRunsDownBelowTheBannerAndBackThenRemovesItself) {
    GlobalConstant::bannerHeight = 20.0f;
    Json::Value root(Json::objectValue);
    root["body"] = "A new level is out";
    PushInfo info;
    info.Deserialize(root);
    PushMessageLayer* strip = PushMessageLayer::create(info);
    ASSERT_NE(nullptr, strip);
    strip->retain();  // to watch it after it has gone
    scene->addChild(strip, 100);
    EXPECT_EQ((Lines{"sfx_push2.ogg"}), startedEffects());
    EXPECT_EQ(engine::Vec2(512, 768 + 25), strip->getBodyLabel()->getPosition());

    float lowest = 0.0f;
    int removedAt = -1;
    for (int frame = 1; frame <= 320 && removedAt < 0; ++frame) {
        runFrames(1);
        lowest = std::min(lowest, strip->getPositionY());
        if (frame == 30 || frame == 250) {
            EXPECT_FLOAT_EQ(-70.0f, strip->getPositionY()) << "frame " << frame;
        }
        if (!strip->getParent()) removedAt = frame;
    }
    EXPECT_FLOAT_EQ(-70.0f, lowest);
    EXPECT_FLOAT_EQ(0.0f, strip->getPositionY());
    // 0.3 s down, 4 s shown, 0.3 s up: 276 frames, give or take the tick that removes it.
    EXPECT_GE(removedAt, 275);
    EXPECT_LE(removedAt, 278);
    strip->release();
}

}  // namespace
