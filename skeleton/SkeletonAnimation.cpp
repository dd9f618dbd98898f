/*
 * Connects timing, pose and drawing for one view. update() advances the AnimationState, forwards
 * its events to the listener and marks the pose dirty; refreshPose() rebuilds the Skeleton from
 * that state when draw(), findBone() or findSlot() needs it. Without data both the state and the
 * skeleton stay null, and the methods that use them check for that, which is what makes a view
 * inert.
 */
#include "skeleton/SkeletonAnimation.h"

#include <vector>

#include "engine/render/Renderer.h"
#include "skeleton/Atlas.h"
#include "skeleton/SkeletonData.h"
#include "skeleton/SkeletonDataCache.h"

namespace skeleton {

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& jsonFile,
                                                     const std::string& atlasFile, float scale) {
    return createWithData(SkeletonDataCache::getInstance()->getSkeletonData(jsonFile, atlasFile, scale));
}

// The view is returned even when initWithData gives false, so null data produces an inert node
// rather than a null pointer.
SkeletonAnimation* SkeletonAnimation::createWithData(SkeletonData* data) {
    auto* view = new SkeletonAnimation();
    view->initWithData(data);
    view->autorelease();
    return view;
}

SkeletonAnimation::~SkeletonAnimation() {
    ENGINE_SAFE_RELEASE(_data);
}

bool SkeletonAnimation::initWithData(SkeletonData* data) {
    if (!Node::init()) return false;
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    if (!data) return false;  // inert: the cache has already said why
    _data = data;
    // Retained before the skeleton and the state are built, since the skeleton keeps plain
    // pointers into the data.
    _data->retain();
    _skeleton = std::make_unique<Skeleton>(_data);
    _state = std::make_unique<AnimationState>(_data);
    scheduleUpdate();
    return true;
}

TrackEntry* SkeletonAnimation::setAnimation(int trackIndex, const std::string& name, bool loop) {
    if (!_state) return nullptr;
    // A read before the next update, or while updates are paused, must rebuild the pose instead of
    // reusing the old one.
    _poseDirty = true;
    return _state->setAnimation(trackIndex, name, loop);
}

TrackEntry* SkeletonAnimation::addAnimation(int trackIndex, const std::string& name, bool loop, float delay) {
    if (!_state) return nullptr;
    _poseDirty = true;
    return _state->addAnimation(trackIndex, name, loop, delay);
}

TrackEntry* SkeletonAnimation::getCurrent(int trackIndex) const {
    return _state ? _state->getCurrent(trackIndex) : nullptr;
}

std::string SkeletonAnimation::getCurrentAnimationName(int trackIndex) const {
    const TrackEntry* entry = getCurrent(trackIndex);
    return entry ? entry->getAnimationName() : std::string();
}

bool SkeletonAnimation::hasQueuedAnimation(int trackIndex) const {
    return _state && _state->hasQueuedAnimation(trackIndex);
}

void SkeletonAnimation::clearTracks() {
    if (_state) _state->clearTracks();
}

void SkeletonAnimation::clearTrack(int trackIndex) {
    if (_state) _state->clearTrack(trackIndex);
}

void SkeletonAnimation::update(float dt) {
    if (!_state) return;
    // A handler may remove this view from its parent, which could free it mid-update.
    retain();
    // Multiplied as doubles so that the product is not rounded to float before it is added up.
    _state->update(double(dt) * double(_timeScale),
                   [this](EventType type, const TrackEntry*, const Event* event, int loopCount) {
                       if (_listener) {
                           // Calling _listener directly would destroy the running function if the
                           // handler replaced it.
                           const Listener listener = _listener;  // a handler may install another
                           listener(this, 0, int(type), event, loopCount);
                       }
                       // Tells the state whether to go on: false once a handler has paused the
                       // view, so the remaining notifications wait.
                       return isUpdateScheduled();
                   });
    // Set after the events, because a handler calling findBone clears the flag while time may
    // still be left to play.
    _poseDirty = true;
    // Must stay last: it may free this view.
    release();
}

void SkeletonAnimation::refreshPose() {
    if (!_skeleton || !_poseDirty) return;
    _poseDirty = false;
    // One reference to the skeleton for the whole pose: reading the owning pointer again after each
    // call is what GCC 12 at -O3 mistakes for a use of a dangling pointer to `time`.
    Skeleton& skeleton = *_skeleton;
    // Starting from the setup pose keeps values of an earlier animation from lingering where the
    // current one sets nothing. With no animation to pose, the setup pose itself remains.
    skeleton.setToSetupPose();
    float time = 0.0f;
    if (const Animation* animation = _state->getPoseAnimation(time)) animation->apply(skeleton, time);
    skeleton.updateWorldTransform();
}

const Bone* SkeletonAnimation::findBone(const std::string& name) {
    if (!_skeleton) return nullptr;
    refreshPose();
    return _skeleton->findBone(name);
}

const Slot* SkeletonAnimation::findSlot(const std::string& name) {
    if (!_skeleton) return nullptr;
    refreshPose();
    return _skeleton->findSlot(name);
}

namespace {

// Clamps to 0..1 and rounds to nearest: 0.5 gives int(127.5 + 0.5) = 128.
uint8_t toByte(float f) {
    return uint8_t(f <= 0.0f ? 0 : f >= 1.0f ? 255 : int(f * 255.0f + 0.5f));
}

}  // namespace

void SkeletonAnimation::draw(engine::Renderer* renderer, const engine::AffineTransform& transform,
                             uint32_t flags) {
    if (!_skeleton || _displayedOpacity == 0) return;
    // Headless, nobody sees the pose: it is made only when read (findBone, findSlot).
    if (renderer->discardsDrawing()) return;
    refreshPose();
    if (!_data->atlas) return;
    const std::vector<AtlasPage>& pages = _data->atlas->getPages();
    const float nodeR = _displayedColor.r / 255.0f, nodeG = _displayedColor.g / 255.0f;
    const float nodeB = _displayedColor.b / 255.0f, nodeA = _displayedOpacity / 255.0f;

    // Neighbouring slots that share a texture go out in one call. Slots are not sorted by texture,
    // since their order decides which covers which.
    std::vector<engine::V2F_C4B_T2F> batch;
    engine::Texture2D* batchTexture = nullptr;
    auto flush = [&]() {
        if (!batch.empty())
            renderer->addTriangles(batch.data(), batch.size(), batchTexture, _blend, _globalZOrder);
        batch.clear();
    };
    for (const Slot& slot : _skeleton->getSlots()) {
        const RegionAttachment* a = slot.attachment;
        if (!a || a->page < 0 || size_t(a->page) >= pages.size()) continue;
        engine::Texture2D* texture = pages[size_t(a->page)].texture;
        if (!texture) continue;
        // Slot, attachment and node opacity multiply: 0.5 * 1 * 0.5 = 0.25, stored as 64. The
        // colour channels are not multiplied by alpha, in keeping with the default blend mode.
        const float alpha = slot.color.a * a->color.a * nodeA;
        if (alpha <= 0.0f) continue;
        const engine::Color4B color(toByte(slot.color.r * a->color.r * nodeR),
                                    toByte(slot.color.g * a->color.g * nodeG),
                                    toByte(slot.color.b * a->color.b * nodeB), toByte(alpha));
        if (texture != batchTexture) {
            // Flushed before batchTexture changes, because flush() draws the collected triangles
            // with the texture it finds there.
            flush();
            batchTexture = texture;
        }
        // From bone space to skeleton space, then through the transform passed to draw().
        const engine::AffineTransform toWorld =
            _skeleton->getBones()[size_t(slot.data->bone)].world.then(transform);
        // Each quad becomes two separate triangles, 0-1-3 and 3-1-2, sharing the diagonal from
        // bottom-right to top-left.
        engine::V2F_C4B_T2F corner[4];
        for (int i = 0; i < 4; ++i) {
            corner[i].vertices = toWorld.apply(engine::Vec2(a->corners[i * 2], a->corners[i * 2 + 1]));
            corner[i].colors = color;
            corner[i].texCoords = engine::Vec2(a->uvs[i * 2], a->uvs[i * 2 + 1]);
        }
        // Corners run bottom-left, bottom-right, top-right, top-left.
        batch.insert(batch.end(), {corner[0], corner[1], corner[3], corner[3], corner[1], corner[2]});
    }
    // The last batch has no texture change after it to send it out.
    flush();
}

}  // namespace skeleton
