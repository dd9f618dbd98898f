// The JSON records of the Java side and the server: every field, its default, the conversions, and
// text that is not JSON leaving a record as it was.

#include <gtest/gtest.h>

#include <json/json.h>

#include <string>

#include "engine/base/Log.h"
#include "services/AppInfo.h"
#include "services/CJsonSerializer.h"
#include "services/DeviceInfo.h"
#include "services/GameSettings.h"
#include "services/PushInfo.h"
#include "services/ResponseData.h"

namespace {

// Feeds JSON text to the records and checks what their getters then return. Text reaches a record
// in two ways: CJsonSerializer::Deserialize parses it and fills the record in one call, or this
// helper parses it and the test hands the root to the record's own Deserialize. Reading again into
// the same record puts absent fields back to their defaults, apart from the push token, so several
// tests reuse one record to show what a second read clears. Conversion problems show up in the log
// and not in the return value, which is false for text that can't be parsed.
Json::Value parsed(const std::string& text) {
    Json::Value root;
    // EXPECT and not ASSERT, because an ASSERT needs a function returning void. After a failed
    // parse the caller still gets a root, and the test is already marked as failed.
    EXPECT_TRUE(CJsonSerializer::parse(text, root)) << text;
    return root;
}

TEST(JsonRecordsTest, DeviceInfoReadsEveryFieldAndKeepsItsTokenWhenNoneComes) {
    DeviceInfo info;
    ASSERT_TRUE(CJsonSerializer::Deserialize(&info, R"({
        // the Java side may send comments
        "platform": "android", "UID": "device-42", "appVer": "1.2", "buildVer": "34",
        "os": "Android 14", "deviceName": "Pixel", "jailBroken": true, "language": "VI",
        "country": "Vn", "timeZone": 7, "bannerRatio": 0.08, "token": "push-1"
    })"));
    EXPECT_EQ(info.getPlatform(), "android");
    EXPECT_EQ(info.getDeviceId(), "device-42");
    EXPECT_EQ(info.getAppVersion(), "1.2");
    EXPECT_EQ(info.getBuildVersion(), "34");
    EXPECT_EQ(info.getOsName(), "Android 14");
    EXPECT_EQ(info.getDeviceName(), "Pixel");
    EXPECT_TRUE(info.isJailBroken());
    EXPECT_EQ(info.getTimeZone(), 7);
    EXPECT_FLOAT_EQ(info.getBannerRatio(), 0.08f);
    EXPECT_EQ(info.getRemotePushToken(), "push-1");
    // The codes were sent as VI and Vn, so both comparisons ignore case.
    EXPECT_TRUE(info.isVietNamese());
    EXPECT_TRUE(info.liveInVietNam());

    // A later description without a token (or with a null one) keeps it; the rest takes defaults.
    ASSERT_TRUE(
        CJsonSerializer::Deserialize(&info, R"({"UID": "device-43", "language": "vie", "token": null})"));
    EXPECT_EQ(info.getRemotePushToken(), "push-1");
    EXPECT_EQ(info.getDeviceId(), "device-43");
    EXPECT_EQ(info.getPlatform(), "");
    EXPECT_FALSE(info.isJailBroken());
    EXPECT_EQ(info.getTimeZone(), 0);
    // The code must match as a whole: vie begins with vi but does not count. The country is absent
    // from the second text, so the old Vn has been cleared too.
    EXPECT_FALSE(info.isVietNamese());
    EXPECT_FALSE(info.liveInVietNam());

    info.updateRemotePushToken("push-2");
    info.updateBannerRatio(0.1f);
    EXPECT_EQ(info.getRemotePushToken(), "push-2");
    EXPECT_FLOAT_EQ(info.getBannerRatio(), 0.1f);
}

TEST(JsonRecordsTest, TextThatIsNotJsonLeavesTheRecordAsItWas) {
    DeviceInfo info;
    ASSERT_TRUE(CJsonSerializer::Deserialize(&info, R"({"UID": "device-42"})"));
    // The brackets balance, so depth alone is what gets this text refused. JsonCpp throws once
    // nesting passes its stack limit, and that has to come back as false here, not as an
    // exception.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    for (const std::string& text :
         {std::string(""), std::string("{\"UID\": \"x\""), std::string("UID=x"), deep}) {
        // Cut to 20 characters because the nested text is 10000 long.
        SCOPED_TRACE(text.substr(0, 20));
        engine::LogCapture capture;
        EXPECT_FALSE(CJsonSerializer::Deserialize(&info, text));
        EXPECT_TRUE(capture.contains("CJsonSerializer::parse: not JSON"));
        // The id from the first read survives, so a failed parse must end before the record resets
        // its fields.
        EXPECT_EQ(info.getDeviceId(), "device-42");
    }
    EXPECT_FALSE(CJsonSerializer::Deserialize(nullptr, "{}"));
    // A marker value: a refused call must leave the caller's string alone, not empty it.
    std::string out = "untouched";
    EXPECT_FALSE(CJsonSerializer::Serialize(nullptr, out));
    EXPECT_EQ(out, "untouched");
    ASSERT_TRUE(CJsonSerializer::Serialize(&info, out));
    // The output is the JSON value null and not an empty string, which the parser would refuse.
    EXPECT_EQ(parsed(out), Json::Value()) << "records write nothing";
}

TEST(JsonRecordsTest, MembersOfTheWrongTypeGiveTheDefault) {
    // Valid JSON whose members have unexpected types: nothing throws, the defaults stay.
    DeviceInfo info;
    engine::LogCapture capture;
    ASSERT_TRUE(CJsonSerializer::Deserialize(&info, R"({"UID": {"a": 1}, "timeZone": "seven",
        "jailBroken": "yes", "bannerRatio": [1], "language": 12, "country": true})"));
    EXPECT_EQ(info.getDeviceId(), "");
    EXPECT_EQ(info.getTimeZone(), 0);
    EXPECT_FALSE(info.isJailBroken());
    EXPECT_FLOAT_EQ(info.getBannerRatio(), 0.0f);
    EXPECT_EQ(info.getLanguage(), "12") << "numbers convert to text as the library converts them";
    EXPECT_EQ(info.getCountry(), "true");
    // The four are UID, timeZone, jailBroken and bannerRatio. The language and country do convert,
    // and absent keys such as token take their defaults without a message, so the count has to be
    // exact.
    EXPECT_EQ(capture.count("does not convert"), 4);
    // A root that is not an object is valid JSON with every key absent.
    for (const char* text : {"[1, 2]", "17", "\"UID\"", "null"}) {
        SCOPED_TRACE(text);
        // A new record for each root. JsonCpp raises an error when a key is looked up in an array,
        // number or string, so such roots must be handled before the fields are read.
        GameSettings settings;
        EXPECT_TRUE(CJsonSerializer::Deserialize(&settings, text));
        EXPECT_EQ(settings.getInterstitialAdCounter(), 2);
    }
}

TEST(JsonRecordsTest, GameSettingsDefaultsAndValues) {
    GameSettings settings;
    // A default Json::Value is null, not an empty object, and still has to read as a record with
    // no keys.
    Json::Value empty;
    settings.Deserialize(empty);
    EXPECT_EQ(settings.getInterstitialAdCounter(), 2);
    EXPECT_FALSE(settings.isShowInterstitialPlus());
    EXPECT_FLOAT_EQ(settings.getShowPromotionAppRatio(), 1.5f);
    EXPECT_EQ(settings.getMaxProAppsOnPage(), 3);

    Json::Value root = parsed(R"({"interstitialAdCounter": 5, "interstitialAdPlus": true,
        "showPromotionAppRatio": 2.25, "maxProAppOnPage": 4, "fanPageId": "page-9"})");
    settings.Deserialize(root);
    EXPECT_EQ(settings.getInterstitialAdCounter(), 5);
    EXPECT_TRUE(settings.isShowInterstitialPlus());
    EXPECT_FLOAT_EQ(settings.getShowPromotionAppRatio(), 2.25f);
    EXPECT_EQ(settings.getMaxProAppsOnPage(), 4);
    EXPECT_EQ(settings.getFanpageId(), "page-9");

    // The level-passed screen divides by the counter, so one below 1 is not taken.
    for (const char* text : {R"({"interstitialAdCounter": 0})", R"({"interstitialAdCounter": -3})"}) {
        SCOPED_TRACE(text);
        Json::Value bad = parsed(text);
        // The record still holds 5 from the read above. Getting 2 shows that a refused counter
        // falls back to the default and neither keeps the earlier value nor lets 0 or -3 through.
        settings.Deserialize(bad);
        EXPECT_EQ(settings.getInterstitialAdCounter(), 2);
    }
}

TEST(JsonRecordsTest, ResponseDataKeepsItsDataAsText) {
    struct Case {
        const char* body;
        int status;
        const char* message;
        const char* data;  // null: compare as JSON with `dataJson`
        const char* dataJson;
        bool maintenance;
        const char* maintenanceMessage;
        const char* link;
        bool forceUpdate;
    };
    // Stands in when the data has no message of its own, and is returned even when there is no
    // maintenance. The message beside the status is not used for it: one case has Try later
    // outside and Back at 6 inside, and the inner one wins.
    const char* fixed = "Hệ thống đang bảo trì. Xin bạn vui lòng hãy quay lại sau ít phút.";
    // Data sent as a string is kept as it is, and if that string is itself JSON its members are
    // read too, so a success can also report maintenance. Other data is written back to text, and
    // absent data becomes null with a newline. Status 1 asks for an update in the game_out_date
    // case but not with Banned. An absent or null status reads as 0, while 9999999999 exceeds the
    // 32-bit limit of 2147483647 and gives -1.
    const Case cases[] = {
        {R"({"status": 0, "data": "plain text"})", 0, "", "plain text", nullptr, false, fixed, "", false},
        {R"({"status": 0, "data": "{\"isMaintain\": true}"})", 0, "", "{\"isMaintain\": true}", nullptr, true,
         fixed, "", false},
        {R"({"status": 2, "message": "Try later", "data": {"isMaintain": true, "message": "Back at 6"}})", 2,
         "Try later", nullptr, R"({"isMaintain": true, "message": "Back at 6"})", true, "Back at 6", "",
         false},
        {R"({"status": 1, "message": "game_out_date", "data": {"download": "https://store/app"}})", 1,
         "game_out_date", nullptr, R"({"download": "https://store/app"})", false, fixed, "https://store/app",
         true},
        {R"({"status": 3})", 3, "", "null\n", nullptr, false, fixed, "", false},
        {R"({"data": [1, 2]})", 0, "", nullptr, "[1, 2]", false, fixed, "", false},
        // The status as the number it reads as; an answer that is no object, or a status that is no
        // whole number, is an error of its own.
        {R"({"status": "0"})", 0, "", "null\n", nullptr, false, fixed, "", false},
        {R"({"status": "-2", "message": "m"})", -2, "m", "null\n", nullptr, false, fixed, "", false},
        {R"({"status": "1", "message": "Banned"})", 1, "Banned", "null\n", nullptr, false, fixed, "", false},
        {R"({"status": 2.0})", 2, "", "null\n", nullptr, false, fixed, "", false},
        {R"({"status": null})", 0, "", "null\n", nullptr, false, fixed, "", false},
        {R"({"status": true})", -1, "", "null\n", nullptr, false, fixed, "", false},
        {R"({"status": "0 "})", -1, "", "null\n", nullptr, false, fixed, "", false},
        {R"({"status": "9999999999"})", -1, "", "null\n", nullptr, false, fixed, "", false},
        {R"({"status": 1e10})", -1, "", "null\n", nullptr, false, fixed, "", false},
        {R"({"status": {"code": 0}})", -1, "", "null\n", nullptr, false, fixed, "", false},
        {"[]", -1, "", "null\n", nullptr, false, fixed, "", false},
        {"7", -1, "", "null\n", nullptr, false, fixed, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        ResponseData response;
        // Has to exist before the record is read, because the message about the status is written
        // during the read.
        engine::LogCapture log;
        ASSERT_TRUE(CJsonSerializer::Deserialize(&response, c.body));
        // One message for an unreadable status and none for a readable one, so errors the server
        // reports itself, such as 2 or -2, add nothing to the log.
        EXPECT_EQ(log.count("counts as an error"), c.status == ResponseData::UNREADABLE_STATUS ? 1 : 0);
        EXPECT_EQ(response.getErrorCode(), c.status);
        EXPECT_EQ(response.isSuccess(), c.status == 0);
        EXPECT_EQ(response.getErrorMessage(), c.message);
        EXPECT_EQ(response.getDisplayErrorMessage(), c.message);
        // Text is compared exactly. Data that was written back from JSON is parsed first, so
        // spacing and line breaks chosen by the writer don't matter.
        if (c.data != nullptr)
            EXPECT_EQ(response.getDataContent(), c.data);
        else
            EXPECT_EQ(parsed(response.getDataContent()), parsed(c.dataJson));
        EXPECT_EQ(response.isMaintainance(), c.maintenance);
        EXPECT_EQ(response.getMaintainanceMessage(), c.maintenanceMessage);
        EXPECT_EQ(response.getForceUpdateAppLink(), c.link);
        EXPECT_EQ(response.isNeedForceUpdate(), c.forceUpdate);
    }
}

TEST(JsonRecordsTest, PushInfoAndAppInfo) {
    PushInfo push;
    Json::Value root = parsed(R"({"messageId": "m1", "title": "Hi", "body": "New levels!", "data": "x"})");
    push.Deserialize(root);
    EXPECT_EQ(push.getMessageId(), "m1");
    EXPECT_EQ(push.getTitle(), "Hi");
    EXPECT_EQ(push.getBody(), "New levels!");
    EXPECT_EQ(push.getData(), "x");
    Json::Value empty(Json::objectValue);
    // The second read finds no keys and clears the body. Nothing of the first message may remain,
    // unlike the device's push token.
    push.Deserialize(empty);
    EXPECT_EQ(push.getBody(), "");

    AppInfo app("https://cdn.test/");
    Json::Value appRoot = parsed(R"({"appName": "Other", "imageLink": "icons/o.png",
        "appLink": "https://store/o", "language": "vN"})");
    app.Deserialize(appRoot);
    EXPECT_EQ(app.getAppName(), "Other");
    // The image link is the base address followed directly by the sent path, so the slash between
    // them has to come from one of the two.
    EXPECT_EQ(app.getImageLink(), "https://cdn.test/icons/o.png");
    EXPECT_EQ(app.getAppLink(), "https://store/o");
    // This record compares with vn, in any case, whereas the device's language code is vi.
    EXPECT_TRUE(app.isVietNameseApp());
    Json::Value english = parsed(R"({"language": "en"})");
    app.Deserialize(english);
    EXPECT_FALSE(app.isVietNameseApp());
    // With no image sent the link is the bare base address and not empty, so an empty check can't
    // tell whether an app has an image.
    EXPECT_EQ(app.getImageLink(), "https://cdn.test/");
}

}  // namespace
