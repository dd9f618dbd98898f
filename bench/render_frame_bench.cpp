// Render time per frame of a play-field-sized load at 1024x768 through the engine (node tree,
// renderer queue, SDL backend), beside the same primitives drawn straight through SDL in the same
// run: first 12 rooms of polygons, 40 sprites and 10 labels; then a frame of real rooms, twelve
// RoomSprites with their items as the largest level has them, at tablet scale; last the same rooms
// over the play field's backdrop, whose cost must not pass one opaque copy. The straight side
// draws each primitive with its own call, as a plain SDL program would; the engine's frames should
// cost at most 1.0 times the straight ones (it batches what shares a texture and draws opaque things
// unblended). Needs a display (xvfb-run where none).

#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "characters/ObjectSprite.h"
#include "engine/base/FileUtils.h"
#include "engine/render/DrawNode.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/Image.h"
#include "engine/render/Label.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/render/SdlWindow.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "frame/CommonConstant.h"
#include "level/RoomInfo.h"
#include "rooms/RoomSprite.h"
#include "support/RenderSync.h"

using namespace engine;

namespace {

// A room's outline with rounded corners (41 points, a fan from the first), plus its unit squares.
std::vector<Vec2> roomOutline(float w, float h) {
    // The hub of the fan comes first, at the centre; then four arcs of ten points and the first
    // arc point again, 42 entries in all.
    std::vector<Vec2> points{{w * 0.5f, h * 0.5f}};
    const float r = 8;
    const Vec2 centres[4] = {{w - r, r}, {w - r, h - r}, {r, h - r}, {r, r}};
    // The corners run counter-clockwise with y up. For 219 by 219, corner 0 starts at -90 degrees
    // on (211, 0) and ends at 0 degrees on (219, 8), where the straight right edge leads to corner
    // 1.
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i <= 9; ++i) {
            float a = (corner * 90.0f - 90.0f + i * 10.0f) * 3.14159265f / 180.0f;
            points.push_back(centres[corner] + Vec2(std::cos(a), std::sin(a)) * r);
        }
    }
    // Repeating the first rim point closes the fan; without it the wedge between the last arc and
    // the first would stay empty.
    points.push_back(points[1]);
    return points;
}

// A stand-alone room for the first load: nine unit squares under one half-transparent outline,
// drawn by a custom command. main draws the same shapes by hand for the straight path, so sizes
// and colours must change in both places.
class RoomNode : public DrawNode {
public:
    static RoomNode* create() {
        auto* node = new RoomNode();
        node->init();
        // The reference from new goes to the autorelease pool, so a caller has to attach the node
        // to keep it; main adds it to the scene at once.
        node->autorelease();
        return node;
    }
    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override {
        DrawNode::draw(renderer, transform, flags);
        // The command holds a bare this pointer, so the node must still exist when the renderer
        // runs the command.
        renderer->addCustomCommand(
            [this] {
                // Squares of 72 stand 73 apart, which leaves a gap of one unit: the middle one
                // spans 73 to 145 and the last ends at 218, inside the outline's 219.
                for (int i = 0; i < 9; ++i)
                    DrawPrimitives::drawSolidRect(Vec2((i % 3) * 73.0f, (i / 3) * 73.0f),
                                                  Vec2((i % 3) * 73.0f + 72, (i / 3) * 73.0f + 72),
                                                  Color4F(0.3f, 0.5f, 0.8f, 1));
                DrawPrimitives::drawSolidPoly(_outline.data(), unsigned(_outline.size()),
                                              Color4F(0.9f, 0.8f, 0.2f, 0.5f));
            },
            transform);
    }

private:
    std::vector<Vec2> _outline = roomOutline(219, 219);
};

// Makes a colour ramp cut to an opaque disc, so the sprites have both solid and transparent pixels
// to blend. The ramps multiply by 4 and reach 252 at the size of 64 that main asks for; a larger
// size would wrap the byte and repeat them.
Texture2D* makeTexture(int size) {
    std::vector<unsigned char> px(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            unsigned char* p = &px[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = static_cast<unsigned char>(x * 4);
            p[1] = static_cast<unsigned char>(y * 4);
            p[2] = 180;
            // Squared distance from the centre against the squared radius: for size 64 a pixel is
            // opaque below 1024, so (32, 1) with 961 is in and (32, 0) with 1024 is out.
            p[3] =
                (x - size / 2) * (x - size / 2) + (y - size / 2) * (y - size / 2) < size * size / 4 ? 255 : 0;
        }
    auto* image = new Image();
    image->initWithRawData(px.data(), size, size);
    auto* texture = new Texture2D();
    texture->initWithImage(image);
    // The image is only a carrier for the pixels: the texture has been filled from it, so the
    // reference from new is given up here.
    image->release();
    texture->autorelease();
    return texture;
}

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

constexpr int kRounds = 10;
constexpr int kFramesPerRound = 30;

// Per frame, in milliseconds.
struct Best {
    double wall = 1e9, cpu = 1e9;
    void add(const Best& round) {
        wall = std::min(wall, round.wall);
        cpu = std::min(cpu, round.cpu);
    }
};

template <typename F>
Best timeRound(F&& frame) {
    const double cpu0 = cpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    for (int f = 0; f < kFramesPerRound; ++f)
        frame();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    return {wall * 1000.0 / kFramesPerRound, (cpuSeconds() - cpu0) * 1000.0 / kFramesPerRound};
}

void printPair(const char* what, const Best& engine, size_t engineCalls, const Best& straight,
               size_t straightCalls) {
    std::printf(
        "%s: engine %.3f ms per frame (%.3f ms CPU, %zu draw calls), straight SDL %.3f ms per frame "
        "(%.3f ms CPU, %zu draw calls), ratio %.2f (CPU %.2f; at most 1.0)\n",
        what, engine.wall, engine.cpu, engineCalls, straight.wall, straight.cpu, straightCalls,
        engine.wall / straight.wall, engine.cpu / straight.cpu);
}

// ---- the frame of real rooms --------------------------------------------------------------------

struct PlacedRoom {
    // The row and column are map cells, passed to RoomInfo as the room's place; the angle is in
    // degrees and is used only for rooms that can rotate.
    ROOM_TYPE type;
    int row, column, angle;
};

// Creates the item at the origin and then moves it to the given point, a position in map
// coordinates. Gives null when the item cannot be created.
ObjectSprite* itemAt(OBJECT_TYPE type, const Vec2& at, int angle = 0, bool mirrored = false) {
    ObjectSprite* object = ObjectSprite::create(Vec2::ZERO, type, mirrored, 0, 0, angle);
    if (object) object->setPosition(at);
    return object;
}

// Works in cells of the whole map, not of a room, with row 0 at the bottom: column 4, row 1 gives
// 4.5 unit widths and 1.5 unit heights. It reads UNIT_SIZE at the call, so the unit size must be
// applied first.
Vec2 cellCentre(int column, int row) {
    const Size& u = CommonConstant::UNIT_SIZE;
    return Vec2((column + 0.5f) * u.width, (row + 0.5f) * u.height);
}

// Twelve rooms of every kind, with the items a large level gives them.
std::vector<RoomSprite*> buildRealRooms(Node* mapLayer) {
    // The items below are given to rooms by their index in this table, so moving or inserting an
    // entry sends them to the wrong rooms.
    const PlacedRoom placed[] = {
        {ROOM_TYPE::SQUARE_1, 0, 0, 0},      {ROOM_TYPE::SQUARE_13, 0, 3, 0},
        {ROOM_TYPE::RECTANGULAR_5, 0, 6, 0}, {ROOM_TYPE::ROTATE_90, 3, 0, 90},
        {ROOM_TYPE::SQUARE_8, 3, 3, 0},      {ROOM_TYPE::SQUARE_4, 3, 6, 0},
        {ROOM_TYPE::ROTATE_LINE, 3, 9, 0},   {ROOM_TYPE::ROTATE_RECTANGULAR_1, 6, 0, 0},
        {ROOM_TYPE::SQUARE_2, 6, 6, 0},      {ROOM_TYPE::SQUARE_3, 6, 9, 0},
        {ROOM_TYPE::SQUARE_10, 9, 0, 0},     {ROOM_TYPE::RECTANGULAR_9, 9, 3, 0},
    };
    const ROOM_COLOR colors[] = {ROOM_COLOR::BLUE,  ROOM_COLOR::RED,    ROOM_COLOR::TURQUOISE,
                                 ROOM_COLOR::WHITE, ROOM_COLOR::YELLOW, ROOM_COLOR::BLACK};
    std::vector<RoomSprite*> rooms;
    int index = 0;
    for (const PlacedRoom& p : placed) {
        // Six colours over twelve rooms: each is used twice, and rooms[6] starts again with blue.
        RoomInfo* info = RoomInfo::create(p.type, colors[index % 6], p.row, p.column);
        RoomSprite* room = RoomSprite::create(info);
        room->setPosition(info->getBasePosition());
        if (info->isRotateRoom()) room->setInitRotateAngle(float(p.angle));
        mapLayer->addChild(room);
        rooms.push_back(room);
        ++index;
    }
    // Item cells count from the map's corner: rooms[1] is placed at column 3, row 0, so its ladder
    // at (4, 1) stands one column and one row further in. rooms[3] and rooms[6] stay empty.
    rooms[0]->addItem(itemAt(OBJECT_TYPE::THORN, cellCentre(1, 0)));
    rooms[0]->addItem(itemAt(OBJECT_TYPE::LIGHT, cellCentre(1, 1)));
    rooms[1]->addItem(itemAt(OBJECT_TYPE::LADDER, cellCentre(4, 1)));
    rooms[2]->addItem(itemAt(OBJECT_TYPE::STAIRS, cellCentre(10, 0)));
    rooms[2]->addItem(itemAt(OBJECT_TYPE::STAIRS, cellCentre(7, 0), 0, true));
    rooms[2]->addItem(itemAt(OBJECT_TYPE::FIRE, cellCentre(8, 1)));
    rooms[4]->addItem(itemAt(OBJECT_TYPE::STAIRS, cellCentre(4, 3)));
    rooms[4]->addItem(itemAt(OBJECT_TYPE::SWITCH, cellCentre(4, 4)));
    rooms[5]->addItem(itemAt(OBJECT_TYPE::LADDER, cellCentre(7, 4)));
    rooms[5]->addItem(itemAt(OBJECT_TYPE::AXE, cellCentre(8, 3)));
    rooms[7]->addItem(itemAt(OBJECT_TYPE::LIGHT, cellCentre(3, 7)));
    rooms[7]->addItem(itemAt(OBJECT_TYPE::THORN, cellCentre(1, 6)));
    rooms[8]->addItem(itemAt(OBJECT_TYPE::STAIRS, cellCentre(7, 6), 0, true));
    rooms[8]->addItem(itemAt(OBJECT_TYPE::TELEPORT, cellCentre(7, 7)));
    rooms[9]->addItem(itemAt(OBJECT_TYPE::STAIRS, cellCentre(10, 6)));
    rooms[10]->addItem(itemAt(OBJECT_TYPE::LADDER, cellCentre(1, 10)));
    rooms[10]->addItem(itemAt(OBJECT_TYPE::LIGHT, cellCentre(1, 10)));
    rooms[11]->addItem(itemAt(OBJECT_TYPE::STAIRS, cellCentre(4, 9), 0, true));
    rooms[11]->addItem(itemAt(OBJECT_TYPE::LONG_LADDER, cellCentre(7, 10)));
    // These are borrowed pointers: the rooms hang under mapLayer and are gone once the scene is
    // torn down.
    return rooms;
}

// What the straight path draws: vertex lists in window pixels, each drawn with its own call as the
// engine's primitives are, and the sprites' quads with their own copies of the textures.
struct StraightDraw {
    // A plain triangle list, three vertices to a triangle with no indices; a null texture marks a
    // piece filled by vertex colour alone.
    std::vector<SDL_Vertex> vertices;
    SDL_Texture* texture;
};

// Flips y, as the engine counts up from the bottom and SDL down from the top: y 100 becomes 668.
// No scaling is needed because the design size, frame size and window are all 1024 by 768.
SDL_Vertex windowVertex(const Vec2& p, const Color4B& c, const Vec2& t) {
    return SDL_Vertex{{p.x, 768 - p.y}, {c.r, c.g, c.b, c.a}, {t.x, t.y}};
}

// Turns a polygon of n points into n - 2 triangles that share the first point, so a quad gives two
// triangles and six vertices. The shape must be fully visible from that first point. Fewer than
// three points add no piece, and so no draw call to the count.
void addFan(std::vector<StraightDraw>& out, const Vec2& origin, const std::vector<Vec2>& points,
            const Color4F& colour) {
    if (points.size() < 3) return;
    StraightDraw d{{}, nullptr};
    const Color4B c(colour);
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        d.vertices.push_back(windowVertex(origin + points[0], c, Vec2()));
        d.vertices.push_back(windowVertex(origin + points[i], c, Vec2()));
        d.vertices.push_back(windowVertex(origin + points[i + 1], c, Vec2()));
    }
    out.push_back(std::move(d));
}

// Walks the tree depth first, adding a sprite's quad before those of its children, so children are
// painted over their parent. The list of textures is shared by all rooms: it maps an engine
// texture to its SDL copy, and the caller destroys the copies.
void addSprites(std::vector<StraightDraw>& out, Node* node, SDL_Renderer* sdl,
                std::vector<std::pair<Texture2D*, SDL_Texture*>>& textures) {
    for (Node* child : node->getChildren()) {
        // Skipping here also leaves out everything below the hidden node, since the recursion
        // comes later in the loop.
        if (!child->isVisible()) continue;
        if (auto* sprite = dynamic_cast<Sprite*>(child); sprite && sprite->getTexture()) {
            Texture2D* t = sprite->getTexture();
            SDL_Texture* copy = nullptr;
            // One copy serves all sprites of a texture, so items cut from a shared atlas do not
            // upload it again.
            for (auto& known : textures)
                if (known.first == t) copy = known.second;
            if (!copy) {
                copy = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                         t->getPixelsWide(), t->getPixelsHigh());
                SDL_UpdateTexture(copy, nullptr, t->pixels().data(), t->getPixelsWide() * 4);
                // With blending on, the transparent parts of an item's picture let the room behind
                // show through.
                SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
                textures.emplace_back(t, copy);
            }
            // The position, rotation and scale are worked into the vertices now, once, so the
            // timed straight loop has no matrix work to do.
            const AffineTransform toWorld = sprite->getNodeToWorldTransform();
            const V2F_C4B_T2F* q = sprite->getQuad();
            const Color3B& tint = sprite->getDisplayedColor();
            const Color4B c(tint, sprite->getDisplayedOpacity());
            StraightDraw d{{}, copy};
            // Splits the quad into two triangles along the diagonal from corner 0 to corner 2;
            // this relies on the corners being stored in order round the edge.
            const int order[6] = {0, 1, 2, 0, 2, 3};
            for (int k : order)
                d.vertices.push_back(windowVertex(toWorld.apply(q[k].vertices), c, q[k].texCoords));
            out.push_back(std::move(d));
        }
        addSprites(out, child, sdl, textures);
    }
}

// Records the rooms' present state as a list of draw calls in painting order: unit squares,
// rounded outline, doors, way, thorns, then items. Fills are translucent in places, so another
// order would give another picture.
std::vector<StraightDraw> straightRooms(const std::vector<RoomSprite*>& rooms, SDL_Renderer* sdl,
                                        std::vector<std::pair<Texture2D*, SDL_Texture*>>& textures) {
    std::vector<StraightDraw> out;
    for (RoomSprite* room : rooms) {
        const RoomSprite::DrawFrame frame = room->getDrawFrame();
        const RoomSprite::DrawShapes& shapes = *frame.shapes;
        // The room's position in its layer serves as its window position because mapLayer and the
        // scene are never moved.
        const Vec2 origin = room->getPosition();
        // The list holds indices into unitSquares, so only the squares picked for drawing are
        // added, each as its own call.
        for (size_t i : shapes.drawnUnitSquares) {
            const UNIT_SQUARE& s = shapes.unitSquares[i];
            addFan(out, origin,
                   {Vec2(s.origin[0], s.origin[1]), Vec2(s.destination[0], s.origin[1]),
                    Vec2(s.destination[0], s.destination[1]), Vec2(s.origin[0], s.destination[1])},
                   frame.fillColor);
        }
        addFan(out, origin, shapes.roundedPoints, frame.fillColor);
        for (const auto& quad : shapes.doorQuads)
            addFan(out, origin, quad, frame.fillColor);
        addFan(out, origin, shapes.wayPoints, Color4F(0, 0, 0, 0.23f));
        // Each run of three points is one thorn triangle and one draw call; the bound drops an
        // incomplete tail, so seven points would give two triangles.
        for (size_t i = 0; i + 2 < shapes.thornPoints.size(); i += 3)
            addFan(out, origin, {shapes.thornPoints[i], shapes.thornPoints[i + 1], shapes.thornPoints[i + 2]},
                   Color4F(0, 0, 0, frame.thornAlpha));
        addSprites(out, room, sdl, textures);
    }
    return out;
}

}  // namespace

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "render bench: no display (%s); run it under xvfb-run\n", SDL_GetError());
        return 1;
    }
    SdlWindow window;
    if (!window.open({"render bench", 1024, 768})) {
        std::fprintf(stderr, "render bench: %s\n", window.error().c_str());
        return 1;
    }
    SDL_Renderer* sdl = window.renderer();
    FileUtils::getInstance()->setResourceRoot(QUORRIDOR_RESOURCES_DIR);
    FileUtils::getInstance()->setSearchPaths({"fonts"});
    auto* director = Director::getInstance();
    SdlRenderBackend* backend = window.attachTo(director->getRenderer());
    director->setFrameSize(Size(1024, 768));
    director->setDesignResolutionSize(1024, 768);
    Scene* scene = Scene::create();
    director->runWithScene(scene);

    Texture2D* texture = makeTexture(64);
    std::vector<Vec2> roomPositions, spritePositions, labelPositions;
    for (int i = 0; i < 12; ++i) {
        RoomNode* room = RoomNode::create();
        Vec2 p(20.0f + (i % 4) * 250.0f, 20.0f + (i / 4) * 245.0f);
        room->setPosition(p);
        roomPositions.push_back(p);
        scene->addChild(room);
    }
    for (int i = 0; i < 40; ++i) {
        Sprite* sprite = Sprite::createWithTexture(texture);
        Vec2 p(40.0f + (i % 10) * 100.0f, 60.0f + (i / 10) * 180.0f);
        sprite->setPosition(p);
        sprite->setRotation(float(i * 9));
        spritePositions.push_back(p);
        scene->addChild(sprite, 1);
    }
    std::vector<Label*> labels;
    for (int i = 0; i < 10; ++i) {
        Label* label = Label::createWithSystemFont("Level " + std::to_string(i + 1), "Arial", 24);
        Vec2 p(100.0f + (i % 5) * 200.0f, 700.0f - (i / 5) * 40.0f);
        label->setPosition(p);
        labelPositions.push_back(p);
        labels.push_back(label);
        scene->addChild(label, 2);
    }

    for (int i = 0; i < 10; ++i)
        director->mainLoop(1.0f / 60.0f);  // warm-up: uploads, font renders
    sync(sdl);

    // The same primitives straight through SDL: the rooms' squares and fans, the sprites' quads, the
    // labels' textures, with the design-to-pixel flip done by hand.
    SDL_Texture* spriteTexture =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 64, 64);
    SDL_UpdateTexture(spriteTexture, nullptr, texture->pixels().data(), 64 * 4);
    SDL_SetTextureBlendMode(spriteTexture, SDL_BLENDMODE_BLEND);
    std::vector<SDL_Texture*> labelTextures;
    std::vector<SDL_FRect> labelRects;
    for (size_t i = 0; i < labels.size(); ++i) {
        Texture2D* t = labels[i]->getTexture();
        if (!t) {
            std::fprintf(stderr, "render bench: a label has no texture\n");
            return 1;
        }
        SDL_Texture* lt = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                            t->getPixelsWide(), t->getPixelsHigh());
        SDL_UpdateTexture(lt, nullptr, t->pixels().data(), t->getPixelsWide() * 4);
        SDL_SetTextureBlendMode(lt, SDL_BLENDMODE_BLEND);
        labelTextures.push_back(lt);
        float w = float(t->getPixelsWide()), h = float(t->getPixelsHigh());
        labelRects.push_back({labelPositions[i].x - w / 2, 768 - labelPositions[i].y - h / 2, w, h});
    }
    std::vector<Vec2> outline = roomOutline(219, 219);
    std::vector<SDL_Vertex> fan;
    auto vertex = [](float x, float y, SDL_Color c) { return SDL_Vertex{{x, 768 - y}, c, {0, 0}}; };
    auto straightFrame = [&] {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (const Vec2& p : roomPositions) {
            fan.clear();
            SDL_Color blue{77, 128, 204, 255}, yellow{230, 204, 51, 128};
            for (int i = 0; i < 9; ++i) {
                float x = p.x + (i % 3) * 73.0f, y = p.y + (i / 3) * 73.0f;
                SDL_Vertex q[6] = {vertex(x, y, blue),           vertex(x + 72, y, blue),
                                   vertex(x + 72, y + 72, blue), vertex(x, y, blue),
                                   vertex(x + 72, y + 72, blue), vertex(x, y + 72, blue)};
                fan.insert(fan.end(), q, q + 6);
            }
            SDL_RenderGeometry(sdl, nullptr, fan.data(), int(fan.size()), nullptr, 0);
            fan.clear();
            for (size_t i = 1; i + 1 < outline.size(); ++i) {
                fan.push_back(vertex(p.x + outline[0].x, p.y + outline[0].y, yellow));
                fan.push_back(vertex(p.x + outline[i].x, p.y + outline[i].y, yellow));
                fan.push_back(vertex(p.x + outline[i + 1].x, p.y + outline[i + 1].y, yellow));
            }
            SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(sdl, nullptr, fan.data(), int(fan.size()), nullptr, 0);
        }
        for (size_t i = 0; i < spritePositions.size(); ++i) {
            SDL_FRect dst{spritePositions[i].x - 32, 768 - spritePositions[i].y - 32, 64, 64};
            SDL_RenderCopyExF(sdl, spriteTexture, nullptr, &dst, double(i * 9), nullptr, SDL_FLIP_NONE);
        }
        for (size_t i = 0; i < labelTextures.size(); ++i)
            SDL_RenderCopyF(sdl, labelTextures[i], nullptr, &labelRects[i]);
        sync(sdl);
    };
    // The machine may be busy with other work: both paths run in turns, in rounds, and each keeps
    // its best round (wall time, and the whole process's CPU with the software GL's threads).
    Best engineTime, directTime;
    for (int round = 0; round < kRounds; ++round) {
        engineTime.add(timeRound([&] {
            director->mainLoop(1.0f / 60.0f);
            sync(sdl);
        }));
        directTime.add(timeRound(straightFrame));
    }
    const size_t primitiveCalls = director->getRenderer()->getDrawCalls();

    std::printf(
        "render frame: 12 rooms of polygons, 40 sprites, 10 labels at 1024x768, best of %d rounds of %d "
        "frames each\n",
        kRounds, kFramesPerRound);
    printPair("render frame", engineTime, primitiveCalls, directTime,
              roomPositions.size() * 2 + spritePositions.size() + labelTextures.size());

    SDL_DestroyTexture(spriteTexture);
    for (SDL_Texture* t : labelTextures)
        SDL_DestroyTexture(t);

    // ---- real rooms ---------------------------------------------------------------------------
    scene->removeAllChildren();
    CommonConstant::applyUnitSize(CommonConstant::UNIT_SIZE_IPAD);
    CommonConstant::FIRING_TIME = 1000.0f;  // the burning room burns for the whole run
    FileUtils::getInstance()->setSearchPaths({"iPad", "iPad/Play", "fonts"});
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Assets.plist");
    Node* mapLayer = Node::create();
    scene->addChild(mapLayer);
    std::vector<RoomSprite*> rooms = buildRealRooms(mapLayer);
    for (int i = 0; i < 10; ++i)
        director->mainLoop(1.0f / 60.0f);
    sync(sdl);
    const size_t engineCalls = director->getRenderer()->getDrawCalls();
    std::vector<std::pair<Texture2D*, SDL_Texture*>> textures;
    const std::vector<StraightDraw> straight = straightRooms(rooms, sdl, textures);
    Best engineRooms, straightRoomsTime;
    for (int round = 0; round < kRounds; ++round) {
        engineRooms.add(timeRound([&] {
            director->mainLoop(1.0f / 60.0f);
            sync(sdl);
        }));
        straightRoomsTime.add(timeRound([&] {
            SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
            SDL_RenderClear(sdl);
            SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
            for (const StraightDraw& d : straight)
                SDL_RenderGeometry(sdl, d.texture, d.vertices.data(), int(d.vertices.size()), nullptr, 0);
            sync(sdl);
        }));
    }
    std::printf(
        "render frame, real rooms: 12 rooms with their items at tablet scale, best of %d rounds of %d "
        "frames each\n",
        kRounds, kFramesPerRound);
    printPair("render frame, real rooms", engineRooms, engineCalls, straightRoomsTime, straight.size());

    // ---- the same rooms over the play field's backdrop ---------------------------------------------
    // One opaque picture behind the map, as the play scene lays it; the straight side copies it
    // unblended before the rooms, as a plain SDL program would.
    FileUtils::getInstance()->setSearchPaths({"iPad", "iPad/Play", "fonts"});
    Sprite* backdrop = Sprite::create("play_background.jpg");
    Texture2D* backdropTexture = backdrop ? backdrop->getTexture() : nullptr;
    if (!backdropTexture) {
        std::fprintf(stderr, "render bench: the play backdrop is missing; build the assets\n");
        return 1;
    }
    backdrop->setPosition(Vec2(512.0f, 384.0f));
    scene->addChild(backdrop, -2);
    for (int i = 0; i < 10; ++i)
        director->mainLoop(1.0f / 60.0f);
    sync(sdl);
    const size_t backdropCalls = director->getRenderer()->getDrawCalls();
    SDL_Texture* backdropCopy =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                          backdropTexture->getPixelsWide(), backdropTexture->getPixelsHigh());
    SDL_UpdateTexture(backdropCopy, nullptr, backdropTexture->pixels().data(),
                      backdropTexture->getPixelsWide() * 4);
    SDL_SetTextureBlendMode(backdropCopy, SDL_BLENDMODE_NONE);
    const Rect box = backdrop->getBoundingBox();
    const SDL_FRect backdropRect{box.origin.x, 768.0f - box.getMaxY(), box.size.width, box.size.height};
    Best engineBackdrop, straightBackdrop;
    for (int round = 0; round < kRounds; ++round) {
        engineBackdrop.add(timeRound([&] {
            director->mainLoop(1.0f / 60.0f);
            sync(sdl);
        }));
        straightBackdrop.add(timeRound([&] {
            SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
            SDL_RenderClear(sdl);
            SDL_RenderCopyF(sdl, backdropCopy, nullptr, &backdropRect);
            SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
            for (const StraightDraw& d : straight)
                SDL_RenderGeometry(sdl, d.texture, d.vertices.data(), int(d.vertices.size()), nullptr, 0);
            sync(sdl);
        }));
    }
    std::printf(
        "render frame, real rooms over the backdrop: the same rooms over the play field's opaque picture\n");
    printPair("render frame, real rooms over the backdrop", engineBackdrop, backdropCalls, straightBackdrop,
              straight.size() + 1);
    std::printf(
        "render frame, the backdrop's cost: engine +%.3f ms per frame (%zu draw calls, %zu without it), "
        "straight SDL +%.3f ms (one opaque copy)\n",
        engineBackdrop.wall - engineRooms.wall, backdropCalls, engineCalls,
        straightBackdrop.wall - straightRoomsTime.wall);
    SDL_DestroyTexture(backdropCopy);
    for (auto& t : textures)
        SDL_DestroyTexture(t.second);
    director->reset();
    window.close();
    SDL_Quit();
    return 0;
}
