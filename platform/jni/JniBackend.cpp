/*
 * Carries calls from the engine to static void methods of one Java class. An operation hands its
 * name and arguments to callStatic, which takes the signature from the javaMethods table, gets the
 * thread's environment from env, resolves the class and method, converts the strings and makes the
 * call. Failures are logged and returned as false, which the operations ignore, so their callers
 * get no sign of them. An operation's name must match a table entry exactly, and its arguments
 * must fit that entry's signature in order and type.
 */
#include "JniBackend.h"

#include <cstring>

#include "engine/base/Log.h"

namespace jnibridge {

namespace {
// True (and the exception cleared) when a Java exception is pending.
bool clearPending(JNIEnv* env) {
    // Most JNI functions must not be called while an exception is pending, so callStatic runs this
    // check after its lookups, string conversions and the call itself.
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

jvalue intValue(jint i) {
    jvalue v;
    v.i = i;
    return v;
}
}  // namespace

JniBackend::JniBackend(JavaVM* vm, std::string className) : _vm(vm), _className(std::move(className)) {}

const std::vector<JniBackend::JavaMethod>& JniBackend::javaMethods() {
    // Strings stand before the other parameters in these signatures, because callStatic packs the
    // arguments in that order.
    static const std::vector<JavaMethod> methods = {
        {"openURL", "(Ljava/lang/String;)V"},
        {"showRateApp", "(Ljava/lang/String;)V"},
        {"shareAppLinkOnFaceBook", "()V"},
        {"requestGetGameData", "(Ljava/lang/String;)V"},
        {"saveEncryptGameData", "(Ljava/lang/String;Ljava/lang/String;)V"},
        {"keepUnreadableGameData", "(Ljava/lang/String;)V"},
        {"saveRemoteToken", "()V"},
        {"requestRemoteConfig", "()V"},
        {"showInterstitialAds", "()V"},
        {"checkForInterstitialShowStatus", "(Z)V"},
        {"showRewardedVideo", "()V"},
        {"submitScore", "(IF)V"},
        {"showLeaderBoard", "(I)V"},
        {"loadImageFromUrl", "(Ljava/lang/String;)V"},
        {"sendGoogleAnalyticsEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V"},
    };
    return methods;
}

JNIEnv* JniBackend::env() const {
    if (!_vm) return nullptr;
    JNIEnv* env = nullptr;
    // GetEnv only reports the state of the calling thread. JNI_EDETACHED is the one failure that
    // attaching can cure; another, such as an unsupported version, gives null.
    jint state = _vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (state == JNI_OK) return env;
    if (state != JNI_EDETACHED) return nullptr;
        // The engine thread is a Java thread on a phone; a native thread is attached once and stays so.
#ifdef __ANDROID__
    if (_vm->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
#else
    // The desktop JDK's jni.h declares this parameter as void**, Android's as JNIEnv**, hence the
    // two forms.
    if (_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
#endif
    return env;
}

bool JniBackend::callStatic(const char* name, const std::vector<std::string>& strings,
                            const std::vector<jvalue>& others) const {
    const char* signature = nullptr;
    // The table is searched before Java is touched, so an unlisted name fails even if the Java
    // class has such a method.
    for (const JavaMethod& method : javaMethods())
        if (std::strcmp(method.name, name) == 0) signature = method.signature;
    if (!signature) {
        engine::log("JniBackend: %s is not one of the Java methods of the bridge; not called", name);
        return false;
    }
    JNIEnv* e = env();
    if (!e) {
        engine::log("JniBackend: no Java environment on this thread for %s", name);
        return false;
    }
    jclass cls = e->FindClass(_className.c_str());
    // A missing class leaves a NoClassDefFoundError pending, which must be cleared either way.
    bool threw = clearPending(e);
    if (!cls || threw) {
        if (cls) e->DeleteLocalRef(cls);
        engine::log("JniBackend: no class %s", _className.c_str());
        return false;
    }
    jmethodID method = e->GetStaticMethodID(cls, name, signature);
    // A wrong name or signature leaves a NoSuchMethodError pending, which would upset the JNI
    // calls that follow.
    threw = clearPending(e);
    if (!method || threw) {
        e->DeleteLocalRef(cls);
        engine::log("JniBackend: no method %s %s in %s", name, signature, _className.c_str());
        return false;
    }
    std::vector<jvalue> args;
    // Holds the string references created below, so that they can be released even when a later
    // conversion fails.
    std::vector<jstring> made;
    bool ok = true;
    for (const std::string& s : strings) {
        jstring js = e->NewStringUTF(s.c_str());
        threw = clearPending(e);
        if (!js || threw) {
            if (js) e->DeleteLocalRef(js);
            ok = false;
            break;
        }
        made.push_back(js);
        jvalue v;
        v.l = js;
        args.push_back(v);
    }
    if (ok) {
        // Strings go first, then the rest: sendGoogleAnalyticsEvent gets three jstrings and then
        // its jlong, as in its signature.
        args.insert(args.end(), others.begin(), others.end());
        // The A form reads each jvalue by the type in the signature, so the caller must have set
        // the matching union member.
        e->CallStaticVoidMethodA(cls, method, args.empty() ? nullptr : args.data());
        if (clearPending(e)) {
            engine::log("JniBackend: %s threw", name);
            ok = false;
        }
    }
    // Local references are freed by hand because a natively attached thread has no return to Java
    // that would free them, and they would pile up call after call.
    for (jstring js : made)
        e->DeleteLocalRef(js);
    e->DeleteLocalRef(cls);
    return ok;
}

void JniBackend::openURL(const std::string& url) {
    callStatic("openURL", {url});
}

void JniBackend::showRateApp(const std::string& text) {
    callStatic("showRateApp", {text});
}

void JniBackend::shareAppLinkOnFaceBook() {
    callStatic("shareAppLinkOnFaceBook", {});
}

void JniBackend::requestGetGameData(const std::string& key) {
    callStatic("requestGetGameData", {key});
}

void JniBackend::saveEncryptGameData(const std::string& key, const std::string& data) {
    callStatic("saveEncryptGameData", {key, data});
}

void JniBackend::keepUnreadableGameData(const std::string& key) {
    // A Java side without this method keeps nothing aside; the call then does nothing.
    callStatic("keepUnreadableGameData", {key});
}

void JniBackend::saveRemoteToken() {
    callStatic("saveRemoteToken", {});
}

void JniBackend::requestRemoteConfig() {
    callStatic("requestRemoteConfig", {});
}

void JniBackend::showInterstitialAds() {
    callStatic("showInterstitialAds", {});
}

void JniBackend::checkForInterstitialShowStatus(bool flag) {
    jvalue v;
    // Z in the signature is a jboolean, read from the z member.
    v.z = flag ? JNI_TRUE : JNI_FALSE;
    callStatic("checkForInterstitialShowStatus", {}, {v});
}

void JniBackend::showRewardedVideo() {
    callStatic("showRewardedVideo", {});
}

void JniBackend::submitScore(int board, float score) {
    jvalue s;
    // The signature is (IF)V: the board goes in i and the score in f, in that order.
    s.f = score;
    callStatic("submitScore", {}, {intValue(board), s});
}

void JniBackend::showLeaderBoard(int board) {
    callStatic("showLeaderBoard", {}, {intValue(board)});
}

void JniBackend::loadImageFromUrl(const std::string& url) {
    callStatic("loadImageFromUrl", {url});
}

void JniBackend::sendGoogleAnalyticsEvent(const std::string& category, const std::string& action,
                                          const std::string& label, int64_t value) {
    jvalue v;
    // J is a 64-bit jlong, so the value keeps its full width.
    v.j = static_cast<jlong>(value);
    callStatic("sendGoogleAnalyticsEvent", {category, action, label}, {v});
}

}  // namespace jnibridge
