// The four entry points of the Java class games.core.NativeCall, and the library's start-up, which
// installs the JNI backend of NativeHelper. The Java side calls the entry points on the engine's
// thread (the GL thread), so each runs the whole dispatch of its event before it returns.

#include <jni.h>

#include <memory>
#include <string>
#include <vector>

#include "JniBackend.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "frame/CommonFunction.h"
#include "frame/NativeHelper.h"

namespace {
// A Java string's UTF-8 characters for the length of a call; null for a null string.
class JavaChars {
public:
    JavaChars(JNIEnv* env, jstring s) : _env(env), _s(s) {
        if (s) _chars = env->GetStringUTFChars(s, nullptr);
        if (s && !_chars) env->ExceptionClear();  // out of memory: treated as no text
    }
    ~JavaChars() {
        if (_chars) _env->ReleaseStringUTFChars(_s, _chars);
    }
    JavaChars(const JavaChars&) = delete;
    JavaChars& operator=(const JavaChars&) = delete;
    const char* get() const { return _chars; }

private:
    JNIEnv* _env;
    jstring _s;
    const char* _chars = nullptr;
};

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    // Lives as long as the library: the JVM never unloads it while the game runs.
    static jnibridge::JniBackend backend(vm);
    NativeHelper::setBackend(&backend);
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_games_core_NativeCall_SendBroadCastGameEvent__I(JNIEnv* /*env*/, jclass /*cls*/,
                                                                            jint id) {
    CommonFunction::SendBroadCastGameEvent(static_cast<GAME_EVENT_ID>(id), nullptr);
}

JNIEXPORT void JNICALL Java_games_core_NativeCall_SendBroadCastGameEvent__ILjava_lang_String_2(JNIEnv* env,
                                                                                               jclass /*cls*/,
                                                                                               jint id,
                                                                                               jstring text) {
    JavaChars chars(env, text);
    CommonFunction::SendBroadCastGameEvent(static_cast<GAME_EVENT_ID>(id), chars.get());
}

JNIEXPORT void JNICALL Java_games_core_NativeCall_CompleteDownloadImage(JNIEnv* env, jclass /*cls*/,
                                                                        jbyteArray data, jstring name) {
    JavaChars chars(env, name);
    std::string key = chars.get() ? chars.get() : "";
    std::vector<unsigned char> bytes;
    if (data) {
        jsize length = env->GetArrayLength(data);
        bytes.resize(static_cast<size_t>(length));
        if (length > 0) env->GetByteArrayRegion(data, 0, length, reinterpret_cast<jbyte*>(bytes.data()));
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            bytes.clear();
        }
    }
    auto* image = new engine::Image();
    if (bytes.empty() || !image->initWithImageData(bytes.data(), bytes.size()))
        engine::log("NativeCall::CompleteDownloadImage: \"%s\" does not decode", key.c_str());
    CommonFunction::PushImageData(image, key);
    image->release();
}

JNIEXPORT void JNICALL Java_games_core_NativeCall_UpdateDeviceInfo(JNIEnv* env, jclass /*cls*/,
                                                                   jstring json) {
    JavaChars chars(env, json);
    CommonFunction::updateDeviceInfo(chars.get());
}

}  // extern "C"
