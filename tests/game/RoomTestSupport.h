#pragma once
// Rooms built and driven alone, as the play scene builds them: a fake host standing where the play
// scene stands (room -> map layer -> host), which records what the rooms ask of it and lays their
// cells into a 26 x 26 grid of its own, counting every cell a room would lay outside it.

#include <set>
#include <vector>

#include "ObjectTestSupport.h"
#include "characters/ObjectSprite.h"
#include "characters/RunningSprite.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "level/RoomInfo.h"
#include "rooms/RoomHost.h"
#include "rooms/RoomSprite.h"

namespace roomtest {

constexpr int kGrid = 26;

class FakeHost : public engine::Scene, public RoomHost {
public:
    struct Fill {
        RoomInfo* info;   // not retained: compared only
        bool closed;      // the layout laid was all NONE
        bool roomMoving;  // the room read as moving while its cells were laid
    };

    static FakeHost* create() {
        auto* host = new FakeHost();
        host->init();
        host->mapLayer = engine::Layer::create();
        host->addChild(host->mapLayer);
        host->autorelease();
        return host;
    }

    void fillCellListWithRoomInfo(RoomInfo* info, bool openLayout) override {
        const std::vector<CELL_TYPE> cells =
            openLayout ? info->getListOriginalCellProperties() : info->getListCellProperties();
        const int w = static_cast<int>(info->getRoomSize().width);
        bool closed = true;
        for (size_t i = 0; i < cells.size(); ++i) {
            const int column = info->getColumnId() + static_cast<int>(i) % w;
            const int row = info->getRowId() + static_cast<int>(i) / w;
            if (cells[i] != CELL_TYPE::NONE) closed = false;
            if (column < 0 || row < 0 || column >= kGrid || row >= kGrid) {
                ++outOfGrid;
                continue;
            }
            grid[static_cast<size_t>(row * kGrid + column)] = cells[i];
        }
        bool moving = false;
        for (engine::Node* child : mapLayer->getChildren()) {
            auto* room = dynamic_cast<RoomSprite*>(child);
            if (room && room->getRoomInfo() == info) moving = room->isRoomMoving();
        }
        fills.push_back({info, closed, moving});
    }
    void checkFireToNextRoom(RoomSprite* room) override { fires.push_back(room); }
    bool checkRoomContainCharacter(RoomSprite* room) override { return occupied.count(room) > 0; }

    CELL_TYPE cell(int column, int row) const { return grid[static_cast<size_t>(row * kGrid + column)]; }
    int fillsOf(const RoomInfo* info) const {
        int n = 0;
        for (const Fill& f : fills)
            n += f.info == info ? 1 : 0;
        return n;
    }

    engine::Layer* mapLayer = nullptr;
    std::vector<Fill> fills;
    std::vector<RoomSprite*> fires;
    std::set<const RoomSprite*> occupied;
    std::vector<CELL_TYPE> grid = std::vector<CELL_TYPE>(kGrid * kGrid, CELL_TYPE::NONE);
    int outOfGrid = 0;
};

class RoomTest : public gametest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        // The dark-room cover comes from the game's tablet art; the item fixtures stand in for the rest.
        engine::FileUtils::getInstance()->setSearchPaths(
            {"objects", QUORRIDOR_RESOURCES_DIR, std::string(QUORRIDOR_RESOURCES_DIR) + "/iPad"});
        auto* frames = engine::SpriteFrameCache::getInstance();
        if (engine::SpriteFrame* gauge = frames->getSpriteFrameByName("pin_empty.png"))
            frames->addSpriteFrame(gauge, "pin_full.png");
        _firingTime = CommonConstant::FIRING_TIME;
        _soundOn = CommonConstant::isSoundOn;
        CommonConstant::isSoundOn = false;
        host = FakeHost::create();
        engine::Director::getInstance()->runWithScene(host);
    }
    void TearDown() override {
        rooms.clear();
        CommonConstant::FIRING_TIME = _firingTime;
        CommonConstant::isSoundOn = _soundOn;
        ObjectTest::TearDown();
    }

    static engine::Size unit() { return CommonConstant::UNIT_SIZE; }

    // A room placed as the play scene places one, under the host, its cells laid.
    RoomSprite* place(ROOM_TYPE type, int row, int column, float angle = 0.0f,
                      ROOM_COLOR color = ROOM_COLOR::BLUE) {
        RoomInfo* info = RoomInfo::create(type, color, row, column);
        if (!info) return nullptr;
        RoomSprite* room = RoomSprite::create(info);
        room->setPosition(info->getBasePosition());
        if (info->isRotateRoom()) room->setInitRotateAngle(angle);
        host->mapLayer->addChild(room);
        rooms.pushBack(room);
        host->fillCellListWithRoomInfo(info, false);
        return room;
    }

    // An item of the level at a play-layer point (its centre), turned by `angle`.
    static ObjectSprite* item(OBJECT_TYPE type, const engine::Vec2& at, int angle = 0,
                              bool mirrored = false) {
        ObjectSprite* object = ObjectSprite::create(engine::Vec2::ZERO, type, mirrored, 0, 0, angle);
        if (object) object->setPosition(at);
        return object;
    }
    // The centre of grid cell (column, row) on the play layer.
    static engine::Vec2 cellCentre(int column, int row) {
        return engine::Vec2((static_cast<float>(column) + 0.5f) * unit().width,
                            (static_cast<float>(row) + 0.5f) * unit().height);
    }
    static RunningSprite* runner(const engine::Vec2& at) {
        RunningSprite* man = RunningSprite::create(engine::Vec2::ZERO, OBJECT_TYPE::RUNNING_MAN, false, 0, 0,
                                                   RunningSprite::Parameters());
        if (man) man->setPosition(at);
        return man;
    }

    // ---- a finger turning a room: down 3 units from the pivot, steps of at most 5 degrees ---------
    void fingerDown(RoomSprite* room) {
        _fingerAngle = 0.0f;
        room->setTouchBegin(fingerPoint(room));
    }
    void fingerTo(RoomSprite* room, float degrees) {
        while (std::fabs(degrees - _fingerAngle) > 1e-4f) {
            const float step = std::max(-5.0f, std::min(5.0f, degrees - _fingerAngle));
            _fingerAngle += step;
            room->setTouchMove(fingerPoint(room));
        }
    }
    // One move straight to `degrees`, however far (less than half a turn).
    void fingerJump(RoomSprite* room, float degrees) {
        _fingerAngle = degrees;
        room->setTouchMove(fingerPoint(room));
    }
    void fingerUp(RoomSprite* room) { room->setTouchEnd(fingerPoint(room)); }
    engine::Vec2 fingerPoint(RoomSprite* room) const {
        const float a = _fingerAngle * 3.14159265f / 180.0f;
        return room->getRoomInfo()->getPivotPosition() +
               engine::Vec2(std::cos(a), std::sin(a)) * (3.0f * unit().width);
    }

    // What drawing `node` alone sends to the (recording) null backend.
    static std::vector<engine::NullRenderBackend::DrawRecord> drawAlone(engine::Node* node) {
        auto* director = engine::Director::getInstance();
        engine::Renderer* renderer = director->getRenderer();
        auto* backend = static_cast<engine::NullRenderBackend*>(renderer->getBackend());
        backend->setRecording(true);
        backend->clearRecords();
        renderer->beginFrame(director->getFrameInfo());
        node->visit(renderer);
        renderer->render();
        renderer->endFrame();
        std::vector<engine::NullRenderBackend::DrawRecord> records = backend->records();
        backend->setRecording(false);
        backend->clearRecords();
        return records;
    }

    FakeHost* host = nullptr;
    engine::Vector<RoomSprite*> rooms;

private:
    float _firingTime = 0.0f;
    bool _soundOn = true;
    float _fingerAngle = 0.0f;
};

}  // namespace roomtest
