#pragma once
// A translucent black rectangle of any size: the curtain behind dialogs and the push strip. It is the
// one-pixel black picture stretched as a nine-slice sprite, anchored at its lower-left corner so that
// a grey sprite put at the origin covers the area it was sized for.

#include "engine/render/NineSliceSprite.h"

class GraySprite : public engine::NineSliceSprite {
public:
    static constexpr const char* PICTURE = "1px_black.png";

    // `opacity` from 0 (clear) to 255 (black). Null (with a log line) when the picture cannot be loaded.
    static GraySprite* create(float width, float height, uint8_t opacity);

protected:
    GraySprite() = default;
    bool initWithSize(float width, float height, uint8_t opacity);
};
