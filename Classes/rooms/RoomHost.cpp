/*
 * Climbs two parents with null checks; the cast yields null for other scenes.
 */
#include "rooms/RoomHost.h"

#include "engine/scene/Node.h"

RoomHost* RoomHost::findFor(const engine::Node* node) {
    const engine::Node* layer = node ? node->getParent() : nullptr;
    engine::Node* scene = layer ? layer->getParent() : nullptr;
    return dynamic_cast<RoomHost*>(scene);
}
