#pragma once
// The strip that shows the body of a push message that arrived while the game runs: it slides down
// from above the top edge (below the banner advertisement, if any), stays 4 s, slides back up and
// removes itself. The base layer adds it at z-order 100 (GameBaseLayer::onReceivedPushNotification).

#include "engine/scene/Scene.h"

namespace engine {
class Label;
}

class PushInfo;

class PushMessageLayer : public engine::Layer {
public:
    static constexpr float STRIP_HEIGHT = 50.0f;
    static constexpr float SLIDE_SECONDS = 0.3f;
    static constexpr float SHOW_SECONDS = 4.0f;

    // Null when the layer cannot be built.
    static PushMessageLayer* create(const PushInfo& pushInfo);

    engine::Label* getBodyLabel() const { return _bodyLabel; }

protected:
    PushMessageLayer() = default;
    bool initWithPushInfo(const PushInfo& pushInfo);

private:
    engine::Label* _bodyLabel = nullptr;
};
