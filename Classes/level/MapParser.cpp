#include "level/MapParser.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "characters/ObjectSprite.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "frame/CommonConstant.h"

using engine::Value;
using engine::ValueMap;

namespace {

constexpr const char* kLevelPrefix = "Level_";
// Must change together with the prefix: getListLevel uses it to compare the start of a name and to
// find where the digits begin.
constexpr size_t kLevelPrefixLength = 6;  // strlen("Level_")
// The map is as high as the play grid: a room tile on tile row i (from the top) lies on grid row 25 - i.
constexpr int kTopRow = 25;
constexpr int kGridSize = 26;
constexpr float kTileSize = 30.0f;
// Width or height of a grid cell when the map gives none, or gives something that is not a finite
// number.
constexpr float kDefaultUnitCell = 70.0f;

// The attribute lets the compiler check the arguments against the format string, as it does for
// printf.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // Measuring uses up an argument list, so the first pass runs on a copy and `args` stays fresh
    // for the second.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        // vsnprintf also writes a terminating zero: for "abc" n is 3, the buffer grows to 4 and is
        // then cut back to 3. An empty or failed result gives an empty string.
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(&out[0], out.size(), fmt, args);
        out.resize(static_cast<size_t>(n));
    }
    va_end(args);
    return out;
}

std::string layerName(int level) {
    return format("%s%i", kLevelPrefix, level);
}

// A whole number from a property (text, number or truth value), cut toward zero. Values that do not
// fit an int (or are not numbers at all) count as 0, so that a typing slip in the map cannot turn into
// an undefined conversion.
int cutToInt(const Value& value) {
    double d = value.asDouble();
    // The bounds lie one beyond the int range because the cast drops the fraction: 2147483647.9
    // still gives 2147483647, while 2147483648 gives 0.
    if (!std::isfinite(d) || d <= static_cast<double>(INT_MIN) - 1.0 ||
        d >= static_cast<double>(INT_MAX) + 1.0)
        return 0;
    return static_cast<int>(d);
}

// A float property; a value that is not a finite number keeps `fallback`, since the generated table
// could not even be compiled with "nan" in it.
float readFloat(const Value& value, float fallback, const char* key, const std::string& where) {
    double d = value.asDouble();
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) {
        engine::logWarning("MapParser: %s: \"%s\" is not a number, default kept", where.c_str(), key);
        return fallback;
    }
    return static_cast<float>(d);
}

}  // namespace

// Indexed by enum value, so the order must follow OBJECT_TYPE. The strings are written into the
// generated code as they stand and must stay valid C++ names; LevelDump strips their prefix.
const char* const MapParser::LIST_OBJECT_TYPE[OBJECT_TYPE_COUNT] = {
    "OBJECT_TYPE::UNDENTIFY",
    "OBJECT_TYPE::RUNNING_MAN",
    "OBJECT_TYPE::MONSTER",
    "OBJECT_TYPE::NEUTRAL",
    "OBJECT_TYPE::LIGHT",
    "OBJECT_TYPE::KEY",
    "OBJECT_TYPE::STAIRS",
    "OBJECT_TYPE::LADDER",
    "OBJECT_TYPE::LONG_LADDER",
    "OBJECT_TYPE::THORN",
    "OBJECT_TYPE::BAT",
    "OBJECT_TYPE::SWITCH",
    "OBJECT_TYPE::HIBERNATE_LIGHT",
    "OBJECT_TYPE::AXE",
    "OBJECT_TYPE::TELEPORT",
    "OBJECT_TYPE::FIRE",
};

// Same rule as above for ROOM_TYPE: ROTATE_LINE, value 28, has to be entry 28.
const char* const MapParser::LIST_ROOM_TYPE[ROOM_TYPE_COUNT] = {
    "ROOM_TYPE::NONE",
    "ROOM_TYPE::SQUARE_1",
    "ROOM_TYPE::SQUARE_2",
    "ROOM_TYPE::SQUARE_3",
    "ROOM_TYPE::SQUARE_4",
    "ROOM_TYPE::SQUARE_5",
    "ROOM_TYPE::SQUARE_6",
    "ROOM_TYPE::SQUARE_7",
    "ROOM_TYPE::SQUARE_8",
    "ROOM_TYPE::SQUARE_9",
    "ROOM_TYPE::SQUARE_10",
    "ROOM_TYPE::SQUARE_11",
    "ROOM_TYPE::SQUARE_12",
    "ROOM_TYPE::SQUARE_13",
    "ROOM_TYPE::RECTANGULAR_1",
    "ROOM_TYPE::RECTANGULAR_2",
    "ROOM_TYPE::RECTANGULAR_3",
    "ROOM_TYPE::RECTANGULAR_4",
    "ROOM_TYPE::RECTANGULAR_5",
    "ROOM_TYPE::RECTANGULAR_6",
    "ROOM_TYPE::RECTANGULAR_7",
    "ROOM_TYPE::RECTANGULAR_8",
    "ROOM_TYPE::RECTANGULAR_9",
    "ROOM_TYPE::RECTANGULAR_10",
    "ROOM_TYPE::RECTANGULAR_11",
    "ROOM_TYPE::RECTANGULAR_12",
    "ROOM_TYPE::RECTANGULAR_13",
    "ROOM_TYPE::RECTANGULAR_14",
    "ROOM_TYPE::ROTATE_LINE",
    "ROOM_TYPE::ROTATE_90",
    "ROOM_TYPE::ROTATE_RECTANGULAR_1",
    "ROOM_TYPE::ROTATE_RECTANGULAR_2",
    "ROOM_TYPE::ROTATE_RECTANGULAR_3",
    "ROOM_TYPE::ROTATE_RECTANGULAR_4",
    "ROOM_TYPE::ROTATE_RECTANGULAR_5",
    "ROOM_TYPE::ROTATE_RECTANGULAR_6",
    "ROOM_TYPE::ROTATE_RECTANGULAR_7",
    "ROOM_TYPE::ROTATE_RECTANGULAR_8",
    "ROOM_TYPE::ROTATE_RECTANGULAR_9",
    "ROOM_TYPE::ROTATE_RECTANGULAR_10",
    "ROOM_TYPE::ROTATE_RECTANGULAR_11",
};

const char* const MapParser::LIST_ROOM_COLOR[ROOM_COLOR_COUNT] = {
    "ROOM_COLOR::UNDENTIFY",   "ROOM_COLOR::BLACK",        "ROOM_COLOR::BLUE",   "ROOM_COLOR::RED",
    "ROOM_COLOR::TURQUOISE",   "ROOM_COLOR::WHITE",        "ROOM_COLOR::YELLOW", "ROOM_COLOR::STATE_GRAY",
    "ROOM_COLOR::STATE_GREEN", "ROOM_COLOR::STATE_ORANGE",
};

const char* const MapParser::listOverrideObjectProperty[OBJECT_PROPERTY_COUNT] = {
    CommonConstant::PROPERTY_IS_FLIPX,
    CommonConstant::PROPERTY_MONSTER_LEVEL,
    CommonConstant::PROPERTY_NEUTRAL_TYPE,
    CommonConstant::PROPERTY_ROTATE_ANGLE,
};

const char* const* const MapParser::listOverrideProperty = RunningSprite::listOverrideProperty;

// A constructor cannot return failure, so a null _tiledMap is the sign of it. Each early return
// leaves it null, and the list methods then answer with empty lists.
MapParser::MapParser(const char* fileName) : _fileName(fileName ? fileName : "") {
    if (_fileName.empty()) {
        engine::log("MapParser: no map file named");
        return;
    }
    _tiledMap = engine::TMXTiledMap::create(_fileName);
    if (!_tiledMap) return;
    // Rooms are placed from the top row down (row 25 - i) and objects from the map's real height: on
    // any other size the two would disagree, so such a map is no level map at all.
    const engine::Size& size = _tiledMap->getMapSize();
    const engine::Size& tile = _tiledMap->getTileSize();
    // The width is not tested here; getListRoomConfig drops rooms beyond the last grid column one
    // by one.
    if (size.height != kGridSize || tile.width != kTileSize || tile.height != kTileSize) {
        engine::log(
            "MapParser: %s: the map has %g rows of %g x %g pixel tiles; a level map has %i rows of "
            "%g x %g pixel tiles, not read",
            _fileName.c_str(), size.height, tile.width, tile.height, kGridSize, kTileSize, kTileSize);
        // No reference has been taken yet, so the pointer is only forgotten; leaving it set would
        // make the destructor release a map this parser never retained.
        _tiledMap = nullptr;
        return;
    }
    // Keeps the map alive for the parser's lifetime; the destructor gives this reference back.
    _tiledMap->retain();
}

MapParser::~MapParser() {
    ENGINE_SAFE_RELEASE(_tiledMap);
}

// Unlike the bare constructor, gives either a loaded, autoreleased parser or null. LevelInfo1
// calls the constructor instead, since it holds its parser for as long as the record lives.
MapParser* MapParser::create(const char* fileName) {
    auto* parser = new MapParser(fileName);
    if (!parser->isLoaded()) {
        delete parser;
        return nullptr;
    }
    parser->autorelease();
    return parser;
}

engine::TMXLayer* MapParser::getConfigLayer(int level) const {
    return _tiledMap ? _tiledMap->getLayer(layerName(level)) : nullptr;
}

std::vector<int> MapParser::getListLevel() const {
    std::vector<int> levels;
    if (!_tiledMap) return levels;
    for (engine::TMXLayer* layer : _tiledMap->getLayers()) {
        const std::string& name = layer->getLayerName();
        // Only "Level_<digits>" names a level; a designer's helper layer ("Background") is not level 0.
        if (name.compare(0, kLevelPrefixLength, kLevelPrefix) != 0 || name.size() == kLevelPrefixLength ||
            !std::all_of(name.begin() + kLevelPrefixLength, name.end(),
                         [](char c) { return c >= '0' && c <= '9'; })) {
            engine::logWarning("MapParser: %s: layer \"%s\" is not a level layer, skipped", _fileName.c_str(),
                               name.c_str());
            continue;
        }
        errno = 0;
        long n = std::strtol(name.c_str() + kLevelPrefixLength, nullptr, 10);
        if (errno != 0 || n < 1 || n > INT_MAX) {
            engine::logWarning("MapParser: %s: layer \"%s\" has no usable level number, skipped",
                               _fileName.c_str(), name.c_str());
            continue;
        }
        // The level is looked up by its name "Level_<n>": a layer spelt otherwise would never be found.
        if (name != layerName(static_cast<int>(n))) {
            engine::logWarning(
                "MapParser: %s: layer \"%s\" is not spelt as level %ld's layer \"%s\", skipped",
                _fileName.c_str(), name.c_str(), n, layerName(static_cast<int>(n)).c_str());
            continue;
        }
        if (std::find(levels.begin(), levels.end(), static_cast<int>(n)) != levels.end()) {
            engine::logWarning("MapParser: %s: a second layer \"%s\" is ignored; the first one is level %ld",
                               _fileName.c_str(), name.c_str(), n);
            continue;
        }
        levels.push_back(static_cast<int>(n));
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

std::vector<ROOM_CONFIG> MapParser::getListRoomConfig(int level) const {
    std::vector<ROOM_CONFIG> rooms;
    engine::TMXLayer* layer = getConfigLayer(level);
    if (!layer) return rooms;
    const int columns = static_cast<int>(layer->getLayerSize().width);
    const int rows = static_cast<int>(layer->getLayerSize().height);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            uint32_t gid = layer->getTileGIDAt(engine::Vec2(static_cast<float>(j), static_cast<float>(i)));
            if (gid == 0) continue;
            const ValueMap& tile = _tiledMap->getPropertiesForGID(gid);
            const Value& typeValue = engine::valueForKey(tile, CommonConstant::PROPERTY_ROOM_TYPE);
            if (typeValue.isNull()) continue;
            int type = cutToInt(typeValue);
            if (type == 0) continue;
            std::string where =
                format("%s: %s (%i, %i)", _fileName.c_str(), layer->getLayerName().c_str(), j, i);
            if (type < 0 || type >= ROOM_TYPE_COUNT) {
                engine::logWarning("MapParser: %s: ROOM_TYPE %i is not a room, skipped", where.c_str(), type);
                continue;
            }
            int row = kTopRow - i;
            if (row < 0 || row >= kGridSize || j >= kGridSize) {
                engine::logWarning("MapParser: %s: room outside the 26 x 26 grid, skipped", where.c_str());
                continue;
            }
            int color = cutToInt(engine::valueForKey(tile, CommonConstant::PROPERTY_ROOM_COLOR));
            if (color < 0 || color >= ROOM_COLOR_COUNT) {
                engine::logWarning("MapParser: %s: ROOM_COLOR %i is not a colour, 0 used", where.c_str(),
                                   color);
                color = 0;
            }
            ROOM_CONFIG config;
            config.roomType = static_cast<ROOM_TYPE>(type);
            config.roomColor = static_cast<ROOM_COLOR>(color);
            config.rotateAngle = cutToInt(engine::valueForKey(tile, CommonConstant::PROPERTY_ROTATE_ANGLE));
            config.rowId = row;
            config.columnId = j;
            rooms.push_back(config);
        }
    }
    return rooms;
}

bool MapParser::readObjectConfig(int level, const ValueMap& object, LevelObjectConfig& config) const {
    config = LevelObjectConfig();
    // The kind is read as the map factory reads it, so both builds agree on what an object is.
    int gid = engine::valueForKey(object, CommonConstant::PROPERTY_GID).asInt();
    const ValueMap& tile = _tiledMap->getPropertiesForGID(gid > 0 ? static_cast<uint32_t>(gid) : 0u);
    int kind = engine::valueForKey(tile, CommonConstant::PROPERTY_ITEM_TYPE).asInt();
    if (kind < 0 || kind >= OBJECT_TYPE_COUNT) {
        engine::log(
            "MapParser: %s: object group %s, object of tile %i: ITEM_TYPE %i is no kind of object, "
            "skipped",
            _fileName.c_str(), layerName(level).c_str(), gid, kind);
        return false;
    }
    // Everything else too: the generated table holds exactly what the developer build would build.
    ObjectSprite::MapRecord record;
    if (!ObjectSprite::readMapRecord(object, _tiledMap, record)) return false;
    config.type = record.type;
    config.x = record.position.x;
    config.y = record.position.y;
    config.isFlipX = record.isFlipX;
    config.monsterLevel = record.monsterLevel;
    config.neutralType = record.neutralType;
    config.rotateAngle = record.rotateAngle;
    if (config.isCharacter()) {
        // The level's own base speed is its characters' default, as the developer build reads it, so
        // that both builds agree for a character without speeds of its own.
        const RunningSprite::Parameters p =
            RunningSprite::readMapParameters(object, _tiledMap, getBaseSpeed(level));
        config.characterValues = {p.delayStartTime,           p.baseSpeedX,           p.baseSpeedY,
                                  p.speedNormalFactor,        p.speedStairUpFactor,   p.speedStairDownFactor,
                                  p.speedClimbFactor,         p.speedFallFactor,      p.characterScaleFactor,
                                  p.characterAnimationFactor, p.collisionWidthFactor, p.collisionHeightFactor,
                                  p.attackWidthFactor,        p.attackHeightFactor};
    }
    return true;
}

// Gives the objects as plain values for the generator, without building sprites, in the order of
// the group.
std::vector<LevelObjectConfig> MapParser::getListObjectConfigs(int level) const {
    std::vector<LevelObjectConfig> configs;
    engine::TMXObjectGroup* group = _tiledMap ? _tiledMap->getObjectGroup(layerName(level)) : nullptr;
    if (!group) return configs;
    for (const Value& value : group->getObjects()) {
        LevelObjectConfig config;
        if (readObjectConfig(level, value.asValueMap(), config)) configs.push_back(config);
    }
    return configs;
}

engine::Vector<ObjectSprite*> MapParser::getListObjects(int level) const {
    engine::Vector<ObjectSprite*> objects;
    engine::TMXObjectGroup* group = _tiledMap ? _tiledMap->getObjectGroup(layerName(level)) : nullptr;
    if (!group) return objects;
    // The level's own base speed is its characters' default (see readObjectConfig).
    const engine::Vec2 baseSpeed = getBaseSpeed(level);
    for (const Value& value : group->getObjects()) {
        const ValueMap& object = value.asValueMap();
        LevelObjectConfig config;
        // The same objects the generator would write: one of no known kind is left out of both.
        if (!readObjectConfig(level, object, config)) continue;
        ObjectSprite* sprite = ObjectSprite::create(object, _tiledMap, baseSpeed);
        if (sprite) {
            objects.pushBack(sprite);
        } else {
            engine::log("MapParser: %s: level %i: an object at (%g, %g) could not be built",
                        _fileName.c_str(), level, config.x, config.y);
        }
    }
    return objects;
}

// Looks on the level's layer first and on the map second, so a property set on the map is the
// default for the levels that do not set it. A level without a layer gets the map's value.
const Value& MapParser::getLevelValue(int level, const char* key) const {
    if (!_tiledMap) return Value::Null;
    if (engine::TMXLayer* layer = getConfigLayer(level)) {
        const Value& value = layer->getProperty(key);
        if (!value.isNull()) return value;
    }
    return _tiledMap->getProperty(key);
}

engine::Vec2 MapParser::getBaseSpeed(int level) const {
    const Value& x = getLevelValue(level, CommonConstant::PROPERTY_BASE_SPEED_X);
    const Value& y = getLevelValue(level, CommonConstant::PROPERTY_BASE_SPEED_Y);
    return engine::Vec2(readFloat(x, 0.0f, CommonConstant::PROPERTY_BASE_SPEED_X, _fileName),
                        readFloat(y, 0.0f, CommonConstant::PROPERTY_BASE_SPEED_Y, _fileName));
}

float MapParser::getFiringTime(int level) const {
    return readFloat(getLevelValue(level, CommonConstant::PROPERTY_FIRING_TIME), 0.0f,
                     CommonConstant::PROPERTY_FIRING_TIME, _fileName);
}

engine::Size MapParser::getUnitSize(int level) const {
    const Value& w = getLevelValue(level, CommonConstant::PROPERTY_UNIT_CELL_WIDTH);
    const Value& h = getLevelValue(level, CommonConstant::PROPERTY_UNIT_CELL_HEIGHT);
    // Absence is tested first so that a missing size gives 70 without a log line. A value that is
    // there but is not a finite number also gives 70, but readFloat logs it and the generator
    // counts it.
    return engine::Size(
        w.isNull() ? kDefaultUnitCell
                   : readFloat(w, kDefaultUnitCell, CommonConstant::PROPERTY_UNIT_CELL_WIDTH, _fileName),
        h.isNull() ? kDefaultUnitCell
                   : readFloat(h, kDefaultUnitCell, CommonConstant::PROPERTY_UNIT_CELL_HEIGHT, _fileName));
}

// Reads the map's own properties only, so a size set on a level's layer has no effect here.
engine::Size MapParser::getGlobalUnitSize() const {
    if (!_tiledMap) return engine::Size(kDefaultUnitCell, kDefaultUnitCell);
    const Value& w = _tiledMap->getProperty(CommonConstant::PROPERTY_UNIT_CELL_WIDTH);
    const Value& h = _tiledMap->getProperty(CommonConstant::PROPERTY_UNIT_CELL_HEIGHT);
    return engine::Size(
        w.isNull() ? kDefaultUnitCell
                   : readFloat(w, kDefaultUnitCell, CommonConstant::PROPERTY_UNIT_CELL_WIDTH, _fileName),
        h.isNull() ? kDefaultUnitCell
                   : readFloat(h, kDefaultUnitCell, CommonConstant::PROPERTY_UNIT_CELL_HEIGHT, _fileName));
}

// Read from the layer alone: unlike speeds and firing time, a tip on the map is not passed down to
// the levels.
std::string MapParser::getLevelTip(int level) const {
    engine::TMXLayer* layer = getConfigLayer(level);
    const Value& value = layer ? layer->getProperty(CommonConstant::PROPERTY_LEVEL_TIP) : Value::Null;
    return value.isNull() ? std::string() : value.asString();
}

std::string MapParser::getLevelDescription(int level) const {
    engine::TMXLayer* layer = getConfigLayer(level);
    const Value& value = layer ? layer->getProperty(CommonConstant::PROPERTY_LEVEL_DESCRIPTION) : Value::Null;
    return value.isNull() ? std::string() : value.asString();
}

void MapParser::ReplaceStringInPlace(std::string& text, const std::string& search,
                                     const std::string& replacement) {
    // An empty search string is found at every position, so the loop would not end.
    if (search.empty()) return;
    size_t position = 0;
    while ((position = text.find(search, position)) != std::string::npos) {
        text.replace(position, search.length(), replacement);
        // Goes on after the inserted text. When a backslash is replaced by two, searching from the
        // same place would find the new ones again without end.
        position += replacement.length();
    }
}

// Writes the function that builds one level: its rooms, its objects, then the call that creates
// the record. The text compiles only inside LevelData.cpp, where the names it uses are in scope.
std::string MapParser::codeForLevel(int level) const {
    std::string c = format("LevelInfo2 *LevelData::getLevelInfo%i() {\n\n", level);
    c += "\t//Write room config\n";
    c += "\tvector<ROOM_CONFIG> listRoom;\n";
    std::vector<ROOM_CONFIG> rooms = getListRoomConfig(level);
    for (size_t k = 0; k < rooms.size(); ++k) {
        const ROOM_CONFIG& room = rooms[k];
        // The index becomes part of the variable's name, so that the rooms can share one function
        // body.
        int i = static_cast<int>(k);
        c += format("\tROOM_CONFIG roomConfig%i;\n", i);
        // Indexed without a check, since getListRoomConfig lets through only types and colours
        // that have an entry.
        c += format("\troomConfig%i.roomType = %s;\n", i, LIST_ROOM_TYPE[static_cast<int>(room.roomType)]);
        c += format("\troomConfig%i.roomColor = %s;\n", i, LIST_ROOM_COLOR[static_cast<int>(room.roomColor)]);
        c += format("\troomConfig%i.rotateAngle = %i;\n", i, room.rotateAngle);
        c += format("\troomConfig%i.rowId = %i;\n", i, room.rowId);
        c += format("\troomConfig%i.columnId = %i;\n", i, room.columnId);
        c += format("\tlistRoom.push_back(roomConfig%i);\n\n", i);
    }
    c += "\t//Write list objects\n";
    c += "\tVector<ObjectSprite*> listObjects;\n";
    for (const LevelObjectConfig& o : getListObjectConfigs(level)) {
        const char* kind = LIST_OBJECT_TYPE[static_cast<int>(o.type)];
        const char* flip = o.isFlipX ? "true" : "false";
        std::string line;
        if (o.isCharacter()) {
            const auto& v = o.characterValues;
            // The four decimals round what the table holds: 0.33333 is written as 0.3333. The
            // arguments must stay in the order RunningSprite::create takes them.
            line = format(
                "\tlistObjects.pushBack(RunningSprite::create(Point(%.4f, %.4f), %s, %s, %i, %i, %.4f, %.4f, "
                "%.4f, %.4f, %.4f, %.4f, %.4f, %.4f, %.4f, %.4f, %.4f, %.4f, %.4f, %.4f));\n",
                o.x, o.y, kind, flip, o.monsterLevel, o.neutralType, v[0], v[1], v[2], v[3], v[4], v[5], v[6],
                v[7], v[8], v[9], v[10], v[11], v[12], v[13]);
        } else {
            line = format(
                "\tlistObjects.pushBack(ObjectSprite::create(Point(%.4f, %.4f), %s, %s, %i, %i, %i));\n", o.x,
                o.y, kind, flip, o.monsterLevel, o.neutralType, o.rotateAngle);
        }
        // Logged without its final line break. The "strResult = " start is what generateCode
        // recognises as progress.
        engine::log("strResult = %s", line.substr(0, line.size() - 1).c_str());
        c += line;
    }
    // The tip becomes a C++ string literal: quotes get their backslash, and so do the characters that
    // would otherwise end or break the literal (a backslash, a line break).
    std::string tip = getLevelTip(level);
    // Backslashes come first: a quote becomes a backslash and a quote, and doubling backslashes
    // afterwards would leave that quote bare and end the literal early.
    ReplaceStringInPlace(tip, "\\", "\\\\");
    ReplaceStringInPlace(tip, "\"", "\\\"");
    ReplaceStringInPlace(tip, "\n", "\\n");
    ReplaceStringInPlace(tip, "\r", "\\r");
    engine::Vec2 baseSpeed = getBaseSpeed(level);
    c += format(
        "\n\tLevelInfo2 *levelInfo = LevelInfo2::create(%i, listRoom, listObjects, Point(%.4f, %.4f), "
        "\"%s\", %.4f);",
        level, baseSpeed.x, baseSpeed.y, tip.c_str(), getFiringTime(level));
    c += "\n\treturn levelInfo;";
    c += "\n}\n\n";
    return c;
}

void MapParser::generateCode(std::string& declarations, std::string& definitions) const {
    // Every line logged while the map is read for the table is something the map got wrong, apart
    // from the progress lines and the note on a designer's helper layer; the generator counts them.
    _problemCount = 0;
    engine::LogSink previous;
    // `previous` is captured by reference because the lambda is made before setLogSink returns the
    // old sink; a copy would still be empty. The variable must therefore outlive the installed
    // sink.
    previous = engine::setLogSink([this, &previous](const std::string& line) {
        // The 8 and 12 are the lengths of the two prefixes. Rewording any of these three messages
        // where they are logged would make them count as problems.
        bool progress = line.compare(0, 8, "level : ") == 0 || line.compare(0, 12, "strResult = ") == 0 ||
                        line.find("is not a level layer, skipped") != std::string::npos;
        if (!progress) ++_problemCount;
        if (previous) {
            previous(line);
        } else {
            // Without an earlier sink the line goes to the error stream, so counting does not
            // swallow it.
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    });
    generateCodeText(declarations, definitions);
    // Puts the old sink back before `previous` goes out of scope; lines logged from here on are
    // not counted.
    engine::setLogSink(std::move(previous));
}

// Builds three texts: `a` declares a function per level, `b` is the switch that picks one by
// number, and `c` holds their bodies. With levels 1 and 2 the switch has two cases and a default
// that returns null.
void MapParser::generateCodeText(std::string& declarations, std::string& definitions) const {
    std::vector<int> levels = getListLevel();
    std::string a;
    std::string b = "LevelInfo2 *LevelData::getLevelInfo(int level) {\n\n";
    b += "\tLevelInfo2 *levelInfo = NULL;\n";
    b += "\tswitch(level) {\n";
    for (int n : levels) {
        a += format("\tLevelInfo2 *getLevelInfo%i();\n", n);
        b += format("\t\tcase %i:\n", n);
        b += format("\t\t\tlevelInfo = getLevelInfo%i(); break;\n", n);
    }
    // A number the table lacks is an answer (null, with a line), never an assertion: it can come from
    // a command line or a stored progress.
    b += "\t\tdefault:\n";
    b += "\t\t\tengine::log(\"LevelData: the built-in level table holds no level %i\", level);\n";
    b += "\t\t\tbreak;\n";
    b += "\t}\n";
    b += "\treturn levelInfo;\n}\n\n";
    std::string c;
    for (int n : levels) {
        engine::log("level : %i", n);
        c += codeForLevel(n);
    }
    declarations = a;
    definitions = b + c;
}

bool MapParser::writeToCodeFile(const char* declarationsFile, const char* definitionsFile) const {
    // Joins folder and name with exactly one slash added where needed: "out" and "out/" both lead
    // to "out/a.inc". Without a folder the name is used as given.
    auto pathOf = [this](const char* name) {
        std::string file = name ? name : "";
        if (_outputFolder.empty()) return file;
        return _outputFolder.back() == '/' ? _outputFolder + file : _outputFolder + "/" + file;
    };
    // An unreadable map must not wipe the committed table with an empty one.
    if (!_tiledMap) {
        engine::log("MapParser::writeToCodeFile: the map %s could not be read, nothing written",
                    _fileName.c_str());
        return false;
    }
    std::string declarationsPath = pathOf(declarationsFile);
    std::string definitionsPath = pathOf(definitionsFile);
    std::string declarations;
    std::string definitions;
    // Both texts are complete in memory before either file is touched.
    generateCode(declarations, definitions);
    // A failure here returns before the definitions are written, so that file keeps its old
    // content.
    if (!engine::FileUtils::writeFileAtomically(declarationsPath, declarations)) {
        engine::log("can not create file %s", declarationsPath.c_str());
        return false;
    }
    if (!engine::FileUtils::writeFileAtomically(definitionsPath, definitions)) {
        engine::log("can not create file %s", definitionsPath.c_str());
        return false;
    }
    return true;
}
