#include "level/LevelInfo.h"

#include "frame/CommonConstant.h"

namespace {
// The tablet classes (3 and 5) of the launch handler: the same test as GameUtils::isIpad, kept here so
// that the level model does not depend on the utility holder.
bool isTablet() {
    return CommonConstant::targetDeviceType == 3 || CommonConstant::targetDeviceType == 5;
}
}  // namespace

engine::Size LevelInfo::getUnitSize() {
    return isTablet() ? CommonConstant::UNIT_SIZE_IPAD : CommonConstant::UNIT_SIZE_IPHONE;
}

engine::Size LevelInfo::getGlobalUnitSize() {
    return getUnitSize();
}

engine::Size LevelInfo::getTiltedSize() {
    return CommonConstant::TILED_SIZE;
}
