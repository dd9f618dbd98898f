/*
 * Writes a level record as a single line of JSON. dumpLevel picks the source of the record by
 * build and hands it to toJson, which walks the rooms and then the objects. Objects no longer hold
 * their map values as such, so describeObject works them back from the built sprite. The small
 * helpers above them keep numbers short and strings properly escaped.
 */
#include "level/LevelDump.h"

#include <cstdio>

#include "characters/ObjectSprite.h"
#include "characters/RunningSprite.h"
#include "frame/CommonConstant.h"
#include "level/LevelData.h"
#include "level/LevelInfo1.h"
#include "level/MapParser.h"

namespace {

// A name of the generated table without its "ENUM::" prefix.
std::string bareName(const char* name) {
    // "ROOM_TYPE::SQUARE_1" becomes "SQUARE_1"; the 2 skips the colons. Text without a prefix,
    // such as "UNKNOWN", comes back whole.
    std::string text = name;
    size_t colon = text.rfind("::");
    return colon == std::string::npos ? text : text.substr(colon + 2);
}

// Numbers as a person writes them: at most four decimals (the table's precision), no trailing zeros.
std::string number(float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4f", static_cast<double>(value));
    std::string text = buffer;
    size_t dot = text.find('.');
    if (dot != std::string::npos) {
        // For 1.5 the text "1.5000" is cut after the 5. For 2 the last character that is not a
        // zero in "2.0000" is the dot itself, so the dot goes too and "2" is left.
        size_t end = text.find_last_not_of('0');
        text.erase(end == dot ? dot : end + 1);
    }
    // A tiny negative value such as -0.00001 prints as "-0.0000" and is stripped to "-0".
    if (text == "-0") text = "0";
    return text;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // The cast matters where char is signed: the bytes of a UTF-8 letter would be
                // negative there and be taken for control characters. With it they pass through
                // unchanged.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

template <class Enum>
const char* nameIn(const char* const* table, int count, Enum value) {
    int index = static_cast<int>(value);
    // A value outside the table still yields a string, so bareName is never given a pointer read
    // from beyond the array.
    return index >= 0 && index < count ? table[index] : "UNKNOWN";
}

}  // namespace

LevelObjectConfig LevelDump::describeObject(ObjectSprite* object) {
    LevelObjectConfig config;
    config.type = object->getObjectType();
    // The object keeps the centre of its box on the play layer: the map pixels it was given are that
    // centre less half its box, divided by the map-to-play-field ratio.
    const engine::Vec2& centre = object->getInitPosition();
    engine::Rect box = object->getBoundingBox();
    const engine::Size& ratio = CommonConstant::ABSOLUTION_RATIO;
    // With a centre at 130, a box 60 wide and a ratio of 2, x is (130 - 30) / 2 = 50. A ratio of 0
    // counts as 1 to avoid dividing by zero.
    config.x = (centre.x - box.size.width / 2) / (ratio.width != 0.0f ? ratio.width : 1.0f);
    config.y = (centre.y - box.size.height / 2) / (ratio.height != 0.0f ? ratio.height : 1.0f);
    config.isFlipX = object->isLeft();
    config.neutralType = object->getNeutralType();
    // A neutral character is given monster level 1 when it is built; the record's own value is 0.
    config.monsterLevel = object->isNeutral() ? 0 : object->getBaseMonsterLevel();
    config.rotateAngle = static_cast<int>(object->getInitRotateAngle());
    if (config.isCharacter()) {
        // The cast is unchecked, so it relies on the test above: only objects of a character kind
        // may be read as RunningSprite.
        const RunningSprite::Parameters& p = static_cast<RunningSprite*>(object)->getParameters();
        // The order must be that of LevelObjectConfig::CharacterValue, the same one
        // MapParser::readObjectConfig fills in.
        config.characterValues = {p.delayStartTime,           p.baseSpeedX,           p.baseSpeedY,
                                  p.speedNormalFactor,        p.speedStairUpFactor,   p.speedStairDownFactor,
                                  p.speedClimbFactor,         p.speedFallFactor,      p.characterScaleFactor,
                                  p.characterAnimationFactor, p.collisionWidthFactor, p.collisionHeightFactor,
                                  p.attackWidthFactor,        p.attackHeightFactor};
    }
    return config;
}

std::string LevelDump::toJson(LevelInfo* info) {
    engine::Vec2 baseSpeed = info->getBaseSpeed();
    std::string json = "{\"level\":" + std::to_string(info->getLevel());
    json += ",\"baseSpeed\":[" + number(baseSpeed.x) + "," + number(baseSpeed.y) + "]";
    json += ",\"firingTime\":" + number(info->getFiringTime());
    json += ",\"tip\":" + quoted(info->getLevelTip());
    json += ",\"rooms\":[";
    bool first = true;
    for (const ROOM_CONFIG& room : info->getListRoomConfig()) {
        // The comma goes before each element but the first, so an empty list comes out as "[]".
        if (!first) json += ",";
        first = false;
        json += "{\"type\":" +
                quoted(bareName(nameIn(MapParser::LIST_ROOM_TYPE, ROOM_TYPE_COUNT, room.roomType)));
        json += ",\"color\":" +
                quoted(bareName(nameIn(MapParser::LIST_ROOM_COLOR, ROOM_COLOR_COUNT, room.roomColor)));
        json += ",\"angle\":" + std::to_string(room.rotateAngle);
        json += ",\"row\":" + std::to_string(room.rowId);
        json += ",\"column\":" + std::to_string(room.columnId) + "}";
    }
    json += "],\"objects\":[";
    first = true;
    for (ObjectSprite* object : info->getListObjects()) {
        LevelObjectConfig o = describeObject(object);
        if (!first) json += ",";
        first = false;
        json +=
            "{\"kind\":" + quoted(bareName(nameIn(MapParser::LIST_OBJECT_TYPE, OBJECT_TYPE_COUNT, o.type)));
        json += ",\"x\":" + number(o.x) + ",\"y\":" + number(o.y);
        json += std::string(",\"flipX\":") + (o.isFlipX ? "true" : "false");
        json += ",\"monsterLevel\":" + std::to_string(o.monsterLevel);
        json += ",\"neutralType\":" + std::to_string(o.neutralType);
        // Characters end with "params" and items with "angle"; either branch also closes the
        // object's brace.
        if (o.isCharacter()) {
            json += ",\"params\":[";
            for (size_t i = 0; i < o.characterValues.size(); ++i)
                json += (i ? "," : "") + number(o.characterValues[i]);
            json += "]}";
        } else {
            json += ",\"angle\":" + std::to_string(o.rotateAngle) + "}";
        }
    }
    json += "]}";
    return json;
}

bool LevelDump::dumpLevel(int level, std::string& json, std::string& error) {
    LevelInfo* info = nullptr;
    if (CommonConstant::isTestVersion) {
        info = LevelInfo1::create(level);
        // Null stands for an unreadable map as well as a missing level, so the message names both.
        if (!info) {
            error = "the level map " + LevelInfo1::getMapFile() + " has no level " + std::to_string(level) +
                    " (or cannot be read)";
            return false;
        }
    } else {
        // Checked first: the table only says it lacks the level; the range is the clearer reason.
        if (level < 1 || level > LevelData::getMaxLevel()) {
            error = "there is no level " + std::to_string(level) + " (levels are 1 to " +
                    std::to_string(LevelData::getMaxLevel()) + ")";
            return false;
        }
        // The table object may go out of scope here: the record is autoreleased and does not
        // depend on it.
        LevelData data;
        info = data.getLevelInfo(level);
        if (!info) {
            error = "the built-in level table holds no level " + std::to_string(level);
            return false;
        }
    }
    // Reached only with a record in hand, so a failed call leaves `json` as it was.
    json = toJson(info);
    return true;
}
