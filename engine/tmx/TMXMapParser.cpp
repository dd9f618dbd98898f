/*
 * Reads the XML of a tiled map into a TMXTiledMap. parse() checks the root element, readMap()
 * fills in sizes, properties and tilesets, readLayersIn() walks the layers and object groups, and
 * checkGids() runs last, once tilesets and tiles are both known. The first error stops everything:
 * fail() logs it and the false it returns is passed up through the readers. New parts join the map
 * before they are filled, so a failed parse leaves the map partly filled.
 */
#include "engine/tmx/TMXMapParser.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/tmx/TMXTileData.h"
#include "engine/tmx/TMXTiledMap.h"

namespace engine {

namespace {

// A layer larger than this is taken as a corrupt size rather than a level: it would need gigabytes.
constexpr long kMaxTilesPerLayer = 1L << 24;
// A tile wider or taller than this is a corrupt size too. The bound also keeps every pixel size the
// map derives (tile size times tile count) exact in a float and inside an int.
constexpr int kMaxTileSize = 1 << 16;

// A missing attribute and an empty one both give an empty string; code that must tell them apart
// calls Attribute() itself.
std::string attributeText(const tinyxml2::XMLElement* element, const char* name) {
    const char* value = element->Attribute(name);
    return value ? value : "";
}

// Accepts the text only when strtol consumes it to the end: 12 passes, 12px and 1.5 do not. errno
// is cleared first because strtol sets it on overflow but never resets it. On failure `out` may
// already have been overwritten.
bool parseWholeInt(const char* text, long& out) {
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return errno == 0 && end != text && *end == '\0';
}

// Needs no errno check for overflow: strtod then returns an infinity, which isfinite() refuses
// along with a literal inf or nan.
bool parseWholeDouble(const char* text, double& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(out);
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

// The result is false in every case, so a reader can log and leave in one return statement.
bool TMXMapParser::fail(const std::string& message) {
    log("TMXTiledMap: %s: %s", _path.c_str(), message.c_str());
    return false;
}

// `out` is written on success alone, and not when an optional attribute is missing, so the caller
// puts the default in it beforehand. An attribute that is present but malformed is an error even
// when it is optional.
bool TMXMapParser::intAttribute(const Element* element, const char* name, bool required,
                                const std::string& where, int& out) {
    const char* text = element->Attribute(name);
    if (!text) return required ? fail(where + " has no " + name + " attribute") : true;
    long value = 0;
    // long can be wider than int, so the range is checked before the value is narrowed.
    if (!parseWholeInt(text, value) || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
        return fail(where + " has a " + name + " that is not a whole number: " + quoted(text));
    out = static_cast<int>(value);
    return true;
}

// Works like an optional intAttribute(): a missing attribute leaves the caller's default in `out`
// and counts as success.
bool TMXMapParser::floatAttribute(const Element* element, const char* name, const std::string& where,
                                  float& out) {
    const char* text = element->Attribute(name);
    if (!text) return true;
    double value = 0.0;
    if (!parseWholeDouble(text, value))
        return fail(where + " has a " + name + " that is not a number: " + quoted(text));
    out = static_cast<float>(value);
    return true;
}

// The document owns its elements, so `root` and every pointer reached from it die when this
// returns. The readers therefore copy names and values into the map instead of keeping pointers.
bool TMXMapParser::parse(const std::string& xml) {
    tinyxml2::XMLDocument document;
    if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS)
        return fail(std::string("malformed XML: ") + document.ErrorStr());
    const Element* root = document.RootElement();
    if (!root || std::strcmp(root->Name(), "map") != 0) return fail("the document is not a <map>");
    return readMap(root) && checkGids();
}

// The order matters: the map's sizes are set before anything else is read, because tilesets take
// the map's tile size as their default, layers take its size in tiles, and objects use its height
// in pixels to turn y around.
bool TMXMapParser::readMap(const Element* root) {
    std::string orientation = attributeText(root, "orientation");
    // Only orthogonal maps: the conversion of object positions below is only right for them.
    if (!orientation.empty() && orientation != "orthogonal")
        return fail("orientation " + quoted(orientation) + " is not read (orthogonal maps only)");
    // readLayer() refuses chunked data as well, which catches a map that lacks this attribute.
    if (attributeText(root, "infinite") == "1")
        return fail("infinite maps are not read (save the map with a fixed size)");

    int width = 0, height = 0, tileWidth = 0, tileHeight = 0;
    if (!intAttribute(root, "width", true, "the map", width) ||
        !intAttribute(root, "height", true, "the map", height) ||
        !intAttribute(root, "tilewidth", true, "the map", tileWidth) ||
        !intAttribute(root, "tileheight", true, "the map", tileHeight))
        return false;
    if (width <= 0 || height <= 0 || tileWidth <= 0 || tileHeight <= 0)
        return fail("the map's size and tile size must be positive");
    if (tileWidth > kMaxTileSize || tileHeight > kMaxTileSize)
        return fail("the map's tile size " + std::to_string(tileWidth) + " x " + std::to_string(tileHeight) +
                    " is implausibly large");
    // The limit is 16777216 tiles: 4096 x 4096 still passes, 4097 x 4096 does not.
    if (static_cast<long>(width) * height > kMaxTilesPerLayer) return fail("the map is implausibly large");
    _map->_mapSize = Size(static_cast<float>(width), static_cast<float>(height));
    _map->_tileSize = Size(static_cast<float>(tileWidth), static_cast<float>(tileHeight));

    if (!readProperties(root, "the map", _map->_properties)) return false;
    // Tilesets have their own pass before the layers, so their position among the map's children
    // does not matter.
    for (const Element* child = root->FirstChildElement("tileset"); child;
         child = child->NextSiblingElement("tileset")) {
        if (!readTileset(child)) return false;
    }
    return readLayersIn(root);
}

// Walks the children in document order, so layers keep the order of the file, those inside groups
// included. An element with another name is passed over without an error; that is also how the
// tilesets and properties, read earlier by readMap(), get skipped here.
bool TMXMapParser::readLayersIn(const Element* parent) {
    for (const Element* child = parent->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const char* name = child->Name();
        bool ok = true;
        if (std::strcmp(name, "layer") == 0) {
            ok = readLayer(child);
        } else if (std::strcmp(name, "objectgroup") == 0) {
            ok = readObjectGroup(child);
        } else if (std::strcmp(name, "group") == 0) {
            // Groups only organise the editor's view; their layers are listed as if at the top.
            ok = readLayersIn(child);
        }
        if (!ok) return false;
    }
    return true;
}

// Handles both a tileset written inside the map and one kept in its own file. firstgid is taken
// from the map's element in both cases, since it says where this map places the tileset's ids and
// the external file cannot know that.
bool TMXMapParser::readTileset(const Element* element) {
    int firstGid = 0;
    if (!intAttribute(element, "firstgid", true, "a tileset", firstGid)) return false;
    // Gid 0 marks an empty cell, so a tileset cannot start there. The upper bound keeps firstgid
    // within the bits that hold an id.
    if (firstGid <= 0 || static_cast<uint32_t>(firstGid) > tmx::kGidMask)
        return fail("a tileset has an invalid firstgid " + std::to_string(firstGid));

    auto* tileset = new TMXTilesetInfo();
    // The list keeps the tileset alive from here on, so the reference from new is dropped at once.
    // The early returns below then need no clean-up. Layers and object groups are handled the same
    // way.
    _map->_tilesets.pushBack(tileset);
    tileset->release();
    tileset->_firstGid = static_cast<uint32_t>(firstGid);
    // A default that readTilesetBody() replaces when the tileset gives a tile size of its own.
    tileset->_tileSize = _map->_tileSize;

    const char* source = element->Attribute("source");
    if (!source) {
        // Relative image paths inside the tileset are resolved against the file that contains
        // them: the map here, the tileset's own file in the external case below.
        return readTilesetBody(element, tileset, _path, "tileset " + quoted(attributeText(element, "name")));
    }
    // An external tileset lies beside the map that names it, wherever the map was found.
    std::string tsxPath = FileUtils::fullPathFromRelativeFile(source, _path);
    std::string xml;
    if (!FileUtils::isRegularFile(tsxPath) || !FileUtils::readFile(tsxPath, xml))
        return fail("tileset file " + quoted(source) + " not found (looked for " + tsxPath + ")");
    // This second document only has to outlive the readTilesetBody() call at the end, which copies
    // what it keeps.
    tinyxml2::XMLDocument document;
    if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS)
        return fail("tileset file " + quoted(source) + " is malformed XML: " + document.ErrorStr());
    const Element* root = document.RootElement();
    if (!root || std::strcmp(root->Name(), "tileset") != 0)
        return fail("tileset file " + quoted(source) + " is not a <tileset>");
    tileset->_sourceFile = tsxPath;
    return readTilesetBody(root, tileset, tsxPath, "tileset file " + quoted(source));
}

// Fills the tileset from its element, whichever file that came from. `filePath` is the base for
// the image path and `where` names the tileset in error messages. The tile size must already hold
// its default, because it is the starting value for the attributes read here.
bool TMXMapParser::readTilesetBody(const Element* element, TMXTilesetInfo* tileset,
                                   const std::string& filePath, const std::string& where) {
    tileset->_name = attributeText(element, "name");
    int tileWidth = static_cast<int>(tileset->_tileSize.width);
    int tileHeight = static_cast<int>(tileset->_tileSize.height);
    // A tile count of -1 stands for unknown, which keeps it apart from a stated count of 0.
    int spacing = 0, margin = 0, tileCount = -1;
    if (!intAttribute(element, "tilewidth", false, where, tileWidth) ||
        !intAttribute(element, "tileheight", false, where, tileHeight) ||
        !intAttribute(element, "spacing", false, where, spacing) ||
        !intAttribute(element, "margin", false, where, margin) ||
        !intAttribute(element, "tilecount", false, where, tileCount))
        return false;
    if (tileWidth <= 0 || tileHeight <= 0) return fail(where + " has a tile size that is not positive");
    if (tileWidth > kMaxTileSize || tileHeight > kMaxTileSize)
        return fail(where + " has a tile size that is implausibly large: " + std::to_string(tileWidth) +
                    " x " + std::to_string(tileHeight));
    tileset->_tileSize = Size(static_cast<float>(tileWidth), static_cast<float>(tileHeight));

    if (const Element* image = element->FirstChildElement("image")) {
        const char* source = image->Attribute("source");
        if (source) tileset->_imagePath = FileUtils::fullPathFromRelativeFile(source, filePath);
        int imageWidth = 0, imageHeight = 0;
        if (!intAttribute(image, "width", false, where + "'s image", imageWidth) ||
            !intAttribute(image, "height", false, where + "'s image", imageHeight))
            return false;
        // Older files give no tile count; the image's size in tiles is the same thing.
        if (tileCount < 0 && imageWidth > 0 && imageHeight > 0) {
            // A row of n tiles takes n * tileWidth + (n - 1) * spacing pixels between the margins,
            // so adding one spacing makes the width divide evenly. For an image 265 wide with
            // 32-pixel tiles, spacing 1 and margin 1: (265 - 2 + 1) / 33 = 8 columns. A leftover
            // strip narrower than a tile is dropped by the integer division.
            int columns = (imageWidth - 2 * margin + spacing) / (tileWidth + spacing);
            int rows = (imageHeight - 2 * margin + spacing) / (tileHeight + spacing);
            // Both factors are tested, since two negative ones would multiply to a positive count.
            tileCount = columns > 0 && rows > 0 ? columns * rows : 0;
        }
    }
    // Still negative when neither the attribute nor the image's size gave a count.
    tileset->_tileCount = tileCount;

    if (!readProperties(element, where, tileset->_properties)) return false;
    for (const Element* tile = element->FirstChildElement("tile"); tile;
         tile = tile->NextSiblingElement("tile")) {
        // This id counts from 0 within the tileset and is not a gid: with a firstgid of 101, the
        // tile with id 4 has gid 105 in the map.
        int id = -1;
        if (!intAttribute(tile, "id", true, "a tile of " + where, id)) return false;
        if (id < 0) return fail("a tile of " + where + " has a negative id");
        ValueMap properties;
        std::string tileWhere = "tile " + std::to_string(id) + " of " + where;
        if (!readProperties(tile, tileWhere, properties)) return false;
        // Tiles without properties get no entry. If an id occurs twice, the later non-empty
        // properties replace the earlier ones.
        if (!properties.empty()) tileset->_tileProperties[static_cast<uint32_t>(id)] = std::move(properties);
    }
    return true;
}

// Reads a layer's size, look and properties, then its cells, which come either as one <tile>
// element each or as encoded text. Both forms are given the same expected cell count, width times
// height, and both fill _tiles.
bool TMXMapParser::readLayer(const Element* element) {
    std::string name = attributeText(element, "name");
    std::string where = "layer " + quoted(name);
    // A layer that gives no size of its own takes the map's.
    int width = static_cast<int>(_map->_mapSize.width);
    int height = static_cast<int>(_map->_mapSize.height);
    if (!intAttribute(element, "width", false, where, width) ||
        !intAttribute(element, "height", false, where, height))
        return false;
    if (width <= 0 || height <= 0) return fail(where + " has a size that is not positive");
    if (static_cast<long>(width) * height > kMaxTilesPerLayer) return fail(where + " is implausibly large");
    // Computed after the checks above, so neither factor is negative when it is cast to an
    // unsigned type.
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);

    auto* layer = new TMXLayer();
    _map->_layers.pushBack(layer);
    layer->release();
    layer->_name = name;
    layer->_layerSize = Size(static_cast<float>(width), static_cast<float>(height));
    // Any value but 0 means visible, and so does a missing attribute.
    layer->_visible = attributeText(element, "visible") != "0";
    if (!floatAttribute(element, "opacity", where, layer->_opacity)) return false;
    if (!readProperties(element, where, layer->_properties)) return false;

    const Element* data = element->FirstChildElement("data");
    if (!data) return fail(where + " has no <data>");
    if (data->FirstChildElement("chunk")) return fail(where + " is stored in chunks (infinite map)");
    std::string encoding = attributeText(data, "encoding");
    std::string error;
    // No encoding means plain XML, with one <tile> element per cell.
    if (encoding.empty()) {
        layer->_tiles.reserve(count);
        for (const Element* tile = data->FirstChildElement("tile"); tile;
             tile = tile->NextSiblingElement("tile")) {
            // Tested before the push, so the vector never outgrows the space reserved for it,
            // however many elements the file holds.
            if (layer->_tiles.size() == count)
                return fail(where + " has more <tile> elements than its " + std::to_string(count) + " cells");
            uint32_t gid = 0;
            const char* text = tile->Attribute("gid");
            // A <tile> without a gid is an empty cell and keeps the 0 set above.
            if (text && !tmx::parseGid(text, gid))
                return fail(where + " has a <tile> gid that is not a tile id: " + quoted(text));
            // The flip bits stay in the stored value; getTileGIDAt() and checkGids() strip them
            // when they read it.
            layer->_tiles.push_back(gid);
        }
        // Too many was caught inside the loop, so a mismatch here means too few.
        if (layer->_tiles.size() != count)
            return fail(where + " has " + std::to_string(layer->_tiles.size()) +
                        " <tile> elements, it needs " + std::to_string(count));
    } else {
        // GetText() gives null for an element without text; the decoder is then passed an empty
        // string.
        const char* text = data->GetText();
        if (!tmx::decodeTileData(encoding, attributeText(data, "compression"), text ? text : "", count,
                                 layer->_tiles, error))
            return fail(where + ": " + error);
    }
    return true;
}

// Objects are stored in document order, each as a ValueMap. One bad object fails the whole map
// rather than being left out.
bool TMXMapParser::readObjectGroup(const Element* element) {
    auto* group = new TMXObjectGroup();
    _map->_objectGroups.pushBack(group);
    group->release();
    group->_name = attributeText(element, "name");
    group->_visible = attributeText(element, "visible") != "0";
    std::string where = "object layer " + quoted(group->_name);
    if (!readProperties(element, where, group->_properties)) return false;
    for (const Element* child = element->FirstChildElement("object"); child;
         child = child->NextSiblingElement("object")) {
        ValueMap object;
        if (!readObject(child, where, object)) return false;
        group->_objects.emplace_back(std::move(object));
    }
    return true;
}

// Fills `object` with the element's attributes first and its custom properties second. The keys
// name, type, x, y, width and height are set for each object, with 0 or an empty string standing
// in for a missing attribute. The keys id, class, rotation, gid and visible are set from
// attributes only when those are present, so a reader has to allow for their absence.
bool TMXMapParser::readObject(const Element* element, const std::string& groupWhere, ValueMap& object) {
    int id = 0;
    bool hasId = element->Attribute("id") != nullptr;
    // Uses the id's text rather than the parsed number, so that even a malformed id shows up in
    // the message about it.
    std::string where =
        "object " + (hasId ? attributeText(element, "id") + " " : std::string()) + "of " + groupWhere;
    if (!intAttribute(element, "id", false, where, id)) return false;
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    if (!floatAttribute(element, "x", where, x) || !floatAttribute(element, "y", where, y) ||
        !floatAttribute(element, "width", where, width) || !floatAttribute(element, "height", where, height))
        return false;

    if (hasId) object["id"] = Value(id);
    object["name"] = Value(attributeText(element, "name"));
    // Tiled 1.9 wrote the object's type as "class"; the game reads "type" either way.
    std::string className = attributeText(element, "class");
    const char* type = element->Attribute("type");
    // A type attribute wins over class whenever it is present, even if it is empty.
    object["type"] = Value(type ? std::string(type) : className);
    if (element->Attribute("class")) object["class"] = Value(className);
    object["x"] = Value(x);
    // Tiled counts y down from the top; the game counts up from the bottom. For a tile object the
    // stored y is its bottom edge, so this gives its lower-left corner.
    object["y"] = Value(_map->getMapSizeInPixels().height - y);
    // Width and height are stored as read and take no part in the y conversion above, which is a
    // plain flip: in a map 320 pixels high, a stored y of 64 becomes 256.
    object["width"] = Value(width);
    object["height"] = Value(height);
    if (element->Attribute("rotation")) {
        float rotation = 0.0f;
        if (!floatAttribute(element, "rotation", where, rotation)) return false;
        // Unlike y, the angle is stored as the file gives it, with no change of sign or unit.
        object["rotation"] = Value(rotation);
    }
    if (const char* gidText = element->Attribute("gid")) {
        uint32_t gid = 0;
        if (!tmx::parseGid(gidText, gid))
            return fail(where + " has a gid that is not a tile id: " + quoted(gidText));
        // The flip bits are lost here: someone reading the object sees which tile it shows but not
        // whether it is flipped.
        object["gid"] = Value(static_cast<int>(tmx::stripFlags(gid)));
    }
    if (element->Attribute("visible")) object["visible"] = Value(attributeText(element, "visible") != "0");

    // Properties go into a map of their own first, so that a clash with an attribute can be
    // detected before merging. The test covers just the keys set so far: a property called
    // rotation is ignored on an object that has a rotation attribute and stored on one that has
    // none.
    ValueMap properties;
    if (!readProperties(element, where, properties)) return false;
    for (auto& entry : properties) {
        // The object's own geometry stays trustworthy: a property never replaces it.
        if (hasKey(object, entry.first)) {
            log("TMXTiledMap: %s: %s has a property %s that would hide its own attribute; ignored",
                _path.c_str(), where.c_str(), quoted(entry.first).c_str());
            continue;
        }
        object.emplace(entry.first, std::move(entry.second));
    }
    return true;
}

// Reads the <properties> child of any owner: the map, a tileset, a tile, a layer, an object group,
// an object or a class-typed property. An owner without that child is normal and leaves
// `properties` as it was. A value that does not fit its declared type is an error, not a fallback
// to text.
bool TMXMapParser::readProperties(const Element* owner, const std::string& where, ValueMap& properties) {
    const Element* list = owner->FirstChildElement("properties");
    if (!list) return true;
    for (const Element* property = list->FirstChildElement("property"); property;
         property = property->NextSiblingElement("property")) {
        const char* name = property->Attribute("name");
        if (!name) return fail("a property of " + where + " has no name");
        std::string propertyWhere = "property " + quoted(name) + " of " + where;
        std::string type = attributeText(property, "type");
        // A multi-line value is written as the element's text instead of the value attribute.
        const char* valueAttribute = property->Attribute("value");
        // The value attribute is preferred whenever it is present, even if it is empty; with
        // neither source the text is empty. An empty text fails the int, float and bool types
        // below but is a valid string.
        const char* bodyText = property->GetText();
        std::string text = valueAttribute ? valueAttribute : (bodyText ? bodyText : "");

        Value value;
        if (type == "int") {
            long number = 0;
            if (!parseWholeInt(text.c_str(), number) || number < std::numeric_limits<int>::min() ||
                number > std::numeric_limits<int>::max())
                return fail(propertyWhere + " is typed int but holds " + quoted(text));
            value = Value(static_cast<int>(number));
        } else if (type == "float") {
            double number = 0.0;
            if (!parseWholeDouble(text.c_str(), number))
                return fail(propertyWhere + " is typed float but holds " + quoted(text));
            // Kept as a double, not narrowed to float as floatAttribute() does for geometry.
            value = Value(number);
        } else if (type == "bool") {
            if (text != "true" && text != "false" && text != "1" && text != "0")
                return fail(propertyWhere + " is typed bool but holds " + quoted(text));
            value = Value(text == "true" || text == "1");
        } else if (type == "class") {
            ValueMap members;
            // The members of a class value sit in a <properties> list nested in this property, so
            // the same function reads them, to any depth. `where` grows along the way, and an
            // error names the full chain from member to owner.
            if (!readProperties(property, propertyWhere, members)) return false;
            value = Value(members);
        } else {
            // string, color, file, object ids and untyped values: text, read with asInt/asFloat/asBool.
            value = Value(text);
        }
        // If a name occurs twice in one list, the last one wins.
        properties[name] = std::move(value);
    }
    return true;
}

// Checks each tile id in the layers and the object groups against the tilesets. It has to wait
// until all of the map has been read, and parse() skips it when readMap() has failed.
bool TMXMapParser::checkGids() {
    // A gid no tileset owns means the map and its tilesets disagree; the level would be wrong.
    auto owned = [this](uint32_t gid) { return gid == 0 || _map->getTilesetForGID(gid) != nullptr; };
    for (TMXLayer* layer : _map->_layers) {
        // readLayer() refuses a width that is not positive, so the division and remainder in the
        // message below cannot be by zero. They undo the row-by-row index: with a width of 10,
        // cell 23 is column 3, row 2.
        const size_t width = static_cast<size_t>(layer->_layerSize.width);
        for (size_t i = 0; i < layer->_tiles.size(); ++i) {
            uint32_t gid = tmx::stripFlags(layer->_tiles[i]);
            if (!owned(gid))
                return fail("layer " + quoted(layer->_name) + " uses tile id " + std::to_string(gid) +
                            " at column " + std::to_string(i % width) + ", row " + std::to_string(i / width) +
                            ", which no tileset owns");
        }
    }
    for (TMXObjectGroup* group : _map->_objectGroups) {
        for (const Value& object : group->_objects) {
            const ValueMap& map = object.asValueMap();
            // Objects without a gid, such as plain rectangles and points, show no tile and have
            // nothing to check.
            if (!hasKey(map, "gid")) continue;
            // readObject() stored the attribute's id as an int with its flip bits already removed,
            // so it is not stripped again here.
            uint32_t gid = static_cast<uint32_t>(valueForKey(map, "gid").asInt());
            if (!owned(gid))
                return fail("object " + quoted(valueForKey(map, "name").asString()) + " of object layer " +
                            quoted(group->_name) + " uses tile id " + std::to_string(gid) +
                            ", which no tileset owns");
        }
    }
    return true;
}

}  // namespace engine
