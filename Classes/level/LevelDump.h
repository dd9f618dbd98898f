#pragma once
// The text form of a level record, for `quorridor --dump-level N`: designers and tests compare what a
// level holds without playing it. Positions are the map pixels handed to the object factories.

#include <string>

#include "level/LevelInfo.h"
#include "level/LevelObjectConfig.h"

class LevelDump {
public:
    // The JSON text of a record: {"level":N,"baseSpeed":[x,y],"firingTime":t,"tip":"...","rooms":[...],
    // "objects":[...]}, enum names without their prefix, objects in list order.
    static std::string toJson(LevelInfo* info);
    // The JSON text of `level`: from the built-in table, or from the level map in the developer build.
    // False, with the reason in `error`, for a level that does not exist or a map that cannot be read.
    static bool dumpLevel(int level, std::string& json, std::string& error);
    // The creation values an object was built from.
    static LevelObjectConfig describeObject(ObjectSprite* object);
};
