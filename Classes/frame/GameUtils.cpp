/*
 * Builds toasts, rounded boxes, frame animations and action sequences from engine objects, and
 * does the number and text work behind them. A toast measures its label, has the corner curves
 * sampled into one outline, hangs that box behind the text, and leaves its removal to the action
 * the caller passes in. The helpers keep no state of their own; random draws advance the shared
 * generator, and the device tests read CommonConstant::targetDeviceType on every call. Calls for
 * progress, links and sound go straight to their services.
 */
#include "frame/GameUtils.h"

#include "frame/CommonConstant.h"

#include <cmath>
#include <cstdio>

#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/render/Animation.h"
#include "engine/render/DrawNode.h"
#include "engine/render/Label.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Node.h"
#include "frame/Random48.h"
#include "services/GameProgress.h"
#include "services/ServerRequest.h"

namespace {

// The toast's box: black at 180/256, ten points around the text, corners of 5 with ten points each.
const engine::Color4F kToastColor(0.0f, 0.0f, 0.0f, 0.703125f);
constexpr float kToastMargin = 10.0f;
constexpr float kToastCornerRadius = 5.0f;
constexpr int kToastCornerSegments = 10;
// Equals GameBaseLayer::Z_ORDER_TOAST, so a toast stays beneath the message boxes at 100.
constexpr int kToastZOrder = 6;
constexpr float kToastSeconds = 2.0f;
constexpr float kToastFontSize = 14.0f;

// Distance from a corner to the control points that make a quarter circle out of a cubic curve.
constexpr float kCornerControlRatio = 0.44777155f;

// The four weights add up to 1 for every t, so the curve starts exactly on p0 and reaches p3 at t
// = 1. At t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
engine::Vec2 cubicBezierPoint(const engine::Vec2& p0, const engine::Vec2& p1, const engine::Vec2& p2,
                              const engine::Vec2& p3, float t) {
    const float u = 1.0f - t;
    const float a = u * u * u;
    const float b = 3.0f * u * u * t;
    const float c = 3.0f * u * t * t;
    const float d = t * t * t;
    return engine::Vec2(a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y);
}

}  // namespace

GameUtils* GameUtils::getInstance() {
    static GameUtils* instance = new GameUtils();
    return instance;
}

engine::Label* GameUtils::showToasMessage(engine::Node* layer, engine::FiniteTimeAction* onDone,
                                          const std::string& text, const engine::Vec2& position) {
    if (!layer) {
        engine::log("GameUtils::showToasMessage: no layer for \"%s\"", text.c_str());
        return nullptr;
    }
    engine::Label* label = engine::Label::createWithSystemFont(text, "Arial", kToastFontSize);
    // Measured before the box becomes a child: the text alone decides the size. A text of 100 by
    // 16 gets a box of 120 by 36.
    const engine::Size textSize = label->getBoundingBox().size;
    const engine::Size boxSize(textSize.width + 2.0f * kToastMargin, textSize.height + 2.0f * kToastMargin);
    engine::DrawNode* box =
        createRoundedRectMaskNode(boxSize, kToastCornerRadius, 10.0f, kToastCornerSegments, kToastColor);
    // The box is a child of the label, so its origin is the text's lower left corner. Moving it
    // back by one margin spreads the extra 20 points evenly over both sides.
    box->setPosition(-kToastMargin, -kToastMargin);
    // The negative order draws the box behind its parent's text; as a child it also moves and
    // disappears with the label.
    label->addChild(box, -1);
    label->setPosition(position);
    layer->addChild(label, kToastZOrder);
    // With a null onDone the sequence is the delay alone, and the toast then stays until someone
    // else removes it.
    label->runAction(gSequenceAction(engine::DelayTime::create(kToastSeconds), onDone, nullptr));
    return label;
}

engine::DrawNode* GameUtils::createRoundedRectMaskNode(const engine::Size& size, float radius, float ignored,
                                                       int cornerSegments, const engine::Color4F& color) {
    // At least one point per corner is needed: zero would leave only the closing point, and a
    // negative count would turn into a huge list size.
    if (cornerSegments < 1) {
        engine::log("GameUtils::createRoundedRectMaskNode: %d points per corner; using 1", cornerSegments);
        cornerSegments = 1;
    }
    const float w = size.width;
    const float h = size.height;
    const float r = radius;
    // With a radius of 5 the control points lie about 2.24 from the corner. The radius is not
    // clamped, so it should be at most half the shorter side; beyond that, neighbouring corners
    // overlap.
    const float k = r * kCornerControlRatio;
    using engine::Vec2;
    // Each row runs from the corner's first edge point to its last, and the rows go round
    // counter-clockwise. Both orders matter, because the points are joined in the order they are
    // stored.
    const Vec2 corners[4][4] = {
        {Vec2(0, r), Vec2(0, k), Vec2(k, 0), Vec2(r, 0)},                  // bottom-left
        {Vec2(w - r, 0), Vec2(w - k, 0), Vec2(w, k), Vec2(w, r)},          // bottom-right
        {Vec2(w, h - r), Vec2(w, h - k), Vec2(w - k, h), Vec2(w - r, h)},  // top-right
        {Vec2(r, h), Vec2(k, h), Vec2(0, h - k), Vec2(0, h - r)},          // top-left
    };
    // Ten points per corner make 41 entries: corner 0 fills 0 to 9, corner 3 fills 30 to 39, and
    // entry 40 is left for the closing point.
    std::vector<Vec2> points(static_cast<size_t>(4 * cornerSegments + 1));
    for (int corner = 0; corner < 4; ++corner) {
        const Vec2* c = corners[corner];
        appendCubicBezier(corner * cornerSegments, points, c[0], c[1], c[2], c[3], cornerSegments);
    }
    points.back() = points.front();  // the straight edges join the corners; the outline closes on itself

    engine::DrawNode* node = engine::DrawNode::create();
    // The border width is 0, so the fill alone gives the shape.
    node->drawPolygon(points.data(), static_cast<int>(points.size()), color, 0.0f, color);
    return node;
}

void GameUtils::appendCubicBezier(int start, std::vector<engine::Vec2>& points, const engine::Vec2& p0,
                                  const engine::Vec2& p1, const engine::Vec2& p2, const engine::Vec2& p3,
                                  int count) {
    // Checked before the casts below, where a negative number would become an enormous index.
    if (start < 0 || count <= 0) return;
    const size_t end = static_cast<size_t>(start) + static_cast<size_t>(count);
    if (points.size() < end) points.resize(end);
    const float step = 1.0f / static_cast<float>(count);
    float t = 0.0f;
    for (int i = 0; i < count; ++i) {
        // Existing entries are overwritten from start onwards, which lets the caller size the list
        // once and fill it corner by corner.
        points[static_cast<size_t>(start + i)] = cubicBezierPoint(p0, p1, p2, p3, t);
        t += step;
    }
}

engine::Animation* GameUtils::CreateAnimationWithFrame(const std::string& prefix, int count, float delay) {
    engine::Animation* animation = engine::Animation::create();
    auto* cache = engine::SpriteFrameCache::getInstance();
    for (int i = 0; i < count; ++i) {
        // Numbering starts at 0 without padding: prefix "run" and count 3 look up run0.png,
        // run1.png and run2.png.
        const std::string name = format("%s%i.png", prefix.c_str(), i);
        if (engine::SpriteFrame* frame = cache->getSpriteFrameByName(name)) animation->addSpriteFrame(frame);
    }
    animation->setDelayPerUnit(delay);
    animation->setLoops(1);
    return animation;
}

engine::Sequence* GameUtils::sequenceUntilNull(std::initializer_list<engine::FiniteTimeAction*> actions) {
    std::vector<engine::FiniteTimeAction*> list;
    for (engine::FiniteTimeAction* action : actions) {
        // Whatever follows a null is dropped: delay, null, fade gives a sequence of the delay
        // only.
        if (!action) break;
        list.push_back(action);
    }
    return engine::Sequence::create(list);
}

engine::Vec2 GameUtils::getCenterOfNode(const engine::Node* node) {
    if (!node) return engine::Vec2::ZERO;
    const engine::Size size = node->getBoundingBox().size;
    return engine::Vec2(0.5f * size.width, 0.5f * size.height);
}

float GameUtils::roundf(float x) {
    // The sign picks the direction: 2.5 becomes 3 and -2.5 becomes -3, where adding 0.5 and
    // flooring would give -2.
    return x >= 0.0f ? std::floor(x + 0.5f) : std::ceil(x - 0.5f);
}

int GameUtils::getRandomNumber(int a, int b) {
    const int64_t from = a;
    const int64_t to = b;
    // Equal bounds must leave here, as the remainder below would divide by zero. Neither case
    // draws a number, so the generator's sequence does not advance.
    if (to == from || to == from - 1) return a;
    const int64_t r = Random48::shared().nextInt31();
    // Worked in 64 bits so that no pair of ints can overflow.
    if (to > from) return static_cast<int>(from + r % (to - from));
    // For 7 and 3 the remainder is 0 to 3, giving 7 down to 4; the upward case 3 and 7 gives 3 to
    // 6.
    return static_cast<int>(from - r % (from - to));
}

uint32_t GameUtils::convertStringToUInt(const std::string& text) {
    uint32_t value = 0;
    uint32_t weight = 1;
    // Read from the last digit, so "407" adds 7, then 0 times 10, then 4 times 100. An empty text
    // skips the loop and gives 0, the same answer as a sign, a space or a letter. Unsigned
    // arithmetic makes the wrap well defined: "4294967296" gives 0.
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        if (*it < '0' || *it > '9') return 0;
        value += static_cast<uint32_t>(*it - '0') * weight;
        weight *= 10u;
    }
    return value;
}

bool GameUtils::isNullOrEmptyString(const char* text) {
    return !text || text[0] == '\0';
}

std::string GameUtils::getImageNameFromUrl(const std::string& url) {
    // Links that differ in a single character, even in their query part, are therefore separate
    // keys.
    return url;
}

std::string GameUtils::format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = formatV(fmt, args);
    va_end(args);
    return text;
}

std::string GameUtils::formatV(const char* fmt, va_list args) {
    if (!fmt) return "";
    va_list copy;
    // The measuring pass uses up its argument list, so it works on a copy and leaves args intact
    // for the second pass.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (length <= 0) return "";
    // One extra byte takes the terminator that vsnprintf writes, and the resize below removes it:
    // "%s%i.png" with "run" and 3 measures 8, uses 9 and returns 8 characters.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), fmt, args);
    text.resize(static_cast<size_t>(length));
    return text;
}

// ---- saved progress, server links and sound: forwards to the services ---------------------------
void GameUtils::saveData() {
    GameProgress::saveData();
}

void GameUtils::saveEncryptedJsonValue(const std::string& key, const Json::Value& value) {
    GameProgress::saveEncryptedJsonValue(key, value);
}

std::vector<std::string> GameUtils::getDecryptedJsonValue(const std::string& text) {
    return GameProgress::getDecryptedJsonValue(text);
}

std::string GameUtils::blowFishEncrypt(const std::string& plain, const std::string& key) {
    return GameProgress::blowFishEncrypt(plain, key);
}

std::string GameUtils::blowFishDecrypt(const std::string& text, const std::string& key) {
    return GameProgress::blowFishDecrypt(text, key);
}

std::string GameUtils::getApiLink(const std::string& path, const std::map<std::string, std::string>* params) {
    return ServerRequest::getApiLink(path, params);
}

std::string GameUtils::getCheckSum(const std::string& text) {
    return ServerRequest::getCheckSum(text);
}

void GameUtils::playSoundEffect(SOUND_EFFECT effect) {
    SoundService::playSoundEffect(effect);
}

bool GameUtils::isIpad() {
    // A class outside 1 to 5 counts as neither tablet nor phone, so a false here does not prove a
    // phone.
    return CommonConstant::targetDeviceType == 3 || CommonConstant::targetDeviceType == 5;
}

bool GameUtils::isIphone() {
    const int type = CommonConstant::targetDeviceType;
    return type == 1 || type == 2 || type == 4;
}

bool GameUtils::isSDIphone() {
    return CommonConstant::targetDeviceType == 1;
}
