/*
 * Gives the number of levels on offer, a constant that does not follow the table, and includes the
 * generated functions that build the built-in level records.
 */
#include "level/LevelData.h"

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

#include "level/generated/LevelDataDefinitions.inc"
