/*
 * Builds the root node, the win-size layers and the colour-filled quad of a scene graph. Each
 * create() deletes the object and returns null when its init fails; otherwise the object is
 * autoreleased, so a caller that keeps it must retain it or hand it to an owner. The Director's
 * win size is read at creation, and nothing here follows a later change of it.
 */
#include "engine/scene/Scene.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

Scene* Scene::create() {
    auto* scene = new Scene();
    if (scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

std::string Scene::getDescription() const {
    // A scene made by a layer's createScene is named after that layer.
    if (!_children.empty() && _children.size() <= 4) {
        // The first child that is a Layer decides; without one, the node's own description is
        // used.
        for (Node* child : _children) {
            if (dynamic_cast<Layer*>(child)) return child->getDescription();
        }
    }
    return Node::getDescription();
}

Layer* Layer::create() {
    auto* layer = new Layer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size size = Director::getInstance()->getWinSize();
    return create(color, size.width, size.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    // Must follow Layer::init(), which has just set the win size.
    setContentSize(Size(width, height));
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& transform, uint32_t) {
    Color4B c(_displayedColor, _displayedOpacity);
    float w = _contentSize.width, h = _contentSize.height;
    Vec2 p[4] = {transform.apply({0, 0}), transform.apply({w, 0}), transform.apply({w, h}),
                 transform.apply({0, h})};
    // Two triangles sharing the diagonal p[0] to p[2]. There is no texture, so the texture
    // coordinates stay at their defaults. The points are already transformed here, on the CPU.
    V2F_C4B_T2F v[6] = {{p[0], c, {}}, {p[1], c, {}}, {p[2], c, {}},
                        {p[0], c, {}}, {p[2], c, {}}, {p[3], c, {}}};
    renderer->addTriangles(v, 6, nullptr, BlendFunc::ALPHA_NON_PREMULTIPLIED, _globalZOrder);
}

}  // namespace engine
