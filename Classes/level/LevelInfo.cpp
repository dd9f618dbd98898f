#include "level/LevelInfo.h"

#include "frame/CommonConstant.h"
#include "frame/GameUtils.h"

engine::Size LevelInfo::getUnitSize() {
    return GameUtils::isIpad() ? CommonConstant::UNIT_SIZE_IPAD : CommonConstant::UNIT_SIZE_IPHONE;
}

engine::Size LevelInfo::getGlobalUnitSize() {
    return getUnitSize();
}

engine::Size LevelInfo::getTiltedSize() {
    return CommonConstant::TILED_SIZE;
}
