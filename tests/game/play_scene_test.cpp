// The play scene's set-up from a level record: levels without a record, the board of a built-in
// level, bad records, whose the static lists are, what the front end reads of the rooms, the play
// state's hash and the win.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "characters/RunningSprite.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/render/DrawNode.h"
#include "engine/render/Image.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "frame/Random48.h"
#include "game/PlayTestSupport.h"
#include "level/LevelData.h"
#include "level/RoomInfo.h"
#include "play/PlayScene.h"
#include "rooms/RoomSprite.h"
#include "skeleton/AnimationState.h"
#include "skeleton/SkeletonAnimation.h"

using engine::Director;
using engine::Size;
using engine::Vec2;

namespace {

constexpr float U = 73.0f;

class PlaySceneTest : public playtest::PlayTest {
protected:
    void TearDown() override {
        PlayScene::setEndGameHook(nullptr);
        PlayTest::TearDown();
    }
    static RunningSprite* man(float mapX, float mapY) {
        return RunningSprite::create(engine::Point(mapX, mapY), OBJECT_TYPE::RUNNING_MAN, false, 0, 0, 0.0f,
                                     1.0f, 1.0f, 1.0f, 0.8f, 1.05f, 0.7f, 3.55f, 0.218f, 1.0f, 0.8f, 1.15f,
                                     1.0f, 1.0f);
    }
    // Runs `scene` as the Director's scene; its referee starts at the end of the entry.
    static PlayScene* run(engine::Scene* scene) {
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        Director::getInstance()->runWithScene(scene);
        runFrames(1);
        return PlayScene::getRunningPlayScene();
    }
};

TEST_F(PlaySceneTest, LevelsWithoutARecordGiveNoScene) {
    // Outside the game's levels, and (while the table still lacks any) a level it does not hold.
    std::vector<int> absent = {0, 136, -3};
    for (int level = 1; level <= 135; ++level) {
        if (!LevelData::holdsLevel(level)) {
            absent.push_back(level);
            break;
        }
    }
    for (int level : absent) {
        engine::LogCapture log;
        EXPECT_EQ(PlayScene::createScene(level), nullptr) << level;
        EXPECT_TRUE(log.contains("has no record")) << level;
    }
    engine::LogCapture log;
    EXPECT_EQ(PlayScene::create(static_cast<LevelInfo*>(nullptr)), nullptr);
    EXPECT_TRUE(log.contains("PlayScene::init: no level record"));
    EXPECT_EQ(PlayScene::getRunningPlayScene(), nullptr);
}

TEST_F(PlaySceneTest, LevelOneIsLaidOnTheGrid) {
    PlayScene* scene = run(PlayScene::createScene(1));
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(PlayScene::_listRooms.size(), 3u);
    // The three rooms, the monster's and the man's start cells left of them, the key right of them.
    EXPECT_EQ(PlayScene::_listCells.toText(21, 25, 0, 12),
              "-------------\n"
              "--SSSSSSSSS--\n"
              "--SSSDSSSSD--\n"
              "xxDFDFFDDFFK-\n"
              "-------------\n");
    ASSERT_EQ(PlayScene::_listRunningCharacters.size(), 2u);
    ASSERT_EQ(PlayScene::_listRunningMan.size(), 1u);
    RunningSprite* runningMan = PlayScene::_listRunningMan.at(0);
    EXPECT_EQ(runningMan->getParent(), scene->getMapLayer());
    EXPECT_FALSE(runningMan->isVisible());
    // Feet on the bottom of the start cell, in its middle.
    EXPECT_FLOAT_EQ(runningMan->getPosition().x, 1.5f * U);
    EXPECT_FLOAT_EQ(runningMan->getPosition().y, 22 * U + runningMan->getBoundingBox().size.height / 2);
    engine::Node* key = scene->getMapLayer()->getChildByTag(PlayScene::TAG_GOAL_KEY);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->getPosition(), Vec2(11.5f * U, 22.5f * U));
    EXPECT_EQ(engine::Application::runReport().level, 1);
    EXPECT_EQ(engine::Application::runReport().outcome, "none");
    // The building is smaller than the screen: the play rectangle is the screen, centred on it.
    const engine::Rect& rect = scene->getPlayRectangle();
    EXPECT_FLOAT_EQ(rect.size.width, 1024.0f);
    EXPECT_FLOAT_EQ(rect.size.height, 768.0f);
    EXPECT_FLOAT_EQ(rect.getMidX(), 7.0f * U);  // columns 2 to 11: the key's cell counts
    EXPECT_FLOAT_EQ(rect.getMidY(), 23.5f * U);
}

TEST_F(PlaySceneTest, PartsOfABadRecordAreSkippedWithALogLine) {
    engine::Vector<ObjectSprite*> objects;
    objects.pushBack(man(-100.0f, 660.0f));  // left of the grid
    objects.pushBack(
        ObjectSprite::create(engine::Point(600, 100), OBJECT_TYPE::LADDER, false, 0, 0, 0));  // no room
    objects.pushBack(
        ObjectSprite::create(engine::Point(100, 900), OBJECT_TYPE::KEY, false, 0, 0, 0));  // above
    LevelInfo2* record =
        level(7,
              {room(ROOM_TYPE::SQUARE_1, 24, 2), room(ROOM_TYPE::RECTANGULAR_5, 10, 22),
               room(ROOM_TYPE::SQUARE_1, 22, 2), room(ROOM_TYPE::ROTATE_RECTANGULAR_1, 21, 12, 90),
               room(ROOM_TYPE::NONE, 0, 0)},
              objects);
    engine::LogCapture log;
    PlayScene* scene = run(PlayScene::createScene(record));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(log.count("reaches past the grid; skipped"), 3) << log.text();
    EXPECT_TRUE(log.contains("lies in no room; skipped")) << log.text();
    EXPECT_TRUE(log.contains("the key at (3, 26) lies outside the grid")) << log.text();
    EXPECT_TRUE(log.contains("a character starts outside the grid")) << log.text();
    ASSERT_EQ(PlayScene::_listRooms.size(), 1u);
    EXPECT_EQ(PlayScene::_listRooms.at(0)->getRoomInfo()->getRowId(), 22);
    for (int row = 0; row < PlayGrid::GRID_SIZE; ++row)
        EXPECT_NE(PlayScene::_listCells.getCellType(row, 0), CELL_TYPE::START) << row;
    runFrames(120);
    EXPECT_EQ(engine::Application::runReport().outcome, "none");
}

TEST_F(PlaySceneTest, TheListsBelongToTheSceneThatFilledThem) {
    PlayScene* older = PlayScene::create(1);
    ASSERT_NE(older, nullptr);
    older->retain();
    PlayScene* newer = PlayScene::create(38);
    ASSERT_NE(newer, nullptr);
    newer->retain();
    engine::AutoreleasePool::getInstance()->drain();
    EXPECT_EQ(PlayScene::getRunningPlayScene(), newer);
    const size_t rooms38 = PlayScene::_listRooms.size();
    EXPECT_GT(rooms38, 3u);
    // The older scene goes late: the newer scene's lists stay.
    older->release();
    EXPECT_EQ(PlayScene::_listRooms.size(), rooms38);
    EXPECT_FALSE(PlayScene::_listRunningCharacters.empty());
    newer->release();
    EXPECT_EQ(PlayScene::getRunningPlayScene(), nullptr);
    EXPECT_TRUE(PlayScene::_listRooms.empty());
    EXPECT_TRUE(PlayScene::_listRunningCharacters.empty());
    EXPECT_TRUE(PlayScene::_listRunningMan.empty());
}

TEST_F(PlaySceneTest, TheFrontEndReadsRoomsInDesignPointsUntilTheSceneIsGone) {
    PlayScene::RoomPoints points;
    EXPECT_EQ(PlayScene::getRoomCount(), -1);
    EXPECT_FALSE(PlayScene::getRoomPoints(0, points));

    engine::Vector<ObjectSprite*> objects;
    objects.pushBack(man(30.0f, 660.0f));
    PlayScene* scene = run(PlayScene::createScene(
        level(5,
              {room(ROOM_TYPE::SQUARE_1, 22, 2), room(ROOM_TYPE::ROTATE_RECTANGULAR_1, 19, 5),
               room(ROOM_TYPE::ROTATE_RECTANGULAR_1, 10, 5, 90), room(ROOM_TYPE::ROTATE_90, 22, 12)},
              objects)));
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(PlayScene::getRoomCount(), 4);
    const Vec2 offset = scene->getMapLayer()->getPosition();
    struct Expected {
        Vec2 centre, pivot, grip;  // in units, on the map layer
    } expected[] = {
        {{3.5f, 23.5f}, {3.5f, 23.5f}, {3.5f, 23.5f}},     // a fixed room: all at its centre
        {{8.0f, 20.5f}, {6.5f, 20.5f}, {9.5f, 20.5f}},     // lying: pivot in its left end, grip 3 units right
        {{6.5f, 13.0f}, {6.5f, 11.5f}, {6.5f, 14.5f}},     // a quarter turn up: pivot below, grip 3 units up
        {{13.5f, 23.5f}, {13.5f, 23.5f}, {14.5f, 23.5f}},  // a square turning room: grip 1 unit right
    };
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(PlayScene::getRoomPoints(i, points));
        EXPECT_EQ(points.centre, offset + expected[i].centre * U) << i;
        EXPECT_EQ(points.pivot, offset + expected[i].pivot * U) << i;
        EXPECT_EQ(points.grip, offset + expected[i].grip * U) << i;
    }
    EXPECT_FALSE(PlayScene::getRoomPoints(PlayScene::getRoomCount(), points));
    EXPECT_FALSE(PlayScene::getRoomPoints(-1, points));
    Director::getInstance()->reset();
    EXPECT_EQ(PlayScene::getRoomCount(), -1);
    EXPECT_FALSE(PlayScene::getRoomPoints(0, points));
}

TEST_F(PlaySceneTest, ThePlayStateHashFollowsTheState) {
    uint64_t none = 0;
    EXPECT_FALSE(PlayScene::getPlayStateHash(none));
    PlayScene* first = PlayScene::create(57);
    ASSERT_NE(first, nullptr);
    uint64_t a = 0, b = 0, c = 0, d = 0;
    ASSERT_TRUE(PlayScene::getPlayStateHash(a));
    PlayScene* second = PlayScene::create(57);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(PlayScene::getPlayStateHash(b));
    EXPECT_EQ(a, b);
    PlayScene::_listCells.setCellType(0, 0, CELL_TYPE::FLOOR);
    ASSERT_TRUE(PlayScene::getPlayStateHash(c));
    EXPECT_NE(b, c);
    PlayScene::_listCells.setCellType(0, 0, CELL_TYPE::NONE);
    RunningSprite* character = PlayScene::_listRunningCharacters.at(0);
    character->setPosition(character->getPosition() + Vec2(0.5f, 0));
    ASSERT_TRUE(PlayScene::getPlayStateHash(d));
    EXPECT_NE(b, d);
    // Both scenes go now, never shown.
    engine::AutoreleasePool::getInstance()->drain();
    EXPECT_FALSE(PlayScene::getPlayStateHash(none));
}

TEST_F(PlaySceneTest, ARunningManOnTheKeyWinsOnce) {
    struct Case {
        float keyMapX;  // the man starts in map cell column 1
        bool won;
    } cases[] = {{30.0f, true}, {0.0f, false}};
    for (const Case& c : cases) {
        engine::Vector<ObjectSprite*> objects;
        objects.pushBack(
            ObjectSprite::create(engine::Point(c.keyMapX, 665), OBJECT_TYPE::KEY, false, 0, 0, 0));
        objects.pushBack(man(30.0f, 660.0f));
        int hookCalls = 0;
        bool hookWon = false;
        PlayScene::setEndGameHook([&](PlayScene*, bool won) {
            ++hookCalls;
            hookWon = won;
        });
        PlayScene* scene = run(PlayScene::createScene(level(3, {room(ROOM_TYPE::SQUARE_1, 22, 2)}, objects)));
        ASSERT_NE(scene, nullptr);
        runFrames(1);
        EXPECT_EQ(CommonConstant::isEndGame, c.won) << c.keyMapX;
        EXPECT_EQ(engine::Application::runReport().outcome, c.won ? "won" : "none");
        const float playTime = scene->getPlayTime();
        // The curtain closes over half a second, then the navigation takes over, once.
        int frames = 0;
        while (hookCalls == 0 && frames < 60) {
            runFrames(1);
            ++frames;
        }
        if (c.won) {
            EXPECT_GE(frames, 29);
            EXPECT_LE(frames, 31);
        }
        EXPECT_EQ(hookCalls, c.won ? 1 : 0);
        EXPECT_EQ(hookWon, c.won);
        runFrames(60);
        EXPECT_EQ(hookCalls, c.won ? 1 : 0);
        if (c.won) {
            EXPECT_FLOAT_EQ(scene->getPlayTime(), playTime);
        } else {
            EXPECT_GT(scene->getPlayTime(), playTime);
        }
        ASSERT_TRUE(prepareDirector(true));
    }
}

}  // namespace

namespace {

// The overlay is drawn with the frame, so the frame is looked at here (the null backend records it),
// as in a window: a headless frame nobody looks at draws nothing.
TEST_F(PlaySceneTest, TheDebugOverlayOutlinesThePlayRectangleAndEveryCharacter) {
    auto* backend =
        dynamic_cast<engine::NullRenderBackend*>(Director::getInstance()->getRenderer()->getBackend());
    ASSERT_NE(backend, nullptr);
    for (bool debug : {false, true}) {
        CommonConstant::isShowDebugInfo = debug;
        PlayScene* scene = run(PlayScene::createScene(1));
        ASSERT_NE(scene, nullptr);
        backend->setRecording(true);
        runFrames(1);
        backend->setRecording(false);
        if (!debug) {
            EXPECT_EQ(scene->getDebugOverlay(), nullptr);
        } else {
            ASSERT_NE(scene->getDebugOverlay(), nullptr);
            // Four sides of two vertices for the play rectangle and two rectangles a character.
            EXPECT_EQ(scene->getDebugOverlay()->getLines().size(),
                      8u * (1 + 2 * PlayScene::_listRunningCharacters.size()));
        }
        ASSERT_TRUE(prepareDirector(true));
    }
    CommonConstant::isShowDebugInfo = false;
}

// The play field stands on one opaque picture covering the window, drawn first and unblendable,
// and the same for a building smaller than the screen (level 1) and one larger (level 44).
TEST_F(PlaySceneTest, ThePlayFieldIsDrawnOverOneOpaquePictureCoveringTheWindow) {
    auto* backend =
        dynamic_cast<engine::NullRenderBackend*>(Director::getInstance()->getRenderer()->getBackend());
    ASSERT_NE(backend, nullptr);
    for (int level : {1, 44}) {
        PlayScene* scene = run(PlayScene::createScene(level));
        ASSERT_NE(scene, nullptr) << level;
        backend->setRecording(true);
        runFrames(1);
        backend->setRecording(false);
        engine::Texture2D* backdrop =
            engine::TextureCache::getInstance()->getTextureForKey(PlayScene::BACKDROP_PICTURE);
        ASSERT_NE(backdrop, nullptr) << level;
        EXPECT_TRUE(backdrop->isOpaque()) << level;
        const auto& records = backend->records();
        ASSERT_FALSE(records.empty()) << level;
        size_t uses = 0;
        for (const auto& r : records)
            if (r.texture == backdrop) ++uses;
        EXPECT_EQ(uses, 1u) << level << ": drawn once a frame";
        const auto& first = records.front();
        EXPECT_EQ(first.texture, backdrop) << level << ": drawn before the rooms";
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const auto& v : first.vertices) {
            x0 = std::min(x0, v.vertices.x);
            y0 = std::min(y0, v.vertices.y);
            x1 = std::max(x1, v.vertices.x);
            y1 = std::max(y1, v.vertices.y);
            EXPECT_EQ(v.colors.a, 255) << level;
        }
        EXPECT_LE(x0, 0.0f) << level;
        EXPECT_LE(y0, 0.0f) << level;
        EXPECT_GE(x1, 1024.0f) << level;
        EXPECT_GE(y1, 768.0f) << level;
        ASSERT_TRUE(prepareDirector(true));
    }
}

// Who starts outside the building stands on a porch at its feet, from its start to the building:
// on level 1 the monster and the man start in the two cells left of the rooms (one plank); on level
// 44 one character starts left of the building and one right of it (two planks in one node); on
// level 61 only the man does: the psycho and the neutral asleep in dark rooms (whose cells read as
// start cells until the light is on) are inside the building and get no plank.
TEST_F(PlaySceneTest, CharactersStartingOutsideTheRoomsStandOnAPorch) {
    struct Case {
        int level;
        size_t planks;
        float x0, x1, top;  // the span and top of the first plank, in map units
    };
    for (const Case& c :
         {Case{1, 1, 0.0f, 2.0f, 22.0f}, Case{44, 2, 1.0f, 2.0f, 22.0f}, Case{61, 1, 1.0f, 2.0f, 22.0f}}) {
        PlayScene* scene = run(PlayScene::createScene(c.level));
        ASSERT_NE(scene, nullptr) << c.level;
        std::vector<engine::DrawNode*> porches;
        for (engine::Node* child : scene->getMapLayer()->getChildren())
            if (auto* node = dynamic_cast<engine::DrawNode*>(child);
                node && !dynamic_cast<RoomSprite*>(child) &&
                child->getLocalZOrder() == PlayScene::Z_ORDER_PORCH)
                porches.push_back(node);
        ASSERT_EQ(porches.size(), 1u) << c.level;
        // The planks' fills (two triangles each), not their outlines.
        std::vector<engine::Rect> planks;
        const auto& triangles = porches[0]->getTriangles();
        for (size_t k = 0; k + 5 < triangles.size(); k += 3) {
            if (triangles[k].colors.r != 0xA8 || triangles[k].colors.a != 255) continue;
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (size_t v = k; v < k + 6; ++v) {
                x0 = std::min(x0, triangles[v].vertices.x);
                y0 = std::min(y0, triangles[v].vertices.y);
                x1 = std::max(x1, triangles[v].vertices.x);
                y1 = std::max(y1, triangles[v].vertices.y);
            }
            planks.emplace_back(x0, y0, x1 - x0, y1 - y0);
            k += 3;
        }
        ASSERT_EQ(planks.size(), c.planks) << c.level;
        EXPECT_FLOAT_EQ(planks[0].getMinX(), c.x0 * U) << c.level;
        EXPECT_FLOAT_EQ(planks[0].getMaxX(), c.x1 * U) << c.level;
        EXPECT_FLOAT_EQ(planks[0].getMaxY(), c.top * U) << c.level;
        // Everyone starting outside the rooms has a plank's top at its feet.
        for (size_t i = 0; i < PlayScene::_listRunningCharacters.size(); ++i) {
            RunningSprite* who = PlayScene::_listRunningCharacters.at(i);
            const engine::Size at = PlayScene::getCellIndex(who->getPosition());
            if (PlayScene::getCellType(at) != CELL_TYPE::START || PlayScene::getRoomForBasicCell(at))
                continue;
            const float feet = who->getPosition().y - who->getBoundingBox().size.height / 2;
            bool onIt = false;
            for (const engine::Rect& plank : planks)
                onIt = onIt ||
                       (std::abs(plank.getMaxY() - feet) < 0.01f && plank.getMinX() <= who->getPosition().x &&
                        who->getPosition().x <= plank.getMaxX());
            EXPECT_TRUE(onIt) << c.level << ": character " << i;
        }
        ASSERT_TRUE(prepareDirector(true));
    }
}

TEST_F(PlaySceneTest, OnAPhoneTheKeyAtTheTopOfATallBuildingLiesOnItsSide) {
    const int deviceType = CommonConstant::targetDeviceType;
    CommonConstant::targetDeviceType = 2;
    CommonConstant::applyUnitSize(CommonConstant::UNIT_SIZE_IPHONE);
    const float u = CommonConstant::UNIT_SIZE_IPHONE.height;
    struct Case {
        int keyRow;
        bool onItsSide;
    } cases[] = {{21, true}, {12, false}};
    for (const Case& c : cases) {
        Director::getInstance()->setDesignResolutionSize(480, 320);
        engine::Vector<ObjectSprite*> objects;
        objects.pushBack(
            ObjectSprite::create(engine::Point(150, c.keyRow * 30.0f + 3), OBJECT_TYPE::KEY, false, 0, 0, 0));
        objects.pushBack(man(30.0f, 660.0f));
        // Four rooms one above the other: twelve rows, taller than the phone's screen.
        PlayScene* scene =
            PlayScene::create(level(9,
                                    {room(ROOM_TYPE::SQUARE_1, 10, 2), room(ROOM_TYPE::SQUARE_1, 13, 2),
                                     room(ROOM_TYPE::SQUARE_1, 16, 2), room(ROOM_TYPE::SQUARE_1, 19, 2)},
                                    objects));
        ASSERT_NE(scene, nullptr);
        EXPECT_FLOAT_EQ(scene->getPlayRectangle().size.height, 320.0f);
        EXPECT_FLOAT_EQ(scene->getPlayRectangle().origin.y, 10 * u - 2);
        engine::Node* key = scene->getMapLayer()->getChildByTag(PlayScene::TAG_GOAL_KEY);
        ASSERT_NE(key, nullptr);
        if (c.onItsSide) {
            EXPECT_FLOAT_EQ(key->getRotation(), 90.0f);
            EXPECT_FLOAT_EQ(key->getPosition().x, 5.5f * u);
            EXPECT_FLOAT_EQ(key->getPosition().y, 21 * u + 0.3f * key->getBoundingBox().size.height);
        } else {
            EXPECT_FLOAT_EQ(key->getRotation(), 0.0f);
            EXPECT_EQ(key->getPosition(), Vec2(5.5f * u, 12.5f * u));
        }
        EXPECT_EQ(PlayScene::_listCells.getCellType(c.keyRow, 5), CELL_TYPE::GOAL);
        engine::AutoreleasePool::getInstance()->drain();
    }
    CommonConstant::targetDeviceType = deviceType;
}

}  // namespace

namespace {

TEST_F(PlaySceneTest, MonstersInTheRunningMansRoomHuntHimOthersHeadForADoor) {
    auto character = [](OBJECT_TYPE type, int monsterLevel) {
        return RunningSprite::create(engine::Point(0, 660), type, false, monsterLevel, 1, 0.0f, 1.0f, 1.0f,
                                     1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.2f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    };
    engine::Vector<ObjectSprite*> objects;
    objects.pushBack(character(OBJECT_TYPE::MONSTER, 1));
    objects.pushBack(man(30.0f, 660.0f));
    objects.pushBack(character(OBJECT_TYPE::NEUTRAL, 1));
    objects.pushBack(character(OBJECT_TYPE::MONSTER, 3));
    // SQUARE_1 "SSS/SSS/DFD" at column 2 and SQUARE_5 "SSS/SSS/DHF" at column 5, both on row 22.
    PlayScene* scene = PlayScene::create(
        level(4, {room(ROOM_TYPE::SQUARE_1, 22, 2), room(ROOM_TYPE::SQUARE_5, 22, 5)}, objects));
    ASSERT_NE(scene, nullptr);
    RunningSprite* psycho = PlayScene::_listRunningCharacters.at(0);
    RunningSprite* runningMan = PlayScene::_listRunningCharacters.at(1);
    RunningSprite* neutral = PlayScene::_listRunningCharacters.at(2);
    RunningSprite* samurai = PlayScene::_listRunningCharacters.at(3);
    RoomSprite* left = PlayScene::_listRooms.at(0);
    RoomSprite* right = PlayScene::_listRooms.at(1);
    auto at = [](RunningSprite* c, float column) { c->setPosition(Vec2(column * U, 22.5f * U)); };
    struct Case {
        float manColumn, characterColumn;
        RunningSprite* character;
        RoomSprite* room;
        MOVE_DIRECTION expected;
    } cases[] = {
        {3.5f, 4.5f, psycho, left, MOVE_DIRECTION::LEFT},      // hunts the man on its left
        {3.5f, 2.2f, neutral, left, MOVE_DIRECTION::RIGHT},    // neutrals hunt too
        {6.5f, 3.5f, psycho, left, MOVE_DIRECTION::LEFT},      // man elsewhere: first door, column 2
        {3.5f, 6.5f, psycho, right, MOVE_DIRECTION::LEFT},     // another room: its door in column 5
        {3.5f, 3.5f, runningMan, left, MOVE_DIRECTION::LEFT},  // the man himself never hunts
    };
    for (const Case& c : cases) {
        at(runningMan, c.manColumn);
        at(c.character, c.characterColumn);
        EXPECT_EQ(PlayScene::findNearestDoorDirection(c.character, c.room), c.expected)
            << c.manColumn << " " << c.characterColumn;
    }
    // The landing samurai: SQUARE_5's side door at column 5 decides, not its hole at column 6.
    at(runningMan, 3.5f);
    at(samurai, 6.2f);
    EXPECT_EQ(PlayScene::getNearestDoorForSamuraiWhenFalling(samurai, right), MOVE_DIRECTION::LEFT);
    at(runningMan, 6.8f);
    EXPECT_EQ(PlayScene::getNearestDoorForSamuraiWhenFalling(samurai, right), MOVE_DIRECTION::RIGHT);
    EXPECT_EQ(PlayScene::findNearestDoorDirection(psycho, nullptr), MOVE_DIRECTION::NONE);
}

}  // namespace

namespace {

TEST_F(PlaySceneTest, LeavingATutorialLevelDropsItsVeilTexture) {
    const unsigned char pixel[4] = {0, 0, 0, 255};
    engine::Image image;
    ASSERT_TRUE(image.initWithRawData(pixel, 1, 1));
    auto* textures = engine::TextureCache::getInstance();
    struct Case {
        int level;
        bool dropped;
    } cases[] = {{1, true}, {38, true}, {57, false}};
    for (const Case& c : cases) {
        const std::string key = "tutorial_texture_" + std::to_string(c.level);
        ASSERT_NE(textures->addImage(&image, key), nullptr);
        PlayScene* scene = PlayScene::create(c.level);
        ASSERT_NE(scene, nullptr);
        RunningSprite* character = PlayScene::_listRunningCharacters.at(0);
        character->retain();
        scene->releasePlayGameData();
        EXPECT_EQ(textures->getTextureForKey(key) == nullptr, c.dropped) << c.level;
        EXPECT_TRUE(PlayScene::_listRunningCharacters.empty());
        EXPECT_TRUE(PlayScene::_listRooms.empty());
        EXPECT_EQ(character->getParent(), nullptr);
        character->release();
        textures->removeTextureForKey(key);
    }
}

TEST_F(PlaySceneTest, RoomsOfOneSizeThatNobodyIsInCanSwap) {
    engine::Vector<ObjectSprite*> objects;
    objects.pushBack(man(30.0f, 660.0f));
    PlayScene* scene =
        PlayScene::create(level(6,
                                {room(ROOM_TYPE::SQUARE_1, 22, 2), room(ROOM_TYPE::SQUARE_5, 22, 5),
                                 room(ROOM_TYPE::RECTANGULAR_5, 19, 2), room(ROOM_TYPE::ROTATE_90, 19, 8),
                                 room(ROOM_TYPE::SQUARE_2, 16, 2)},
                                objects));
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(PlayScene::_listRooms.size(), 5u);
    auto roomAt = [](int i) { return PlayScene::_listRooms.at(static_cast<size_t>(i)); };
    struct Case {
        int a, b;
        bool can;
    } cases[] = {
        {0, 1, true},    // 3 x 3 with 3 x 3, whatever the type and colour
        {1, 4, true},    //
        {0, 0, false},   // a room with itself
        {0, 2, false},   // 3 x 3 with 6 x 3
        {0, 3, false},   // a turning room
        {3, 1, false},   //
        {0, -1, false},  // no room
    };
    for (const Case& c : cases) {
        RoomSprite* b = c.b < 0 ? nullptr : roomAt(c.b);
        EXPECT_EQ(scene->checkIsCanSwapRoom(roomAt(c.a), b), c.can) << c.a << " " << c.b;
    }
    // The running man walks into room 1: while he waits unseen for the start he does not count; once
    // he is seen the room can no longer be swapped.
    RunningSprite* runningMan = PlayScene::_listRunningMan.at(0);
    runningMan->setPosition(Vec2(6.5f * U, 22 * U + 44));
    EXPECT_FALSE(PlayScene::isRoomContainRunningCharacter(roomAt(1)));
    runningMan->activateCharacter();
    EXPECT_TRUE(PlayScene::isRoomContainRunningCharacter(roomAt(1)));
    EXPECT_TRUE(scene->checkRoomContainCharacter(roomAt(1)));
    EXPECT_FALSE(scene->checkIsCanSwapRoom(roomAt(0), roomAt(1)));
    EXPECT_FALSE(scene->checkIsCanSwapRoom(roomAt(1), roomAt(4)));
    EXPECT_FALSE(scene->checkRoomContainCharacter(nullptr));
}

TEST_F(PlaySceneTest, SwappedRoomsCloseBothPlacesUntilTheirSlidesEnd) {
    PlayScene* scene = run(PlayScene::createScene(1));
    ASSERT_NE(scene, nullptr);
    RoomSprite* first = PlayScene::_listRooms.at(0);
    RoomSprite* second = PlayScene::_listRooms.at(1);
    const Vec2 firstPlace = first->getPosition();
    const Vec2 secondPlace = second->getPosition();
    ASSERT_EQ(PlayScene::_listCells.toText(22, 24, 2, 7), "SSSSSS\nSSSDSS\nDFDFFD\n");
    ASSERT_TRUE(scene->checkIsCanSwapRoom(first, second));
    scene->swapRoom(first, second);
    // At once: both places closed, the records exchanged, both rooms moving and nobody's.
    EXPECT_EQ(PlayScene::_listCells.toText(22, 24, 2, 7), "------\n------\n------\n");
    EXPECT_EQ(first->getRoomInfo()->getColumnId(), 5);
    EXPECT_EQ(second->getRoomInfo()->getColumnId(), 2);
    EXPECT_TRUE(first->isRoomMoving());
    EXPECT_EQ(PlayScene::getRoomForBasicCell(22, 3), nullptr);
    uint64_t before = 0, during = 0;
    ASSERT_TRUE(PlayScene::getPlayStateHash(before));
    // The half-second slides take 30 steps; the cells stay closed for the 29 updates before the last.
    for (int frame = 0; frame < 29; ++frame) {
        runFrames(1);
        ASSERT_EQ(PlayScene::_listCells.toText(22, 24, 2, 7), "------\n------\n------\n") << frame;
        ASSERT_TRUE(PlayScene::getPlayStateHash(during));
        EXPECT_NE(during, before) << frame;
        before = during;
    }
    runFrames(1);
    EXPECT_EQ(PlayScene::_listCells.toText(22, 24, 2, 7), "SSSSSS\nDSSSSS\nFFDDFD\n");
    EXPECT_EQ(first->getPosition(), secondPlace);
    EXPECT_EQ(second->getPosition(), firstPlace);
    EXPECT_FALSE(first->isRoomMoving());
    EXPECT_EQ(PlayScene::getRoomForBasicCell(22, 3), second);
    EXPECT_EQ(PlayScene::getRoomForBasicCell(22, 6), first);
}

}  // namespace

namespace {

TEST_F(PlaySceneTest, ADarkRoomCountsInThePlayRectangleButReadsClosed) {
    for (bool dark : {false, true}) {
        engine::Vector<ObjectSprite*> objects;
        objects.pushBack(man(30.0f, 660.0f));
        if (dark) {
            objects.pushBack(
                ObjectSprite::create(engine::Point(100, 600), OBJECT_TYPE::HIBERNATE_LIGHT, false, 0, 0, 0));
        }
        // A room with nothing in it under the first, dark when it holds the dark-room lamp.
        PlayScene* scene = PlayScene::create(
            level(8, {room(ROOM_TYPE::SQUARE_1, 22, 2), room(ROOM_TYPE::SQUARE_4, 19, 2)}, objects));
        ASSERT_NE(scene, nullptr);
        RoomSprite* lower = PlayScene::_listRooms.at(1);
        EXPECT_EQ(lower->isHibernateRoom(), dark);
        EXPECT_EQ(PlayScene::_listCells.toText(19, 21, 2, 4), dark ? "---\n---\n---\n" : "SHS\nSSS\nDFF\n");
        // Rows 19 to 24 either way: a dark room is part of the building.
        EXPECT_FLOAT_EQ(scene->getPlayRectangle().getMidY(), 22.0f * U) << dark;
        engine::AutoreleasePool::getInstance()->drain();
    }
}

TEST_F(PlaySceneTest, ACharacterStartingOnAStaircaseStandsOnIt) {
    engine::Vector<ObjectSprite*> objects;
    // Level 1's second room, SQUARE_2 at column 5, with its staircase; the man starts in its first cell.
    objects.pushBack(ObjectSprite::create(engine::Point(151, 658), OBJECT_TYPE::STAIRS, true, 0, 0, 0));
    objects.pushBack(man(160.0f, 660.0f));
    engine::LogCapture log;
    PlayScene* scene = PlayScene::create(level(10, {room(ROOM_TYPE::SQUARE_2, 22, 5)}, objects));
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(log.contains("TODO: Xử lý trường hợp running man ở sẵn trong phòng"));
    RoomSprite* stairRoom = PlayScene::_listRooms.at(0);
    RunningSprite* runningMan = PlayScene::_listRunningMan.at(0);
    ASSERT_TRUE(stairRoom->isHaveStairAtPosX(runningMan->getPosition().x));
    const float stair = stairRoom->getHeightOfStair(runningMan->getPosition());
    EXPECT_GT(stair, 22 * U);
    EXPECT_FLOAT_EQ(runningMan->getPosition().y, stair + runningMan->getBoundingBox().size.height / 2);
    EXPECT_EQ(PlayScene::_listCells.getCellType(22, 5), CELL_TYPE::FLOOR);
}

}  // namespace

namespace {

TEST_F(PlaySceneTest, ACharacterWaitingInADoorGoesOnWhenADoorIsLaidBesideIt) {
    struct Case {
        int framesBeforeTheLay;  // after his stop began
        MOVE_DIRECTION expected;
    } cases[] = {{0, MOVE_DIRECTION::RIGHT}, {40, MOVE_DIRECTION::LEFT}};
    for (const Case& c : cases) {
        engine::Vector<ObjectSprite*> objects;
        objects.pushBack(man(30.0f, 660.0f));
        PlayScene* scene =
            run(PlayScene::createScene(level(11, {room(ROOM_TYPE::SQUARE_1, 22, 2)}, objects)));
        ASSERT_NE(scene, nullptr);
        runFrames(30);  // past the start fade: he runs
        RunningSprite* runningMan = PlayScene::_listRunningMan.at(0);
        ASSERT_FALSE(runningMan->isFreeze());
        // In the room's right door, facing a wall: he stops ("stop", not a turn, by the draws).
        runningMan->setPosition(Vec2(4.5f * U, 22 * U + runningMan->getBoundingBox().size.height / 2));
        runningMan->runningRight();
        Random48::shared().script({0, 0});
        runningMan->goBack(PlayScene::_listRooms.at(0));
        ASSERT_TRUE(runningMan->isPlayingStopAnimation());
        runFrames(c.framesBeforeTheLay);
        // A room with a left door is laid right of him.
        RoomInfo* info = RoomInfo::create(ROOM_TYPE::SQUARE_3, ROOM_COLOR::RED, 22, 5);
        scene->fillCellListWithRoomInfo(info, false);
        EXPECT_EQ(runningMan->getMoveDirection(), c.expected) << c.framesBeforeTheLay;
        EXPECT_FALSE(runningMan->isPlayingStopAnimation());
        ASSERT_TRUE(prepareDirector(true));
    }
}

}  // namespace

namespace {

TEST_F(PlaySceneTest, ALadderIsTakenOnlyWhenReachedAndUnlocked) {
    struct Case {
        float offset;  // the man's x minus the ladder's, in units; he runs right
        bool locked;
        bool handled;
        bool climbs;
    } cases[] = {
        {-0.3f, false, true, false},   // ahead, within reach: he walks on towards it
        {0.3f, false, false, false},   // behind him: refused
        {-0.05f, false, true, true},   // at it: onto the ladder, which then locks for him
        {-1.0f, false, false, false},  // out of reach
        {-0.05f, true, false, false},  // locked for him
    };
    for (const Case& c : cases) {
        engine::Vector<ObjectSprite*> objects;
        objects.pushBack(ObjectSprite::create(engine::Point(180, 575), OBJECT_TYPE::LADDER, false, 0, 0, 0));
        objects.pushBack(man(30.0f, 660.0f));
        // SQUARE_4 "SHS/SSS/DFF": the ladder stands under its ceiling hole, in its middle column.
        PlayScene* scene = PlayScene::create(level(12, {room(ROOM_TYPE::SQUARE_4, 19, 5)}, objects));
        ASSERT_NE(scene, nullptr);
        RoomSprite* ladderRoom = PlayScene::_listRooms.at(0);
        ASSERT_TRUE(ladderRoom->isHaveLadder());
        const float ladderX = ladderRoom->getLadderPositionX();
        EXPECT_FLOAT_EQ(ladderX, 6.5f * U);
        RunningSprite* runningMan = PlayScene::_listRunningMan.at(0);
        runningMan->activateCharacter();
        runningMan->runningRight();
        const float x = ladderX + c.offset * U;
        runningMan->setPosition(Vec2(x, 19 * U + runningMan->getBoundingBox().size.height / 2));
        if (c.locked) ladderRoom->lockLadder(runningMan);
        EXPECT_EQ(scene->doClimLadder(runningMan, ladderRoom, true), c.handled) << c.offset;
        EXPECT_EQ(runningMan->isClimbUp(), c.climbs) << c.offset;
        if (c.climbs) {
            EXPECT_FLOAT_EQ(runningMan->getPositionX(), ladderX);
            EXPECT_EQ(ladderRoom->getLockLadderCounter(runningMan), 1);
        } else if (c.handled) {
            EXPECT_GT(runningMan->getPositionX(), x);  // one step on
            EXPECT_LT(runningMan->getPositionX(), ladderX);
        } else {
            EXPECT_FLOAT_EQ(runningMan->getPositionX(), x);
        }
        engine::AutoreleasePool::getInstance()->drain();
    }
}

}  // namespace

namespace {

TEST_F(PlaySceneTest, ViewNotificationsKeepCharactersMoving) {
    engine::Vector<ObjectSprite*> objects;
    objects.pushBack(man(30.0f, 660.0f));
    objects.pushBack(RunningSprite::create(engine::Point(0, 660), OBJECT_TYPE::MONSTER, false, 2, 0, 0.0f,
                                           1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.2f, 1.0f, 1.0f, 1.0f,
                                           1.0f, 1.0f));
    PlayScene* scene = PlayScene::create(level(13, {room(ROOM_TYPE::SQUARE_1, 22, 2)}, objects));
    ASSERT_NE(scene, nullptr);
    RunningSprite* runningMan = PlayScene::_listRunningMan.at(0);
    RunningSprite* wolverine = PlayScene::_listRunningCharacters.at(1);
    skeleton::SkeletonAnimation* wolverineView = wolverine->getSideView();
    ASSERT_NE(wolverineView, nullptr);
    skeleton::Event lookBack;
    lookBack.name = "running_look_back";
    // The look-back is skipped by a draw of 6 or less, but never while the appearance waits behind the run.
    // What the view plays tells the two apart: the run half a second in, or the run from its start.
    for (bool queued : {true, false}) {
        skeleton::TrackEntry* run = wolverineView->setAnimation(0, "running", true);
        ASSERT_NE(run, nullptr);
        run->time = 0.5;
        if (queued) wolverineView->addAnimation(0, "appear", false);
        Random48::shared().script({3});
        scene->animationStateEvent(wolverineView, 0, 3, &lookBack, 0);
        EXPECT_EQ(Random48::shared().scriptedLeft(), 0u) << "the draw is made either way";
        const skeleton::TrackEntry* now = wolverineView->getCurrent(0);
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->getAnimationName(), "running");
        EXPECT_EQ(now->time, queued ? 0.5 : 0.0) << (queued ? "the run goes on" : "the run starts again");
        EXPECT_EQ(wolverineView->hasQueuedAnimation(0), queued);
    }
    // A stop that ends turns the man round.
    skeleton::SkeletonAnimation* manView = runningMan->getSideView();
    ASSERT_NE(manView, nullptr);
    runningMan->activateCharacter();
    runningMan->runningRight();
    manView->setAnimation(0, "stop", false);
    scene->animationStateEvent(manView, 0, 2, nullptr, 1);
    EXPECT_TRUE(runningMan->isRunningLeft());
    // The wolverine's appearance stops it while it plays and sends it on when it ends.
    wolverine->activateCharacter();
    wolverine->runningRight();
    ASSERT_NE(wolverineView->setAnimation(0, "appear", false), nullptr);
    scene->animationStateEvent(wolverineView, 0, 0, nullptr, 0);
    EXPECT_TRUE(wolverine->isStopping());
    scene->animationStateEvent(wolverineView, 0, 2, nullptr, 1);
    EXPECT_TRUE(wolverine->isRunningRight());
}

}  // namespace

namespace {

TEST_F(PlaySceneTest, ACharacterStoppedInADoorGoesOnWhenAMatchingDoorIsSwappedNextToIt) {
    // Level 1: SQUARE_1's right door (4, 22) faces SQUARE_2's floor; SQUARE_3, with a left door, is third.
    PlayScene* scene = run(PlayScene::createScene(1));
    ASSERT_NE(scene, nullptr);
    runFrames(30);
    RunningSprite* runningMan = PlayScene::_listRunningMan.at(0);
    RoomSprite* second = PlayScene::_listRooms.at(1);
    RoomSprite* third = PlayScene::_listRooms.at(2);
    ASSERT_TRUE(scene->checkIsCanSwapRoom(second, third));
    scene->swapRoom(second, third);
    runFrames(10);
    // Stopped in the door while the rooms slide ("stop", by the draws).
    runningMan->setPosition(Vec2(4.5f * U, 22 * U + runningMan->getBoundingBox().size.height / 2));
    runningMan->runningRight();
    Random48::shared().script({0, 0});
    runningMan->goBack(PlayScene::_listRooms.at(0));
    ASSERT_TRUE(runningMan->isPlayingStopAnimation());
    // The slides end 29 updates after the swap: SQUARE_3's left door is laid beside him and he goes on
    // through it, without turning.
    for (int frame = 10; frame < 29; ++frame) {
        runFrames(1);
        ASSERT_TRUE(runningMan->isPlayingStopAnimation()) << frame;
    }
    runFrames(1);
    EXPECT_EQ(PlayScene::_listCells.getCellType(22, 5), CELL_TYPE::DOOR);
    EXPECT_TRUE(runningMan->isRunningRight());
    runFrames(60);
    EXPECT_GT(runningMan->getPositionX(), 5.2f * U);  // past the door, into SQUARE_3
    EXPECT_EQ(PlayScene::findRoomByPosition(runningMan->getPosition()), third);
}

// Level 82 holds two keys at almost the same place, (332, 659) and (332, 660): both are created and
// shown, on one goal cell, and the second is logged as sharing the first one's cell, not as lying in a
// room.
TEST_F(PlaySceneTest, LevelEightyTwoShowsItsTwoKeysOnOneGoalCell) {
    engine::LogCapture log;
    PlayScene* scene = run(PlayScene::createScene(82));
    ASSERT_NE(scene, nullptr);
    std::vector<engine::Node*> keys;
    for (engine::Node* child : scene->getMapLayer()->getChildren())
        if (child->getTag() == PlayScene::TAG_GOAL_KEY) keys.push_back(child);
    ASSERT_EQ(keys.size(), 2u);
    const engine::Size cell = PlayScene::getCellIndex(keys[0]->getPosition());
    EXPECT_EQ(PlayScene::getCellIndex(keys[1]->getPosition()), cell);
    EXPECT_EQ(PlayScene::getCellType(cell), CELL_TYPE::GOAL);
    EXPECT_EQ(log.count("shares its cell with another key"), 1);
    EXPECT_FALSE(log.contains("lies in a room's cell"));
    ASSERT_TRUE(prepareDirector(true));
}

}  // namespace
