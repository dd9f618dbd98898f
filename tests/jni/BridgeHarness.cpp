// Natives of the test-only Java class games.core.BridgeHarness: they boot the engine headless inside
// the JVM, step frames, stand in for the base layer's queue switching around scene changes, record
// what every game-event listener hears, and call every NativeHelper operation, so that the Java test
// drives the real JNI library from the Java side.

#include <jni.h>

#include <memory>
#include <string>
#include <vector>

#include "JniBackend.h"
#include "engine/base/FileUtils.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "frame/CommonConstant.h"
#include "frame/CommonFunction.h"
#include "frame/GameEventData.h"
#include "frame/NativeHelper.h"

namespace {

// A scene that switches the bridge's queue exactly where the base layer does: off once its entry
// transition has finished, on when its exit transition starts.
class BridgeScene : public engine::Scene {
public:
    ENGINE_CREATE_FUNC(BridgeScene)
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        CommonFunction::SetEventReceiveState(false);
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        CommonFunction::SetEventReceiveState(true);
    }
};

std::vector<std::string>& heard() {
    static std::vector<std::string> lines;
    return lines;
}

std::unique_ptr<jnibridge::JniBackend>& testBackend() {
    static std::unique_ptr<jnibridge::JniBackend> backend;
    return backend;
}

NativeBackend*& libraryBackend() {
    static NativeBackend* backend = nullptr;
    return backend;
}

std::string fromJava(JNIEnv* env, jstring s) {
    if (!s) return "";
    const char* chars = env->GetStringUTFChars(s, nullptr);
    std::string out = chars ? chars : "";
    if (chars) env->ReleaseStringUTFChars(s, chars);
    return out;
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_games_core_BridgeHarness_boot(JNIEnv*, jclass) {
    auto* director = engine::Director::getInstance();
    director->reset();
    director->setFrameSize(engine::Size(1024, 768));
    director->setDesignResolutionSize(1024, 768);
    CommonFunction::reset();
    heard().clear();
    if (!libraryBackend()) libraryBackend() = NativeHelper::getBackend();
}

JNIEXPORT void JNICALL Java_games_core_BridgeHarness_addListeners(JNIEnv*, jclass, jint count) {
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    for (int i = 0; i < count; ++i) {
        dispatcher->addCustomEventListener(
            CommonConstant::GLOBAL_GAME_EVENT, [i](engine::EventCustom* event) {
                auto* data = static_cast<GameEventData*>(event->getUserData());
                heard().push_back(std::to_string(i) + ":" + std::to_string(static_cast<int>(data->id)) + ":" +
                                  (data->text ? data->text : "<null>"));
            });
    }
}

JNIEXPORT void JNICALL Java_games_core_BridgeHarness_runFirstScene(JNIEnv*, jclass) {
    engine::Director::getInstance()->runWithScene(BridgeScene::create());
}

JNIEXPORT void JNICALL Java_games_core_BridgeHarness_replaceWithFade(JNIEnv*, jclass, jfloat seconds) {
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(seconds, BridgeScene::create()));
}

JNIEXPORT void JNICALL Java_games_core_BridgeHarness_step(JNIEnv*, jclass, jint frames) {
    for (int i = 0; i < frames; ++i)
        engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
}

JNIEXPORT jboolean JNICALL Java_games_core_BridgeHarness_isPending(JNIEnv*, jclass) {
    return CommonFunction::isPending() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jobjectArray JNICALL Java_games_core_BridgeHarness_takeEvents(JNIEnv* env, jclass) {
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray out = env->NewObjectArray(static_cast<jsize>(heard().size()), stringClass, nullptr);
    for (size_t i = 0; i < heard().size(); ++i) {
        jstring s = env->NewStringUTF(heard()[i].c_str());
        env->SetObjectArrayElement(out, static_cast<jsize>(i), s);
        env->DeleteLocalRef(s);
    }
    env->DeleteLocalRef(stringClass);
    heard().clear();
    return out;
}

JNIEXPORT jstring JNICALL Java_games_core_BridgeHarness_deviceInfo(JNIEnv* env, jclass) {
    return env->NewStringUTF(CommonFunction::getDeviceInfoJson().c_str());
}

JNIEXPORT jint JNICALL Java_games_core_BridgeHarness_textureWidth(JNIEnv* env, jclass, jstring key) {
    engine::Texture2D* texture = engine::TextureCache::getInstance()->getTextureForKey(fromJava(env, key));
    return texture ? texture->getPixelsWide() : -1;
}

JNIEXPORT void JNICALL Java_games_core_BridgeHarness_useBackendFor(JNIEnv* env, jclass, jstring className) {
    std::string name = fromJava(env, className);
    if (name == jnibridge::JniBackend::CORE_ACTIVITY) {
        // The backend the library installed for itself when it was loaded.
        NativeHelper::setBackend(libraryBackend());
        testBackend().reset();
        return;
    }
    JavaVM* vm = nullptr;
    env->GetJavaVM(&vm);
    testBackend() = std::make_unique<jnibridge::JniBackend>(vm, name);
    NativeHelper::setBackend(testBackend().get());
}

JNIEXPORT void JNICALL Java_games_core_BridgeHarness_callEveryHelper(JNIEnv*, jclass) {
    NativeHelper::openURL("https://example.org/x?a=1&b=2");
    NativeHelper::showRateApp("");
    NativeHelper::shareAppLinkOnFaceBook("not passed on");
    NativeHelper::requestGetGameData("currentLevel");
    NativeHelper::saveEncryptGameData("currentLevel", "c2VjcmV0");
    NativeHelper::keepUnreadableGameData("currentLevel");
    NativeHelper::saveRemoteToken();
    NativeHelper::requestRemoteConfig();
    NativeHelper::showInterstitialAds();
    NativeHelper::checkForInterstitialShowStatus(true);
    NativeHelper::showRewardedVideo();
    NativeHelper::submitScore(0, 17.0f);
    NativeHelper::showLeaderBoard(0);
    NativeHelper::loadImageFromUrl("https://example.org/p.png");
    NativeHelper::sendGoogleAnalyticsEvent("cat", "act", "niveau_\xc3\xa9", int64_t(1) << 40);
    NativeHelper::trackUserClickedButton("RATE_12", 1);
}

JNIEXPORT void JNICALL Java_games_core_BridgeHarness_callEveryHelperRepeatedly(JNIEnv* env, jclass cls,
                                                                               jint times) {
    // All in this one native frame: a local reference left behind by any call piles up here, until
    // the JVM's checks say the frame holds more than its capacity.
    for (int i = 0; i < times; ++i)
        Java_games_core_BridgeHarness_callEveryHelper(env, cls);
}

JNIEXPORT jobjectArray JNICALL Java_games_core_BridgeHarness_javaMethods(JNIEnv* env, jclass) {
    const std::vector<jnibridge::JniBackend::JavaMethod>& methods = jnibridge::JniBackend::javaMethods();
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray out = env->NewObjectArray(static_cast<jsize>(methods.size()), stringClass, nullptr);
    for (size_t i = 0; i < methods.size(); ++i) {
        jstring s = env->NewStringUTF((std::string(methods[i].name) + " " + methods[i].signature).c_str());
        env->SetObjectArrayElement(out, static_cast<jsize>(i), s);
        env->DeleteLocalRef(s);
    }
    env->DeleteLocalRef(stringClass);
    return out;
}

JNIEXPORT void JNICALL Java_games_core_BridgeHarness_shutdown(JNIEnv*, jclass) {
    NativeHelper::setBackend(libraryBackend());
    testBackend().reset();
    engine::Director::getInstance()->reset();
    CommonFunction::reset();
}

}  // extern "C"
