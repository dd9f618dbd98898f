#include "skeleton/SkeletonJson.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>

#include "engine/base/Log.h"
#include "skeleton/Atlas.h"
#include "skeleton/SkeletonData.h"

namespace skeleton {

namespace {

// Calls f(name, value) for each member of an object; nothing for any other value.
template <typename F>
void forEachMember(const Json::Value& object, F f) {
    if (!object.isObject()) return;
    for (auto it = object.begin(); it != object.end(); ++it)
        f(it.name(), *it);
}

// Reads one file; remembers what it has already complained about so a broken file logs each kind
// of problem once, not once per key.
class Reader {
public:
    // The atlas is only borrowed here; read() takes the reference that the finished data keeps.
    Reader(const std::string& fileName, float scale, Atlas* atlas)
        : _file(fileName), _scale(scale), _atlas(atlas) {}

    SkeletonData* read(const Json::Value& root);

private:
    // Looks a key up without ever creating it. An absent key, or a parent that is not an object,
    // gives a shared static null, so the returned reference stays valid and calls can be nested:
    // asking a missing "skins" for "default" simply gives null again.
    static const Json::Value& member(const Json::Value& object, const char* key) {
        static const Json::Value null;
        if (!object.isObject() || !object.isMember(key)) return null;
        return object[key];
    }
    // An absent key and an explicit null both take the fallback silently; a value of the wrong
    // type takes it with a warning. A number that is not finite as a float is replaced too, so no
    // infinity or NaN reaches the bone and corner arithmetic.
    float number(const Json::Value& object, const char* key, float fallback) {
        const Json::Value& v = member(object, key);
        if (v.isNull()) return fallback;
        if (!v.isNumeric()) {
            warnOnce(std::string("\"") + key + "\" is not a number");
            return fallback;
        }
        const float f = v.asFloat();
        return std::isfinite(f) ? f : fallback;
    }
    std::string text(const Json::Value& object, const char* key, const std::string& fallback) {
        const Json::Value& v = member(object, key);
        if (v.isNull()) return fallback;
        if (!v.isString()) {
            warnOnce(std::string("\"") + key + "\" is not text");
            return fallback;
        }
        return v.asString();
    }
    // Logs and returns false, so that a reader of a required part can report and give up in one
    // statement.
    bool fail(const std::string& why) {
        engine::log("skeleton: \"%s\": %s", _file.c_str(), why.c_str());
        return false;
    }
    // The whole message is the key, so the same problem on two differently named items is still
    // logged for each of them.
    void warnOnce(const std::string& what) {
        if (_warned.insert(what).second) engine::log("skeleton: \"%s\": %s", _file.c_str(), what.c_str());
    }

    engine::Color4F color(const Json::Value& object, const char* key);
    Curve curve(const Json::Value& key);
    bool readBones(const Json::Value& root, SkeletonData& data);
    bool readSlots(const Json::Value& root, SkeletonData& data);
    void readSkins(const Json::Value& root, SkeletonData& data);
    void readSkin(const Json::Value& slotsMap, SkeletonData& data);
    void readAttachment(const Json::Value& map, int slot, const std::string& name, SkeletonData& data);
    void readEvents(const Json::Value& root, SkeletonData& data);
    void readAnimation(const std::string& name, const Json::Value& map, SkeletonData& data);
    template <typename Key>
    void sortKeys(std::vector<Key>& keys, const std::string& what);

    std::string _file;
    float _scale;
    Atlas* _atlas;
    std::set<std::string> _warned;
};

// Six digits are RGB with full alpha, eight are RGBA; absent or malformed text gives white, which
// leaves the picture untinted. For example "ff800080" gives 1, 0.502, 0, 0.502, since 0x80 is 128
// and 128 / 255 is about 0.502.
engine::Color4F Reader::color(const Json::Value& object, const char* key) {
    const std::string hex = text(object, key, "");
    if (hex.empty()) return engine::Color4F::WHITE;
    // The digits are checked before strtoul sees them, because it would quietly stop at a bad
    // character and return a partial value.
    if ((hex.size() != 8 && hex.size() != 6) ||
        hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        warnOnce("colour \"" + hex + "\" is not RRGGBBAA");
        return engine::Color4F::WHITE;
    }
    auto channel = [&](size_t i) {
        return float(std::strtoul(hex.substr(i * 2, 2).c_str(), nullptr, 16)) / 255.0f;
    };
    return engine::Color4F(channel(0), channel(1), channel(2), hex.size() == 8 ? channel(3) : 1.0f);
}

// Reads how a key eases towards the next one: a word, a list of four control values, or a number
// with companions beside it. Anything unreadable becomes linear, so a bad curve costs the easing
// but not the key.
Curve Reader::curve(const Json::Value& key) {
    const Json::Value& c = member(key, "curve");
    if (c.isNull()) return Curve::linear();
    if (c.isString()) {
        if (c.asString() == "stepped") return Curve::stepped();
        if (c.asString() == "linear") return Curve::linear();
        warnOnce("unknown curve \"" + c.asString() + "\" read as linear");
        return Curve::linear();
    }
    if (c.isArray()) {
        if (c.size() == 4 && c[0].isNumeric() && c[1].isNumeric() && c[2].isNumeric() && c[3].isNumeric())
            return Curve::bezier(c[0].asFloat(), c[1].asFloat(), c[2].asFloat(), c[3].asFloat());
        warnOnce("a Bezier curve needs four numbers; read as linear");
        return Curve::linear();
    }
    if (c.isNumeric()) {
        // The later export form: the first control x here, the rest in c2, c3, c4.
        return Curve::bezier(c.asFloat(), number(key, "c2", 0.0f), number(key, "c3", 1.0f),
                             number(key, "c4", 1.0f));
    }
    warnOnce("unreadable curve read as linear");
    return Curve::linear();
}

// Fills the bones in file order. A parent is searched for only among the bones already stored, so
// every parent index is smaller than its child's, and one pass from the front can place a parent
// before its children. This also rules out cycles and a bone that is its own parent.
bool Reader::readBones(const Json::Value& root, SkeletonData& data) {
    const Json::Value& bones = member(root, "bones");
    if (!bones.isArray() || bones.empty()) return fail("no \"bones\" list");
    for (Json::ArrayIndex i = 0; i < bones.size(); ++i) {
        const Json::Value& b = bones[i];
        BoneData bone;
        bone.name = text(b, "name", "");
        if (bone.name.empty()) return fail("bone " + std::to_string(i) + " has no name");
        // Later lookups go by name, so a duplicate would leave one of the two bones unreachable.
        if (data.findBone(bone.name) >= 0) return fail("bone \"" + bone.name + "\" is defined twice");
        const std::string parent = text(b, "parent", "");
        // A bone without a parent keeps the default index of -1 and becomes a root; several roots
        // are accepted.
        if (!parent.empty()) {
            bone.parent = data.findBone(parent);
            if (bone.parent < 0)
                return fail("bone \"" + bone.name + "\": parent \"" + parent + "\" is not defined before it");
        }
        bone.length = number(b, "length", 0.0f) * _scale;
        bone.x = number(b, "x", 0.0f) * _scale;
        bone.y = number(b, "y", 0.0f) * _scale;
        bone.rotation = number(b, "rotation", 0.0f);
        bone.scaleX = number(b, "scaleX", 1.0f);
        bone.scaleY = number(b, "scaleY", 1.0f);
        data.bones.push_back(bone);
    }
    return true;
}

// A file without slots is accepted and simply has nothing to attach pictures to. Each slot must
// name a bone that exists, so readBones has to run first; a missing "bone" is looked up as an
// empty name, which no bone can have, and fails as well.
bool Reader::readSlots(const Json::Value& root, SkeletonData& data) {
    const Json::Value& slots = member(root, "slots");
    if (slots.isNull()) return true;
    if (!slots.isArray()) return fail("\"slots\" is not a list");
    for (Json::ArrayIndex i = 0; i < slots.size(); ++i) {
        const Json::Value& s = slots[i];
        SlotData slot;
        slot.name = text(s, "name", "");
        if (slot.name.empty()) return fail("slot " + std::to_string(i) + " has no name");
        if (data.findSlot(slot.name) >= 0) return fail("slot \"" + slot.name + "\" is defined twice");
        const std::string bone = text(s, "bone", "");
        slot.bone = data.findBone(bone);
        if (slot.bone < 0) return fail("slot \"" + slot.name + "\": bone \"" + bone + "\" is not defined");
        slot.color = color(s, "color");
        slot.attachment = text(s, "attachment", "");
        data.slots.push_back(slot);
    }
    return true;
}

// Works out an attachment's four corners in bone space and its texture coordinates once, at load.
// The rectangle is centred on the origin, scaled, trimmed to the part the atlas kept, rotated, and
// last moved to x, y. Changing that order would change the picture: rotation after the move, for
// instance, would swing it around the bone instead of its own centre.
void Reader::readAttachment(const Json::Value& map, int slot, const std::string& name, SkeletonData& data) {
    const std::string type = text(map, "type", "region");
    if (type != "region") {
        warnOnce("attachments of type \"" + type + "\" are not drawn");
        return;
    }
    RegionAttachment a;
    a.name = name;
    // The path falls back to "name" and then to the key in the skin: an entry "head" with neither
    // field looks for the region "head".
    a.path = text(map, "path", text(map, "name", name));
    a.x = number(map, "x", 0.0f) * _scale;
    a.y = number(map, "y", 0.0f) * _scale;
    a.rotation = number(map, "rotation", 0.0f);
    a.scaleX = number(map, "scaleX", 1.0f);
    a.scaleY = number(map, "scaleY", 1.0f);
    a.width = number(map, "width", 32.0f) * _scale;
    a.height = number(map, "height", 32.0f) * _scale;
    a.color = color(map, "color");
    a.region = _atlas ? _atlas->findRegion(a.path) : nullptr;
    if (_atlas && !a.region) warnOnce("region \"" + a.path + "\" is not in the atlas; it is not drawn");

    // The packed part of the picture, placed where it sat before the atlas stripped its margins.
    float left = -a.width * 0.5f * a.scaleX, bottom = -a.height * 0.5f * a.scaleY;
    // Without a region the full rectangle stands, the page stays -1 and the texture coordinates
    // stay zero.
    float right = -left, top = -bottom;
    // The atlas may have cut empty margins off, so sx and sy convert picture pixels to bone units
    // and the rectangle shrinks to the packed part. With a width of 50 for an original 100 pixels
    // and scaleX 1, sx is 0.5; an offset of 10 and a packed width of 80 move left from -25 to -20
    // and put right at 20.
    if (a.region) {
        const AtlasRegion& r = *a.region;
        const float sx = a.width / float(r.originalWidth) * a.scaleX;
        const float sy = a.height / float(r.originalHeight) * a.scaleY;
        left += float(r.offsetX) * sx;
        bottom += float(r.offsetY) * sy;
        right = left + float(r.width) * sx;
        top = bottom + float(r.height) * sy;
        a.page = r.page;
        if (r.rotate) {
            // Stored turned clockwise: the picture's bottom edge runs down the page's left column.
            const float rot[8] = {r.u, r.v, r.u, r.v2, r.u2, r.v2, r.u2, r.v};
            std::copy(rot, rot + 8, a.uvs);
        } else {
            // The corners start at the bottom left, while v2 belongs to the bottom edge, so the
            // first pair is u, v2. Both tables must keep the order used for the local corners
            // below.
            const float flat[8] = {r.u, r.v2, r.u2, r.v2, r.u2, r.v, r.u, r.v};
            std::copy(flat, flat + 8, a.uvs);
        }
    }
    // Each corner is turned counter-clockwise and then moved. At 90 degrees the cosine is 0 and
    // the sine 1, so a corner at -20, -25 lands at x + 25, y - 20.
    const float local[8] = {left, bottom, right, bottom, right, top, left, top};
    const float rad = a.rotation * 0.01745329252f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    for (int i = 0; i < 4; ++i) {
        const float x = local[i * 2], y = local[i * 2 + 1];
        a.corners[i * 2] = a.x + x * cs - y * sn;
        a.corners[i * 2 + 1] = a.y + x * sn + y * cs;
    }
    // Stored even when the region is missing, so a lookup can tell a known attachment that is not
    // drawn from an unknown name. The key is the name used in the skin, not the path; a later
    // entry with the same slot and name replaces the earlier one.
    data.attachments[{slot, name}] = a;
}

// Walks slot names, then the attachments under each. An unknown slot loses only its own
// attachments, and entries that are not objects are passed over.
void Reader::readSkin(const Json::Value& slotsMap, SkeletonData& data) {
    if (!slotsMap.isObject()) return;
    for (auto it = slotsMap.begin(); it != slotsMap.end(); ++it) {
        const int slot = data.findSlot(it.name());
        if (slot < 0) {
            warnOnce("skin names an unknown slot \"" + it.name() + "\"");
            continue;
        }
        if (!it->isObject()) continue;
        for (auto at = it->begin(); at != it->end(); ++at)
            if (at->isObject()) readAttachment(*at, slot, at.name(), data);
    }
}

// Accepts both layouts: an object with skins keyed by name, and a list of skins that carry their
// name and keep the slots under "attachments". Only the skin called "default" is read; the others
// are passed over without a warning.
void Reader::readSkins(const Json::Value& root, SkeletonData& data) {
    const Json::Value& skins = member(root, "skins");
    if (skins.isObject()) {
        readSkin(member(skins, "default"), data);
    } else if (skins.isArray()) {
        for (Json::ArrayIndex i = 0; i < skins.size(); ++i)
            if (text(skins[i], "name", "") == "default") readSkin(member(skins[i], "attachments"), data);
    }
}

// Declares the events with their default values. This must run before the animations, whose event
// keys refer to this list and borrow from it.
void Reader::readEvents(const Json::Value& root, SkeletonData& data) {
    const Json::Value& events = member(root, "events");
    if (!events.isObject()) return;
    for (auto it = events.begin(); it != events.end(); ++it) {
        EventData e;
        e.name = it.name();
        e.intValue = int(number(*it, "int", 0.0f));
        e.floatValue = number(*it, "float", 0.0f);
        e.stringValue = text(*it, "string", "");
        data.events.push_back(e);
    }
}

// Puts keys in ascending time order, so that playback can search them by time. The stable sort
// keeps keys of equal time in file order: times 0, 0.5, 0.2, 0.2 become 0, 0.2, 0.2, 0.5 with the
// two at 0.2 unswapped. A list already in order is left alone and gives no warning.
template <typename Key>
void Reader::sortKeys(std::vector<Key>& keys, const std::string& what) {
    auto earlier = [](const Key& a, const Key& b) { return a.time < b.time; };
    if (!std::is_sorted(keys.begin(), keys.end(), earlier)) {
        warnOnce(what + ": keys out of time order were sorted");
        std::stable_sort(keys.begin(), keys.end(), earlier);
    }
}

// Builds one animation from its bone, slot and event timelines, turning names into indices so that
// nothing needs looking up by name later. Names that are not found drop their timelines with a
// warning, while the rest of the animation is kept.
void Reader::readAnimation(const std::string& name, const Json::Value& map, SkeletonData& data) {
    Animation anim;
    anim.name = name;
    float duration = 0.0f;
    // Every key that is kept takes its time from here, which also raises the duration to the
    // latest one. Negative times become 0. A last rotation at 1.0 and an event at 1.5 give a
    // duration of 1.5.
    auto keyTime = [&](const Json::Value& key) {
        const float t = std::max(0.0f, number(key, "time", 0.0f));
        duration = std::max(duration, t);
        return t;
    };
    // Gives the callers something they can always loop over. The empty list is static because a
    // reference to it is returned.
    auto list = [&](const Json::Value& v, const std::string& what) -> const Json::Value& {
        static const Json::Value empty(Json::arrayValue);
        if (v.isArray()) return v;
        if (!v.isNull()) warnOnce(what + " is not a list of keys");
        return empty;
    };

    forEachMember(member(map, "bones"), [&](const std::string& boneName, const Json::Value& timelines) {
        BoneTimelines tl;
        tl.bone = data.findBone(boneName);
        if (tl.bone < 0) {
            warnOnce("animation \"" + name + "\" keys an unknown bone \"" + boneName + "\"");
            return;
        }
        const std::string where = "animation \"" + name + "\" bone \"" + boneName + "\"";
        forEachMember(timelines, [&](const std::string& k, const Json::Value& kindKeys) {
            const Json::Value& keys = list(kindKeys, where + " " + k);
            for (Json::ArrayIndex i = 0; i < keys.size(); ++i) {
                const Json::Value& key = keys[i];
                // Rotation is accepted under "angle" or "value". Missing translations default to 0
                // and missing scales to 1, the values that change nothing.
                if (k == "rotate") {
                    tl.rotate.push_back(
                        {keyTime(key), number(key, "angle", number(key, "value", 0.0f)), curve(key)});
                } else if (k == "translate") {
                    tl.translate.push_back({keyTime(key), number(key, "x", 0.0f) * _scale,
                                            number(key, "y", 0.0f) * _scale, curve(key)});
                } else if (k == "scale") {
                    tl.scale.push_back(
                        {keyTime(key), number(key, "x", 1.0f), number(key, "y", 1.0f), curve(key)});
                } else {
                    // Leaving before keyTime is called means an ignored timeline cannot lengthen
                    // the animation.
                    warnOnce("bone timelines of kind \"" + k + "\" are ignored");
                    break;
                }
            }
        });
        sortKeys(tl.rotate, where);
        sortKeys(tl.translate, where);
        sortKeys(tl.scale, where);
        anim.bones.push_back(tl);
    });

    forEachMember(member(map, "slots"), [&](const std::string& slotName, const Json::Value& timelines) {
        SlotTimelines tl;
        tl.slot = data.findSlot(slotName);
        if (tl.slot < 0) {
            warnOnce("animation \"" + name + "\" keys an unknown slot \"" + slotName + "\"");
            return;
        }
        const std::string where = "animation \"" + name + "\" slot \"" + slotName + "\"";
        forEachMember(timelines, [&](const std::string& k, const Json::Value& kindKeys) {
            const Json::Value& keys = list(kindKeys, where + " " + k);
            for (Json::ArrayIndex i = 0; i < keys.size(); ++i) {
                const Json::Value& key = keys[i];
                if (k == "attachment") {
                    // A null or missing name is stored as empty text, the same form a slot uses
                    // for having no attachment.
                    tl.attachment.push_back({keyTime(key), text(key, "name", "")});
                } else if (k == "color") {
                    tl.color.push_back({keyTime(key), color(key, "color"), curve(key)});
                } else {
                    warnOnce("slot timelines of kind \"" + k + "\" are ignored");
                    break;
                }
            }
        });
        sortKeys(tl.attachment, where);
        sortKeys(tl.color, where);
        anim.slots.push_back(tl);
    });

    const Json::Value& events = list(member(map, "events"), "animation \"" + name + "\" events");
    for (Json::ArrayIndex i = 0; i < events.size(); ++i) {
        const Json::Value& key = events[i];
        const std::string eventName = text(key, "name", "");
        const EventData* e = data.findEvent(eventName);
        // Skipped before its time is read, so an undeclared event does not stretch the duration
        // either.
        if (!e) {
            warnOnce("animation \"" + name + "\" fires an undeclared event \"" + eventName + "\"");
            continue;
        }
        EventKey ek;
        ek.time = keyTime(key);
        // The pointer leads into the events vector, so the difference is the event's index; the
        // index stays meaningful however the data is held.
        ek.event = int(e - data.events.data());
        // A key overrides only the values it names. With a declared int of 3, a key that gives
        // just a "string" still fires with 3.
        ek.intValue = int(number(key, "int", float(e->intValue)));
        ek.floatValue = number(key, "float", e->floatValue);
        ek.stringValue = text(key, "string", e->stringValue);
        anim.events.push_back(ek);
    }
    sortKeys(anim.events, "animation \"" + name + "\" events");

    forEachMember(map, [&](const std::string& kind, const Json::Value&) {
        if (kind != "bones" && kind != "slots" && kind != "events")
            warnOnce("animation timelines of kind \"" + kind + "\" are ignored");
    });

    anim.duration = duration;
    data.animations.push_back(std::move(anim));
}

// Fills a new data object in dependency order. The atlas reference is taken before anything can
// fail, so an abandoned object and a finished one own it alike.
SkeletonData* Reader::read(const Json::Value& root) {
    if (!root.isObject()) {
        fail("not a JSON object");
        return nullptr;
    }
    SkeletonData* data = SkeletonData::create();
    data->name = _file;
    data->scale = _scale;
    if (_atlas) {
        data->atlas = _atlas;
        _atlas->retain();
    }
    // Without valid bones and slots the indices used below would have nothing to refer to, so
    // reading stops here.
    if (!readBones(root, *data) || !readSlots(root, *data)) return nullptr;
    readSkins(root, *data);
    readEvents(root, *data);
    const Json::Value& animations = member(root, "animations");
    if (animations.isObject()) {
        for (auto it = animations.begin(); it != animations.end(); ++it)
            readAnimation(it.name(), *it, *data);
    } else if (!animations.isNull()) {
        warnOnce("\"animations\" is not an object");
    }
    return data;
}

}  // namespace

SkeletonData* SkeletonJson::readSkeletonData(const std::string& json, Atlas* atlas, float scale,
                                             const std::string& fileName) {
    Json::Value root;
    std::string errors;
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    bool ok = false;
    try {
        ok = reader->parse(json.data(), json.data() + json.size(), &root, &errors);
    } catch (const std::exception& e) {
        errors = e.what();  // jsoncpp throws on absurd nesting
    }
    if (!ok) {
        engine::logWarning("skeleton: \"%s\" is not valid JSON: %s", fileName.c_str(), errors.c_str());
        return nullptr;
    }
    if (!(scale > 0.0f) || !std::isfinite(scale)) {
        engine::logWarning("skeleton: \"%s\": scale %g is not a positive number", fileName.c_str(),
                           double(scale));
        return nullptr;
    }
    return Reader(fileName, scale, atlas).read(root);
}

}  // namespace skeleton
