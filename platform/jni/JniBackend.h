#pragma once
// NativeHelper's backend on a phone: each operation calls the static void method of the same name
// of the Java class games/core/CoreActivity. A method that the Java side lacks (wrong name or
// signature) makes the operation do nothing: the pending Java exception is cleared, so the Java side
// never sees a failure it did not cause.

#include <jni.h>

#include <string>
#include <vector>

#include "frame/NativeBackend.h"

namespace jnibridge {

class JniBackend : public NativeBackend {
public:
    static constexpr const char* CORE_ACTIVITY = "games/core/CoreActivity";

    // A static void method of the Java class that the native side calls.
    struct JavaMethod {
        const char* name;
        const char* signature;  // JNI form, "(Ljava/lang/String;)V"
    };
    // Every Java method the native side calls, and the only ones it can call: the bridge's contract
    // with the phone's Java side. The README lists the same methods; the bridge test checks the two
    // lists against each other and against the calls that reach the Java side.
    static const std::vector<JavaMethod>& javaMethods();

    // className in JNI form ("games/core/CoreActivity").
    explicit JniBackend(JavaVM* vm, std::string className = CORE_ACTIVITY);

    void openURL(const std::string& url) override;
    void showRateApp(const std::string& text) override;
    void shareAppLinkOnFaceBook() override;
    void requestGetGameData(const std::string& key) override;
    void saveEncryptGameData(const std::string& key, const std::string& data) override;
    void keepUnreadableGameData(const std::string& key) override;
    void saveRemoteToken() override;
    void requestRemoteConfig() override;
    void showInterstitialAds() override;
    void checkForInterstitialShowStatus(bool flag) override;
    void showRewardedVideo() override;
    void submitScore(int board, float score) override;
    void showLeaderBoard(int board) override;
    void loadImageFromUrl(const std::string& url) override;
    void sendGoogleAnalyticsEvent(const std::string& category, const std::string& action,
                                  const std::string& label, int64_t value) override;

private:
    JNIEnv* env() const;
    // Calls the listed method of that name, with the strings first (as Java strings), then the other
    // arguments; false when the method is not listed, the class or method is missing or the call threw.
    bool callStatic(const char* name, const std::vector<std::string>& strings,
                    const std::vector<jvalue>& others = {}) const;

    JavaVM* _vm;
    std::string _className;
};

}  // namespace jnibridge
