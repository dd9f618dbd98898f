#pragma once
// A small variant for property maps: tiled-map properties arrive as text and are read as numbers.

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;

class Value {
public:
    enum class Type { NONE, BOOLEAN, INTEGER, FLOAT, DOUBLE, STRING, VECTOR, MAP };

    static const Value Null;

    Value();
    explicit Value(bool v);
    explicit Value(int v);
    explicit Value(float v);
    explicit Value(double v);
    explicit Value(const char* v);
    explicit Value(const std::string& v);
    explicit Value(const ValueVector& v);
    explicit Value(const ValueMap& v);
    Value(const Value& other);
    Value(Value&& other) noexcept;
    ~Value();
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    Type getType() const { return _type; }
    bool isNull() const { return _type == Type::NONE; }

    // Conversions. From text: asBool is false for "false", "0" and "", true otherwise; asInt reads the
    // leading integer ("90.7" gives 90); asFloat and asDouble read like atof.
    bool asBool() const;
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    std::string asString() const;

    // Access to the containers; a value of another type gives an empty container.
    const ValueVector& asValueVector() const;
    ValueVector& asValueVector();
    const ValueMap& asValueMap() const;
    ValueMap& asValueMap();

private:
    void reset(Type type);
    void copyFrom(const Value& other);

    Type _type = Type::NONE;
    union {
        bool boolValue;
        int intValue;
        float floatValue;
        double doubleValue;
    } _field{};
    std::string _string;
    ValueVector* _vector = nullptr;
    ValueMap* _map = nullptr;
};

// Presence test on a map key.
inline bool hasKey(const ValueMap& map, const std::string& key) {
    return map.find(key) != map.end();
}
// Lookup that gives Value::Null for a missing key.
const Value& valueForKey(const ValueMap& map, const std::string& key);

}  // namespace engine
