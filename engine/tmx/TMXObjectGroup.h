#pragma once
// One object layer of a tiled map: the level reader places each level's items and characters from
// its objects, each a ValueMap of position, size, gid and the object's own properties.

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"

namespace engine {

class TMXObjectGroup : public Ref {
public:
    TMXObjectGroup() = default;

    const std::string& getGroupName() const { return _name; }
    bool isVisible() const { return _visible; }

    const ValueMap& getProperties() const { return _properties; }
    const Value& getProperty(const std::string& name) const { return valueForKey(_properties, name); }

    // The objects in file order, each a Value holding a ValueMap.
    const ValueVector& getObjects() const { return _objects; }
    // The first object with that name; an empty map when there is none.
    ValueMap getObject(const std::string& name) const;

private:
    friend class TMXMapParser;

    std::string _name;
    bool _visible = true;
    ValueMap _properties;
    ValueVector _objects;
};

}  // namespace engine
