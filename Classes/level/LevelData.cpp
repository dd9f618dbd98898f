#include "level/LevelData.h"

#include <map>
#include <string>
#include <vector>

#include "characters/ObjectSprite.h"
#include "characters/RunningSprite.h"
#include "engine/base/Log.h"
#include "frame/CommonConstant.h"

// The generated text speaks the engine's names unqualified.
using engine::Point;
using engine::Vector;
using std::vector;

namespace {
constexpr int kBuiltInLevelCount = 135;
constexpr int kMapLevelCount = 10000;
}  // namespace

int LevelData::getMaxLevel() {
    return CommonConstant::isTestVersion ? kMapLevelCount : kBuiltInLevelCount;
}

bool LevelData::holdsLevel(int level) {
    if (level < 1 || level > kBuiltInLevelCount) return false;
    static std::map<int, bool> held;
    auto known = held.find(level);
    if (known != held.end()) return known->second;
    // The table is asked for the record itself; the line it logs for a level it lacks is no news here.
    engine::LogSink previous = engine::setLogSink([](const std::string&) {});
    LevelData table;
    const bool holds = table.getLevelInfo(level) != nullptr;
    engine::setLogSink(std::move(previous));
    held[level] = holds;
    return holds;
}

#include "level/generated/LevelDataDefinitions.inc"
