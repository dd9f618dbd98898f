#include "engine/render/Animation.h"

#include "engine/base/Log.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

AnimationFrame* AnimationFrame::create(SpriteFrame* frame, float delayUnits) {
    if (!frame) return nullptr;
    auto* page = new AnimationFrame();
    frame->retain();
    page->_frame = frame;
    page->_delayUnits = delayUnits;
    page->autorelease();
    return page;
}

AnimationFrame::~AnimationFrame() {
    ENGINE_SAFE_RELEASE(_frame);
}

Animation* Animation::create() {
    auto* animation = new Animation();
    animation->autorelease();
    return animation;
}

Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops) {
    Animation* animation = create();
    animation->_delayPerUnit = delayPerUnit;
    animation->_loops = loops;
    for (SpriteFrame* frame : frames)
        animation->addSpriteFrame(frame);
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    AnimationFrame* page = AnimationFrame::create(frame, 1.0f);
    if (!page) return;
    _frames.pushBack(page);
    _totalDelayUnits += 1.0f;
}

void Animation::addSpriteFrameWithName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log("Animation: frame \"%s\" left out", name.c_str());
        return;
    }
    addSpriteFrame(frame);
}

void Animation::addSpriteFrameWithFile(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        log("Animation: picture \"%s\" left out", filename.c_str());
        return;
    }
    addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize())));
}

Animation* Animation::clone() const {
    Animation* copy = create();
    for (AnimationFrame* page : _frames) {
        if (AnimationFrame* c = AnimationFrame::create(page->getSpriteFrame(), page->getDelayUnits()))
            copy->_frames.pushBack(c);
    }
    copy->_delayPerUnit = _delayPerUnit;
    copy->_totalDelayUnits = _totalDelayUnits;
    copy->_loops = _loops;
    copy->_restoreOriginalFrame = _restoreOriginalFrame;
    return copy;
}

}  // namespace engine
