#pragma once
// The game's utility holder: the toast with its rounded background, frame animations from numbered
// frames, action sequences, random numbers from the process's seeded generator, and small number and
// text helpers shared by the screens, rooms and characters. Everything is static and runs on the
// engine's thread; the one instance exists only for callers that want an object.

#include <cstdarg>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "services/SoundService.h"

namespace Json {
class Value;
}

namespace engine {
class Animation;
class DrawNode;
class Label;
class Node;
class Sequence;
}  // namespace engine

class GameUtils {
public:
    // Created on first use and never destroyed.
    static GameUtils* getInstance();

    // ---- device classes (chosen by the launch handler) -----------------------------------------
    // The tablets: class 3, and 5 at high resolution.
    static bool isIpad();
    // The phones: classes 1, 2 (3:2) and 4 (wide).
    static bool isIphone();
    // The small phone, class 1, which the launch handler never chooses.
    static bool isSDIphone();

    // ---- toast --------------------------------------------------------------------------------
    // A text in "Arial" 14 on a translucent black rounded box 10 points wider on every side, placed
    // at `position` on `layer` at z-order 6. After 2 s `onDone` runs on the label (the base layer
    // passes one that removes it). Returns the label; null (with a log line) without a layer.
    static engine::Label* showToasMessage(engine::Node* layer, engine::FiniteTimeAction* onDone,
                                          const std::string& text, const engine::Vec2& position);

    // ---- drawing ------------------------------------------------------------------------------
    // A draw node holding one filled rounded rectangle of `size` with corners of `radius`, each corner
    // sampled with `cornerSegments` points, the outline closed on its first point. `ignored` is not used.
    static engine::DrawNode* createRoundedRectMaskNode(const engine::Size& size, float radius, float ignored,
                                                       int cornerSegments, const engine::Color4F& color);
    // Writes `count` points of the cubic curve p0 -> p3 (t = 0, 1/count, ... accumulated in single
    // precision) into points[start] .. points[start + count - 1], growing the list when it is short.
    static void appendCubicBezier(int start, std::vector<engine::Vec2>& points, const engine::Vec2& p0,
                                  const engine::Vec2& p1, const engine::Vec2& p2, const engine::Vec2& p3,
                                  int count);

    // ---- actions ------------------------------------------------------------------------------
    // The frames prefix + "0.png" .. prefix + (count - 1) + ".png" from the frame cache, `delay`
    // seconds each, played once. Missing frames are logged and skipped.
    static engine::Animation* CreateAnimationWithFrame(const std::string& prefix, int count, float delay);
    // The sequence of the actions given, in order; the list ends at the first null.
    template <class... Rest>
    static engine::Sequence* gSequenceAction(engine::FiniteTimeAction* first, Rest... rest) {
        static_assert((std::is_convertible_v<Rest, engine::FiniteTimeAction*> && ...),
                      "gSequenceAction takes finite actions");
        return sequenceUntilNull({first, static_cast<engine::FiniteTimeAction*>(rest)...});
    }

    // The centre of a node in its own coordinates; (0, 0) for none.
    static engine::Vec2 getCenterOfNode(const engine::Node* node);

    // ---- numbers and text ---------------------------------------------------------------------
    // Halves away from zero.
    static float roundf(float x);
    // From the shared generator: a value from a to b - 1 for a < b; a when b is a or a - 1. For b below
    // a - 1 the range mirrors: a value from b + 1 to a.
    static int getRandomNumber(int a, int b);
    // The decimal value of a text of digits only, wrapping in 32 bits; 0 for anything else.
    static uint32_t convertStringToUInt(const std::string& text);
    static bool isNullOrEmptyString(const char* text);
    // The texture-cache key of a downloaded picture: the link itself.
    static std::string getImageNameFromUrl(const std::string& url);
    // printf-style formatting into a string of any length; "" for a null format.
    static std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    static std::string formatV(const char* fmt, va_list args);

    // ---- saved progress, server links and sound: forwards to the services -----------------------
    // GameProgress: the encrypted, device-bound progress document.
    static void saveData();
    static void saveEncryptedJsonValue(const std::string& key, const Json::Value& value);
    static std::vector<std::string> getDecryptedJsonValue(const std::string& text);
    static std::string blowFishEncrypt(const std::string& plain, const std::string& key);
    static std::string blowFishDecrypt(const std::string& text, const std::string& key);
    // ServerRequest: links under the build's base URL and their salted checksums.
    static std::string getApiLink(const std::string& path,
                                  const std::map<std::string, std::string>* params = nullptr);
    static std::string getCheckSum(const std::string& text);
    // SoundService: the numbered interface sounds.
    static void playSoundEffect(SOUND_EFFECT effect);

private:
    GameUtils() = default;
    static engine::Sequence* sequenceUntilNull(std::initializer_list<engine::FiniteTimeAction*> actions);
};
