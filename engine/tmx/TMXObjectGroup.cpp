/*
 * Finds an object by scanning in order and returns a copy, so callers cannot alter the group.
 */
#include "engine/tmx/TMXObjectGroup.h"

namespace engine {

ValueMap TMXObjectGroup::getObject(const std::string& name) const {
    for (const Value& object : _objects) {
        const ValueMap& map = object.asValueMap();
        if (valueForKey(map, "name").asString() == name) return map;
    }
    return ValueMap();
}

}  // namespace engine
