/*
 * Resolves a character's host by a checked cast of its grandparent, null when absent.
 */
#include "characters/CharacterHost.h"

#include "engine/scene/Node.h"

CharacterHost* CharacterHost::of(const engine::Node* character) {
    if (!character || !character->getParent()) return nullptr;
    return dynamic_cast<CharacterHost*>(character->getParent()->getParent());
}
