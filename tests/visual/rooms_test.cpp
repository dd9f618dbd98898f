// Every room type with its items in place, at phone and at tablet scale, drawn through the GL
// renderer in a real window and written out for review (rooms_phone.png, rooms_tablet_squares.png,
// rooms_tablet_rectangles.png in the test's folder; the reviewed copies are kept beside the room
// code). The phone page also shows every colour in every highlight state and the drag copy over a
// room. Checked where a fault would show: each room's fill where nothing stands on it, the fill
// reaching the room's edge at a door and stopping short of it at a wall, and the copy letting the
// room under it show through.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "characters/ObjectSprite.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Label.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/render/SdlWindow.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "frame/CommonConstant.h"
#include "level/MapParser.h"
#include "level/RoomInfo.h"
#include "rooms/RoomSprite.h"

using namespace engine;

namespace {

const Color4B kBackground(30, 30, 36, 255);

struct Rgb {
    int r, g, b;
};

Rgb pixelAt(const Image* image, int x, int y) {
    unsigned int p = image->getPixel(x, y);
    return {int(p >> 24), int((p >> 16) & 255), int((p >> 8) & 255)};
}

bool near(const Rgb& a, const Rgb& b, int tolerance = 6) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

Rgb rgbOf(const Color4F& c) {
    return {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255))};
}

// A spot to look at after the frame is drawn: a point of the play layer and what it must show.
struct Probe {
    std::string what;
    Vec2 point;
    Rgb expected;
};

class Page {
public:
    Page(int widthPx, int heightPx, const Size& unit, float contentScale, const std::string& artFolder)
        : _width(widthPx), _height(heightPx), _unit(unit) {
        CommonConstant::applyUnitSize(unit);
        // Burning rooms keep burning while the page is looked at.
        _firingTime = CommonConstant::FIRING_TIME;
        CommonConstant::FIRING_TIME = 1000.0f;
        if (!_window.open({"rooms", widthPx, heightPx})) return;
        auto* director = Director::getInstance();
        director->reset();
        _backend = _window.attachTo(director->getRenderer());
        director->setFrameSize(Size(float(widthPx), float(heightPx)));
        director->setDesignResolutionSize(float(widthPx), float(heightPx));
        director->setContentScaleFactor(contentScale);
        FileUtils::getInstance()->setResourceRoot(QUORRIDOR_RESOURCES_DIR);
        FileUtils::getInstance()->setSearchPaths({artFolder, artFolder + "/Play", "fonts"});
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Assets.plist");
        _scene = Scene::create();
        director->runWithScene(_scene);
        _scene->addChild(LayerColor::create(kBackground), -10);
        _map = Layer::create();
        _scene->addChild(_map);
        _row = heightPx / int(unit.height) - 1;
    }
    ~Page() {
        auto* director = Director::getInstance();
        director->reset();
        _window.close();
        director->setContentScaleFactor(1.0f);
        CommonConstant::applyUnitSize(CommonConstant::UNIT_SIZE_IPAD);
        CommonConstant::FIRING_TIME = _firingTime;
    }
    bool ready() const { return _window.isOpen(); }

    // The next free cells for a room of w x h cells (one cell apart, a line for its label below).
    void slot(int w, int h, int& column, int& row) {
        if (_column + w > _width / int(_unit.width)) newLine();
        _lineHeight = std::max(_lineHeight, h + 1);
        column = _column;
        row = _row - h;
        _column += w + 1;
    }
    void newLine() {
        if (_column == 1) return;
        _row -= _lineHeight;
        _column = 1;
        _lineHeight = 0;
    }

    RoomSprite* room(ROOM_TYPE type, ROOM_COLOR color, float angle, const std::string& title) {
        RoomInfo* probe = RoomInfo::create(type, color, 0, 0);
        if (!probe) return nullptr;
        probe->setRoomStateIndex(RoomInfo::getRoomStateForRotateAngle(type, angle, 0));
        const Size cells = probe->getRoomSize();
        int column = 0, row = 0;
        slot(int(cells.width), int(cells.height), column, row);
        RoomInfo* info = RoomInfo::create(type, color, row, column);
        RoomSprite* room = RoomSprite::create(info);
        room->setPosition(info->getBasePosition());
        if (info->isRotateRoom()) room->setInitRotateAngle(angle);
        _map->addChild(room);
        if (Label* label = Label::createWithSystemFont(title, "Arial", _unit.height > 40 ? 14 : 9)) {
            label->setTextColor(Color4B(220, 220, 220, 255));
            label->setPosition(room->getPositionX() + room->getBoundingBox().size.width / 2,
                               room->getPositionY() - _unit.height * 0.45f);
            _map->addChild(label, 3);
        }
        return room;
    }

    Vec2 cellCentre(const RoomSprite* room, int c, int r) const {
        return room->getPosition() + Vec2((c + 0.5f) * _unit.width, (r + 0.5f) * _unit.height);
    }

    // Draws the page, writes it and looks at the probes.
    void shoot(const std::string& file) {
        Director::getInstance()->mainLoop(1.0f / 60.0f);
        auto* image = new Image();
        ASSERT_TRUE(_backend->readFrame(image));
        EXPECT_TRUE(image->saveToFile(file)) << file;
        for (const Probe& p : probes) {
            const int x = int(p.point.x);
            const int y = _height - 1 - int(p.point.y);
            const Rgb seen = pixelAt(image, x, y);
            EXPECT_TRUE(near(seen, p.expected))
                << file << ": " << p.what << " at (" << x << ", " << y << ") shows (" << seen.r << ", "
                << seen.g << ", " << seen.b << "), expected (" << p.expected.r << ", " << p.expected.g << ", "
                << p.expected.b << ")";
        }
        image->release();
    }

    Layer* map() const { return _map; }
    std::vector<Probe> probes;

private:
    int _width, _height;
    Size _unit;
    SdlWindow _window;
    SdlRenderBackend* _backend = nullptr;
    Scene* _scene = nullptr;
    Layer* _map = nullptr;
    int _column = 1;
    int _row = 0;
    int _lineHeight = 0;
    float _firingTime = 0.0f;
};

ObjectSprite* item(OBJECT_TYPE type, const Vec2& at, int angle = 0, bool mirrored = false) {
    ObjectSprite* object = ObjectSprite::create(Vec2::ZERO, type, mirrored, 0, 0, angle);
    if (object) object->setPosition(at);
    return object;
}

std::string shortName(ROOM_TYPE type) {
    std::string name = MapParser::LIST_ROOM_TYPE[static_cast<int>(type)];
    return name.substr(name.find("::") + 2);
}

const ROOM_COLOR kColors[] = {ROOM_COLOR::BLUE,   ROOM_COLOR::RED,   ROOM_COLOR::TURQUOISE, ROOM_COLOR::WHITE,
                              ROOM_COLOR::YELLOW, ROOM_COLOR::BLACK, ROOM_COLOR::UNDENTIFY};

// Items as the levels put them: stairs up to a door one unit above the floor, ladders through the
// holes, and, spread over the types, lamps, thorns, an axe, a switch, a teleport pad, a dark room
// and a burning one. Returns whether the room's fill shows at local (1.1, 1.8) units.
bool furnish(Page& page, RoomSprite* room, int index) {
    const RoomInfo* info = room->getRoomInfo();
    const ROOM_TYPE type = info->getRoomType();
    const Size cells = info->getRoomSize();
    const int w = int(cells.width), h = int(cells.height);
    if (info->isRotateRoom()) {
        if (info->isRectangularRotateRoom()) {
            room->addItem(item(OBJECT_TYPE::THORN, page.cellCentre(room, 1, 0)));
            room->addItem(item(OBJECT_TYPE::LIGHT, page.cellCentre(room, 1, 1)));
        }
        return false;
    }
    const std::vector<CELL_TYPE> L = info->getListOriginalCellProperties();
    auto at = [&](int c, int r) { return L[size_t(r * w + c)]; };
    const bool leftDoor = at(0, 1) == CELL_TYPE::DOOR;
    const bool rightDoor = at(w - 1, 1) == CELL_TYPE::DOOR;
    if (rightDoor) room->addItem(item(OBJECT_TYPE::STAIRS, page.cellCentre(room, w - 2, 0), 0, false));
    if (leftDoor && (!rightDoor || w > 3))
        room->addItem(item(OBJECT_TYPE::STAIRS, page.cellCentre(room, 1, 0), 0, true));
    bool bottomHole = false;
    for (int c = 0; c < w; ++c) {
        const bool up = at(c, h - 1) == CELL_TYPE::HOLE;
        const bool down = at(c, 0) == CELL_TYPE::HOLE;
        bottomHole = bottomHole || down;
        if (up || down)
            room->addItem(
                item(w > 3 ? OBJECT_TYPE::LONG_LADDER : OBJECT_TYPE::LADDER, page.cellCentre(room, c, 1)));
    }
    bool fillShows = true;
    if (type == ROOM_TYPE::SQUARE_9) {
        room->addItem(item(OBJECT_TYPE::HIBERNATE_LIGHT, room->getGlobalCenterRoomPos()));
        room->transparrentAllLadders();
        return false;
    }
    if (type == ROOM_TYPE::RECTANGULAR_6 || type == ROOM_TYPE::SQUARE_6) {
        room->addItem(item(OBJECT_TYPE::FIRE, room->getGlobalCenterRoomPos()));
        return false;
    }
    if (type == ROOM_TYPE::SQUARE_11 || type == ROOM_TYPE::RECTANGULAR_11) {
        room->addItem(item(OBJECT_TYPE::SWITCH, room->getGlobalCenterRoomPos()));
        fillShows = false;
    }
    if (type == ROOM_TYPE::RECTANGULAR_13) {
        room->addItem(item(OBJECT_TYPE::TELEPORT, room->getGlobalCenterRoomPos()));
        fillShows = false;
    }
    if (!leftDoor && !rightDoor && !bottomHole && index % 2 == 0)
        room->addItem(item(OBJECT_TYPE::THORN, page.cellCentre(room, 1, 0)));
    else if (!bottomHole)
        room->addItem(item(OBJECT_TYPE::AXE, page.cellCentre(room, w - 1, 0)));
    if (index % 3 == 0) room->addItem(item(OBJECT_TYPE::LIGHT, room->getGlobalCenterRoomPos()));
    return fillShows;
}

// Every type of `types`, colours taken in turn, furnished; the fill probed where nothing stands.
// Turning rooms stand at the level angles in turn; `flatOnly` keeps rectangular ones lying down.
void allTypes(Page& page, const std::vector<ROOM_TYPE>& types, bool flatOnly = false) {
    const Size& unit = CommonConstant::UNIT_SIZE;
    int index = 0;
    for (ROOM_TYPE type : types) {
        const ROOM_COLOR color = kColors[index % 5];  // the bright ones: the black ones come with the states
        const int quarter = flatOnly ? (index % 2) * 2 : index % 4;
        const float angle = RoomInfo::create(type, color, 0, 0)->isRotateRoom() ? float(quarter * 90) : 0.0f;
        RoomSprite* room = page.room(type, color, angle,
                                     shortName(type) + (angle != 0 ? " " + std::to_string(int(angle)) : ""));
        ASSERT_NE(room, nullptr);
        if (furnish(page, room, index)) {
            page.probes.push_back({shortName(type) + " fill",
                                   room->getPosition() + Vec2(1.1f * unit.width, 1.8f * unit.height),
                                   rgbOf(getRoomColorValue(color))});
        }
        if (type == ROOM_TYPE::SQUARE_1 || type == ROOM_TYPE::RECTANGULAR_5) {
            // SQUARE_1 and RECTANGULAR_5 have a door on the left: the fill reaches the edge there only.
            const float doorRow = type == ROOM_TYPE::SQUARE_1 ? 0.5f : 1.5f;
            page.probes.push_back({shortName(type) + " door",
                                   room->getPosition() + Vec2(0.5f, doorRow * unit.height),
                                   rgbOf(getRoomColorValue(color))});
            page.probes.push_back({shortName(type) + " wall",
                                   room->getPosition() + Vec2(0.5f, 2.5f * unit.height),
                                   {kBackground.r, kBackground.g, kBackground.b}});
        }
        ++index;
    }
    page.newLine();
}

// Every colour in every highlight state, and a grey room held by the player with its green copy
// half a unit off, as under the finger.
// `lineEachState` puts each state on a line of its own.
void statesAndCopy(Page& page, const std::vector<ROOM_COLOR>& colors, bool lineEachState) {
    const Size& unit = CommonConstant::UNIT_SIZE;
    const ROOM_STATE states[] = {ROOM_STATE::NORMAL, ROOM_STATE::GRAY, ROOM_STATE::GREEN, ROOM_STATE::ORANGE};
    const char* stateNames[] = {"NORMAL", "GRAY", "GREEN", "ORANGE"};
    for (int s = 0; s < 4; ++s) {
        for (ROOM_COLOR color : colors) {
            std::string colorName = MapParser::LIST_ROOM_COLOR[static_cast<int>(color)];
            colorName = colorName.substr(colorName.find("::") + 2);
            RoomSprite* room = page.room(ROOM_TYPE::SQUARE_8, color, 0, colorName + " " + stateNames[s]);
            room->addItem(item(OBJECT_TYPE::STAIRS, page.cellCentre(room, 1, 0)));
            room->addItem(item(OBJECT_TYPE::LIGHT, room->getGlobalCenterRoomPos()));
            room->setRoomState(states[s]);
            page.probes.push_back({colorName + " " + stateNames[s],
                                   room->getPosition() + Vec2(1.1f * unit.width, 1.8f * unit.height),
                                   rgbOf(getRoomStateFillColor(states[s], getRoomColorValue(color)))});
        }
        if (lineEachState) page.newLine();
    }
    for (ROOM_TYPE type : {ROOM_TYPE::SQUARE_3, ROOM_TYPE::RECTANGULAR_7}) {
        RoomSprite* held = page.room(type, ROOM_COLOR::RED, 0, "held, with its copy");
        held->addItem(item(OBJECT_TYPE::STAIRS,
                           page.cellCentre(held, held->getRoomInfo()->getRoomSize().width > 3 ? 4 : 1, 0)));
        held->addItem(item(OBJECT_TYPE::LIGHT, held->getGlobalCenterRoomPos()));
        held->setRoomState(ROOM_STATE::GRAY);
        RoomSprite* copy = held->getCloneRoom();
        copy->setPosition(held->getPosition() + Vec2(0.8f * unit.width, 0.5f * unit.height));
        copy->setOpacity(100);
        copy->setRoomState(ROOM_STATE::GREEN);
        page.map()->addChild(copy, 2);
        // Where the copy lies over the grey room: red at 100/255 over grey.
        const Color4F grey = getRoomStateFillColor(ROOM_STATE::GRAY, Color4F::WHITE);
        const Color4F red = getRoomColorValue(ROOM_COLOR::RED);
        const float a = 100.0f / 255.0f;
        const Color4F blend(red.r * a + grey.r * (1 - a), red.g * a + grey.g * (1 - a),
                            red.b * a + grey.b * (1 - a), 1);
        page.probes.push_back({"the copy over its room",
                               held->getPosition() + Vec2(2.2f * unit.width, 1.9f * unit.height),
                               rgbOf(blend)});
        int column = 0, row = 0;
        page.slot(1, 1, column, row);  // room for the copy's overhang
    }
    page.newLine();
}

std::vector<ROOM_TYPE> typesFrom(ROOM_TYPE first, ROOM_TYPE last) {
    std::vector<ROOM_TYPE> types;
    for (int t = static_cast<int>(first); t <= static_cast<int>(last); ++t)
        types.push_back(static_cast<ROOM_TYPE>(t));
    return types;
}

class RoomsPicture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_Quit(); }
};

TEST_F(RoomsPicture, PhoneScale) {
    Page page(2560, 1600, CommonConstant::UNIT_SIZE_IPHONE, 2.0f, "iPhonehd");
    ASSERT_TRUE(page.ready()) << SDL_GetError();
    allTypes(page, typesFrom(ROOM_TYPE::SQUARE_1, ROOM_TYPE::ROTATE_RECTANGULAR_11));
    statesAndCopy(page, std::vector<ROOM_COLOR>(std::begin(kColors), std::end(kColors)), true);
    page.shoot("rooms_phone.png");
}

TEST_F(RoomsPicture, TabletScaleSquareRooms) {
    Page page(2560, 1600, CommonConstant::UNIT_SIZE_IPAD, 1.0f, "iPad");
    ASSERT_TRUE(page.ready()) << SDL_GetError();
    std::vector<ROOM_TYPE> types = typesFrom(ROOM_TYPE::SQUARE_1, ROOM_TYPE::SQUARE_13);
    types.push_back(ROOM_TYPE::ROTATE_LINE);
    types.push_back(ROOM_TYPE::ROTATE_90);
    allTypes(page, types);
    statesAndCopy(page, {ROOM_COLOR::BLUE}, false);
    page.shoot("rooms_tablet_squares.png");
}

TEST_F(RoomsPicture, TabletScaleRectangularRooms) {
    Page page(2560, 1600, CommonConstant::UNIT_SIZE_IPAD, 1.0f, "iPad");
    ASSERT_TRUE(page.ready()) << SDL_GetError();
    std::vector<ROOM_TYPE> types = typesFrom(ROOM_TYPE::RECTANGULAR_1, ROOM_TYPE::RECTANGULAR_14);
    for (ROOM_TYPE type : typesFrom(ROOM_TYPE::ROTATE_RECTANGULAR_1, ROOM_TYPE::ROTATE_RECTANGULAR_11))
        types.push_back(type);
    allTypes(page, types, true);
    page.shoot("rooms_tablet_rectangles.png");
}

}  // namespace
