/*
 * Implements a tagged value that holds nothing, a boolean, a number, text, a vector or a map.
 * _type says which member counts: scalars share the _field union, text sits in _string, and
 * containers are heap objects owned through _vector and _map. reset() frees the old content and
 * copyFrom() makes a deep copy; copy assignment runs one after the other, while moves take over
 * the pointers. The conversions work on reading and fall back to false, 0, empty text or an empty
 * container where the type does not fit.
 */
#include "engine/base/Value.h"

#include <climits>
#include <cstdlib>
#include <sstream>

namespace engine {

const Value Value::Null;

namespace {
// Shared results for the const accessors, which return references and so need an object that
// outlives the call.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

std::string formatNumber(double v) {
    std::ostringstream out;
    // Seven significant digits hide float noise, so 0.1f prints as "0.1", but 12345678.0 prints as
    // "1.234568e+07".
    out.precision(7);
    out << v;
    return out.str();
}
}  // namespace

Value::Value() = default;
Value::Value(bool v) : _type(Type::BOOLEAN) {
    _field.boolValue = v;
}
Value::Value(int v) : _type(Type::INTEGER) {
    _field.intValue = v;
}
Value::Value(float v) : _type(Type::FLOAT) {
    _field.floatValue = v;
}
Value::Value(double v) : _type(Type::DOUBLE) {
    _field.doubleValue = v;
}
Value::Value(const char* v) : _type(Type::STRING), _string(v ? v : "") {}
Value::Value(const std::string& v) : _type(Type::STRING), _string(v) {}
Value::Value(const ValueVector& v) : _type(Type::VECTOR), _vector(new ValueVector(v)) {}
Value::Value(const ValueMap& v) : _type(Type::MAP), _map(new ValueMap(v)) {}
Value::Value(const Value& other) {
    copyFrom(other);
}
Value::Value(Value&& other) noexcept
    : _type(other._type),
      _field(other._field),
      _string(std::move(other._string)),
      _vector(other._vector),
      _map(other._map) {
    // The source must let go of the pointers, or both destructors would delete the same
    // containers.
    other._type = Type::NONE;
    other._vector = nullptr;
    other._map = nullptr;
}
Value::~Value() {
    reset(Type::NONE);
}

Value& Value::operator=(const Value& other) {
    if (this != &other) {
        reset(Type::NONE);
        copyFrom(other);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        reset(Type::NONE);
        _type = other._type;
        _field = other._field;
        _string = std::move(other._string);
        _vector = other._vector;
        _map = other._map;
        other._type = Type::NONE;
        other._vector = nullptr;
        other._map = nullptr;
    }
    return *this;
}

bool Value::operator==(const Value& other) const {
    // No conversion takes place: Value(1) and Value(1.0f) differ although asInt() gives 1 for
    // both.
    if (_type != other._type) return false;
    switch (_type) {
        case Type::NONE:
            return true;
        case Type::BOOLEAN:
            return _field.boolValue == other._field.boolValue;
        case Type::INTEGER:
            return _field.intValue == other._field.intValue;
        case Type::FLOAT:
            return _field.floatValue == other._field.floatValue;
        case Type::DOUBLE:
            return _field.doubleValue == other._field.doubleValue;
        case Type::STRING:
            return _string == other._string;
        case Type::VECTOR:
            return *_vector == *other._vector;
        case Type::MAP:
            return *_map == *other._map;
    }
    return false;
}

// Sets the tag without allocating, so a caller passing VECTOR or MAP must create the container
// right after; operator== dereferences it unchecked.
void Value::reset(Type type) {
    delete _vector;
    delete _map;
    _vector = nullptr;
    _map = nullptr;
    _string.clear();
    _field = {};
    _type = type;
}

// Overwrites the pointers without freeing them, so this value must hold no container yet: it is
// either under construction or just reset.
void Value::copyFrom(const Value& other) {
    _type = other._type;
    _field = other._field;
    _string = other._string;
    if (other._vector) _vector = new ValueVector(*other._vector);
    if (other._map) _map = new ValueMap(*other._map);
}

bool Value::asBool() const {
    switch (_type) {
        case Type::BOOLEAN:
            return _field.boolValue;
        case Type::INTEGER:
            return _field.intValue != 0;
        case Type::FLOAT:
            return _field.floatValue != 0.0f;
        case Type::DOUBLE:
            return _field.doubleValue != 0.0;
        case Type::STRING:
            return !(_string.empty() || _string == "0" || _string == "false");
        default:
            return false;
    }
}

namespace {
// The whole part of a number; a value no int can hold (or no number at all) gives 0, as a text
// without a leading number does.
int toInt(double v) {
    // The open bounds keep fractions that truncate into range, such as -2147483648.9, and the
    // negated test also turns NaN away. Casting a number that int cannot represent would be
    // undefined behaviour.
    if (!(v > -2147483649.0 && v < 2147483648.0)) return 0;
    return static_cast<int>(v);
}
}  // namespace

int Value::asInt() const {
    switch (_type) {
        case Type::BOOLEAN:
            return _field.boolValue ? 1 : 0;
        case Type::INTEGER:
            return _field.intValue;
        case Type::FLOAT:
            return toInt(_field.floatValue);
        case Type::DOUBLE:
            return toInt(_field.doubleValue);
        case Type::STRING: {
            long v = std::strtol(_string.c_str(), nullptr, 10);
            // Where long has 64 bits, "3000000000" parses but does not fit an int, so it gives 0
            // instead of a wrapped number.
            return v < INT_MIN || v > INT_MAX ? 0 : static_cast<int>(v);
        }
        default:
            return 0;
    }
}

float Value::asFloat() const {
    return static_cast<float>(asDouble());
}

double Value::asDouble() const {
    switch (_type) {
        case Type::BOOLEAN:
            return _field.boolValue ? 1.0 : 0.0;
        case Type::INTEGER:
            return _field.intValue;
        case Type::FLOAT:
            return _field.floatValue;
        case Type::DOUBLE:
            return _field.doubleValue;
        case Type::STRING:
            return std::atof(_string.c_str());
        default:
            return 0.0;
    }
}

std::string Value::asString() const {
    switch (_type) {
        case Type::BOOLEAN:
            return _field.boolValue ? "true" : "false";
        case Type::INTEGER:
            return std::to_string(_field.intValue);
        case Type::FLOAT:
            return formatNumber(_field.floatValue);
        case Type::DOUBLE:
            return formatNumber(_field.doubleValue);
        case Type::STRING:
            return _string;
        default:
            return "";
    }
}

const ValueVector& Value::asValueVector() const {
    return _vector ? *_vector : kEmptyVector;
}
ValueVector& Value::asValueVector() {
    // Unlike the const overload, this one changes the value: calling it on text discards the text
    // and leaves an empty vector for the caller to fill in place.
    if (_type != Type::VECTOR) {
        reset(Type::VECTOR);
        _vector = new ValueVector();
    }
    return *_vector;
}
const ValueMap& Value::asValueMap() const {
    return _map ? *_map : kEmptyMap;
}
ValueMap& Value::asValueMap() {
    if (_type != Type::MAP) {
        reset(Type::MAP);
        _map = new ValueMap();
    }
    return *_map;
}

const Value& valueForKey(const ValueMap& map, const std::string& key) {
    auto it = map.find(key);
    // A found entry is returned by reference into the map, so it is valid only while that entry
    // exists.
    return it == map.end() ? Value::Null : it->second;
}

}  // namespace engine
