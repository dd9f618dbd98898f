/*
 * Defines three small colour value types and the conversions between them, with byte channels from
 * 0 to 255 matching float channels from 0 to 1. A default-constructed colour is white, and opaque
 * where it has alpha.
 */
#pragma once
// Colour types: byte tints (Color3B), byte colours with alpha (Color4B), float fills (Color4F).

#include <cstdint>

namespace engine {

// Color4B names this type in a constructor before its definition further down.
struct Color4F;

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t pr, uint8_t pg, uint8_t pb) : r(pr), g(pg), b(pb) {}
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }

    // These can only be declared here, because the class is still incomplete inside its own body;
    // the values are defined outside it.
    static const Color3B WHITE;
    static const Color3B BLACK;
    static const Color3B GRAY;  // the engine's grey, 166: pressed buttons
    static const Color3B ORANGE;
    static const Color3B GREEN;
    static const Color3B RED;
    static const Color3B BLUE;
    static const Color3B YELLOW;
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t pr, uint8_t pg, uint8_t pb, uint8_t pa) : r(pr), g(pg), b(pb), a(pa) {}
    Color4B(const Color3B& c, uint8_t pa) : r(c.r), g(c.g), b(c.b), a(pa) {}
    // Explicit, so float fills do not turn into bytes without a visible conversion.
    explicit Color4B(const Color4F& c);
    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4B& o) const { return !(*this == o); }

    static const Color4B WHITE;
    static const Color4B BLACK;
    static const Color4B GRAY;
    static const Color4B ORANGE;
    static const Color4B GREEN;
    static const Color4B RED;
};

struct Color4F {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    constexpr Color4F() = default;
    constexpr Color4F(float pr, float pg, float pb, float pa) : r(pr), g(pg), b(pb), a(pa) {}
    // The float divisor matters: 166 becomes about 0.651, while an integer division would give 0
    // for every value below 255.
    explicit Color4F(const Color4B& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
    Color4F(const Color3B& c, float pa) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(pa) {}
    // Compares exactly, so two colours that differ only by rounding count as different.
    bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4F& o) const { return !(*this == o); }

    static const Color4F WHITE;
    static const Color4F BLACK;
    static const Color4F GRAY;
    static const Color4F ORANGE;
    static const Color4F GREEN;
    static const Color4F RED;
};

}  // namespace engine
