#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "EngineTestSupport.h"
#include "engine/base/Base64.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/base/Value.h"
#include "engine/base/Vector.h"
#include "support/UnopenableFile.h"

using namespace engine;

namespace {

// Makes destruction visible: the destructor adds one to a counter owned by the test. Objects from
// create() belong to the autorelease pool, so a bare pointer to one is good only until the next
// drain unless something retains it.
class Probe : public Ref {
public:
    explicit Probe(int* destroyed) : _destroyed(destroyed) {}
    ~Probe() override { ++*_destroyed; }
    static Probe* create(int* destroyed) {
        auto* p = new Probe(destroyed);
        p->autorelease();
        return p;
    }

private:
    // Borrowed, and written to in the destructor, so the counter has to outlive the object. The
    // tests count each probe dead before their local counter goes out of scope.
    int* _destroyed;
};

TEST(AutoreleasePool, ObjectLivesExactlyUntilTheDrain) {
    int destroyed = 0;
    Probe* kept = Probe::create(&destroyed);
    Probe::create(&destroyed);
    // Raises the count from 1 to 2. The drain takes back the pool's share, leaving 1, and the
    // release below brings it to 0.
    kept->retain();
    EXPECT_EQ(destroyed, 0);
    AutoreleasePool::getInstance()->drain();
    EXPECT_EQ(destroyed, 1) << "the unretained object goes at the drain, the retained one stays";
    kept->release();
    EXPECT_EQ(destroyed, 2);
}

// An object whose init with arguments succeeds or fails as it is told, for initOrDelete.
class Initialised : public Ref {
public:
    explicit Initialised(int* destroyed) : _destroyed(destroyed) {}
    ~Initialised() override { ++*_destroyed; }
    bool initWith(bool succeed, const std::string& name) {
        _name = name;
        return succeed;
    }
    const std::string& name() const { return _name; }

private:
    int* _destroyed;
    std::string _name;
};

TEST(AutoreleasePool, InitOrDeleteKeepsWhatInitsAndDeletesWhatFails) {
    for (const bool succeed : {true, false}) {
        SCOPED_TRACE(succeed ? "init succeeds" : "init fails");
        int destroyed = 0;
        const size_t pooled = AutoreleasePool::getInstance()->size();
        Initialised* object =
            initOrDelete(new Initialised(&destroyed), &Initialised::initWith, succeed, std::string("probe"));
        if (succeed) {
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(object->name(), "probe") << "the arguments reach the init";
            EXPECT_TRUE(AutoreleasePool::getInstance()->contains(object));
            EXPECT_EQ(object->getReferenceCount(), 1u) << "its one reference is the pool's";
            EXPECT_EQ(destroyed, 0);
            AutoreleasePool::getInstance()->drain();
            EXPECT_EQ(destroyed, 1);
        } else {
            EXPECT_EQ(object, nullptr);
            EXPECT_EQ(destroyed, 1) << "a failed object is deleted at once";
            EXPECT_EQ(AutoreleasePool::getInstance()->size(), pooled) << "and never pooled";
        }
    }
}

TEST(RetainingVector, CopiesRetainAndErasingReleases) {
    int destroyed = 0;
    Vector<Probe*> list;
    Probe* a = Probe::create(&destroyed);
    Probe* b = Probe::create(&destroyed);
    list.pushBack(a);
    list.pushBack(b);
    {
        Vector<Probe*> copy = list;
        EXPECT_EQ(a->getReferenceCount(), 3u);  // pool + list + copy
    }
    // The copy's destructor has already lowered the counts from 3 to 2. The drain lowers them to
    // 1, so from here on the list is the sole owner.
    AutoreleasePool::getInstance()->drain();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(list.getIndex(b), 1);
    // Drops the last reference, so the object dies inside this call rather than at a later drain.
    list.eraseObject(a);
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(list.contains(a));
    // The list holds just b at this point. Inserting at 0 moves b to index 1, and the second drain
    // leaves the newcomer owned by the list alone.
    list.insert(0, Probe::create(&destroyed));
    AutoreleasePool::getInstance()->drain();
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list.at(1), b);
    // Two objects are left in the list. Their deaths take the counter from 1 to 3.
    list.clear();
    EXPECT_EQ(destroyed, 3);
}

// Map properties arrive as text, and the table fixes how they read. Empty text, "0" and "false"
// are false, while the other samples are true even where their number is 0, as with "true".
// Numbers are taken from the front: " 12abc" skips the space and stops at the letters, giving 12,
// and "90.7" as an int is cut to 90, not rounded to 91.
TEST(Value, TextConversionsOfMapProperties) {
    struct Case {
        const char* text;
        bool asBool;
        int asInt;
        float asFloat;
    };
    const Case cases[] = {
        {"false", false, 0, 0.0f},  {"0", false, 0, 0.0f},    {"", false, 0, 0.0f},
        {"true", true, 0, 0.0f},    {"1", true, 1, 1.0f},     {"90.7", true, 90, 90.7f},
        {"-450", true, -450, -450}, {" 12abc", true, 12, 12},
    };
    for (const Case& c : cases) {
        Value v(c.text);
        EXPECT_EQ(v.asBool(), c.asBool) << c.text;
        EXPECT_EQ(v.asInt(), c.asInt) << c.text;
        EXPECT_FLOAT_EQ(v.asFloat(), c.asFloat) << c.text;
    }
    // Numbers no int can hold read as 0, never as whatever the conversion happens to give.
    for (const Value& huge : {Value(1e30), Value(-1e30f), Value(std::nan("")), Value("99999999999999")})
        EXPECT_EQ(huge.asInt(), 0) << huge.asString();
    ValueMap map;
    map["ROOM_TYPE"] = Value(3);
    EXPECT_TRUE(hasKey(map, "ROOM_TYPE"));
    // A lookup of a missing key yields a null Value, so callers can test the result instead of
    // checking for the key first.
    EXPECT_TRUE(valueForKey(map, "missing").isNull());
    Value copy(map);
    EXPECT_EQ(copy.asValueMap().at("ROOM_TYPE").asString(), "3");
}

// Rectangles include their borders: a reaches x = 10, so a neighbour starting at 10 intersects it
// and one starting at 10.5 does not. Angles are in radians and signed, positive when the turn from
// the first vector to the second is counter-clockwise.
TEST(Geometry, EdgesCountAndAnglesAreCounterClockwise) {
    Rect a(0, 0, 10, 10), touching(10, 0, 5, 5), apart(10.5f, 0, 5, 5);
    EXPECT_TRUE(a.intersectsRect(touching));
    EXPECT_FALSE(a.intersectsRect(apart));
    EXPECT_TRUE(a.containsPoint(Vec2(10, 10)));
    EXPECT_FALSE(a.containsPoint(Vec2(10.01f, 5)));
    EXPECT_NEAR(Vec2(1, 0).getAngle(Vec2(0, 1)), 1.5707963f, 1e-6f);
    EXPECT_NEAR(Vec2(0, 1).getAngle(Vec2(1, 0)), -1.5707963f, 1e-6f);
    EXPECT_EQ(Vec2(1, 0).getAngle(Vec2(2, 0)), 0.0f);
    // The pivot is (1, 1), so the offset is (1, 0). A quarter turn makes it (0, 1), and adding the
    // pivot back gives (1, 2).
    Vec2 turned = Vec2(2, 1).rotateByAngle(Vec2(1, 1), 1.5707963f);
    EXPECT_NEAR(turned.x, 1.0f, 1e-5f);
    EXPECT_NEAR(turned.y, 2.0f, 1e-5f);
}

TEST(Base64, RoundTripAndRejectsBadText) {
    // Lengths 0 to 6 go through each remainder modulo 3 twice or more: one byte over needs "==",
    // two need "=", none needs no padding. The last sample gives its length explicitly because it
    // starts with a zero byte, which would otherwise end the string at once.
    const std::string samples[] = {"",     "f",     "fo",     "foo",
                                   "foob", "fooba", "foobar", std::string("\0\xff\x10", 3)};
    const std::string encoded[] = {"", "Zg==", "Zm8=", "Zm9v", "Zm9vYg==", "Zm9vYmE=", "Zm9vYmFy", "AP8Q"};
    for (size_t i = 0; i < std::size(samples); ++i) {
        EXPECT_EQ(base64Encode(samples[i]), encoded[i]);
        std::vector<unsigned char> back;
        ASSERT_TRUE(base64Decode(encoded[i], back));
        EXPECT_EQ(std::string(back.begin(), back.end()), samples[i]);
    }
    // The bad texts differ in kind: a length that is not a multiple of 4, a single symbol that
    // cannot fill a byte, a character outside the alphabet, padding followed by more data, and
    // padding at the start.
    for (const char* bad : {"Zg=", "Z===", "Zm9v!A==", "Zg==Zg==", "=Zg="}) {
        // Starts as a non-null marker, so finding null afterwards proves that the failing call
        // itself cleared the pointer.
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        EXPECT_EQ(base64Decode(reinterpret_cast<const unsigned char*>(bad), unsigned(strlen(bad)), &out), 0)
            << bad;
        EXPECT_EQ(out, nullptr);
    }
}

// Gives each test a fresh directory and the path of a store file that does not exist yet.
class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be a writable array ending in six X characters, since mkdtemp overwrites them in
        // place with the name it picked.
        char pattern[] = "/tmp/quorridor-store-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _dir = pattern;
        _path = _dir + "/UserDefault.xml";
    }
    // Removes the whole directory, because tests also leave files beside the store, such as a
    // temporary or a set-aside copy.
    void TearDown() override { std::system(("rm -rf '" + _dir + "'").c_str()); }
    std::string _dir, _path;
};

TEST_F(UserDefaultTest, ValuesSurviveARestartWithoutFlush) {
    {
        UserDefault store(_path);
        EXPECT_TRUE(store.getBoolForKey("isSoundOn", true));
        store.setBoolForKey("TUTORIAL_1", true);
        store.setBoolForKey("isFirstTime", false);
        // no flush: the process could die here
    }
    UserDefault reopened(_path);
    // The defaults passed for stored keys are the opposite of the stored values, so a lost value
    // would show. The last key was not stored and falls back to its default.
    EXPECT_TRUE(reopened.getBoolForKey("TUTORIAL_1", false));
    EXPECT_FALSE(reopened.getBoolForKey("isFirstTime", true));
    EXPECT_TRUE(reopened.getBoolForKey("isMusicOn", true));
}

TEST_F(UserDefaultTest, CrashBetweenWritingAndRenamingKeepsTheOldValues) {
    {
        UserDefault store(_path);
        store.setBoolForKey("isMusicOn", false);
    }
    // A crash while the next version was being written leaves a half temporary file beside it.
    std::ofstream(_path + ".tmp") << "<?xml version=\"1.0\"?><userDefault><bool key=\"isMusicOn\" val";
    UserDefault afterCrash(_path);
    EXPECT_FALSE(afterCrash.getBoolForKey("isMusicOn", true));
    // Saving again has to work with the half-written leftover still lying there, and must carry
    // over the older value as well as the new one.
    afterCrash.setBoolForKey("isSoundOn", false);
    UserDefault again(_path);
    EXPECT_FALSE(again.getBoolForKey("isMusicOn", true));
    EXPECT_FALSE(again.getBoolForKey("isSoundOn", true));
}

TEST_F(UserDefaultTest, UnreadableFileIsKeptAsideAndDefaultsApply) {
    std::ofstream(_path) << "not xml at all";
    // Has to exist before the store, whose constructor does the loading and logging.
    LogCapture logs;
    UserDefault store(_path);
    EXPECT_TRUE(logs.contains("cannot be read"));
    EXPECT_TRUE(store.getBoolForKey("isSoundOn", true));
    // Saving now creates a new store file. The set-aside copy must still hold the original bytes
    // afterwards.
    store.setBoolForKey("isSoundOn", false);
    std::string kept;
    ASSERT_TRUE(FileUtils::readFile(_path + ".unreadable-1", kept));
    EXPECT_EQ(kept, "not xml at all");
}

// Reading separates three outcomes: a missing file, a file that was read, and one that is there
// but cannot be opened. Only the second changes the output string, which the "before" marker
// shows. Writing over an unopenable file is refused with one log line, leaves no temporary file
// behind, and the old content is back once the file is mended.
TEST_F(UserDefaultTest, StoredFilesAreReadAbsentOrUnreadableAndAnUnreadableOneIsNeverReplaced) {
    std::string out = "before";
    EXPECT_EQ(FileUtils::readStoredFile(_path, out), FileUtils::StoredFile::ABSENT);
    EXPECT_EQ(out, "before");
    ASSERT_TRUE(FileUtils::writeFileAtomically(_path, "stored"));
    EXPECT_EQ(FileUtils::readStoredFile(_path, out), FileUtils::StoredFile::READ);
    EXPECT_EQ(out, "stored");
    for (const testsupport::UnopenableFile& way : testsupport::unopenableFiles()) {
        SCOPED_TRACE(way.name);
        way.make(_path);
        std::string why;
        out = "before";
        EXPECT_EQ(FileUtils::readStoredFile(_path, out, &why), FileUtils::StoredFile::UNREADABLE);
        EXPECT_EQ(out, "before");
        EXPECT_FALSE(why.empty());
        EXPECT_FALSE(FileUtils::readFile(_path, out));
        {
            LogCapture logs;
            EXPECT_FALSE(FileUtils::writeFileAtomically(_path, "replaced"));
            EXPECT_EQ(logs.count("it is not written over"), 1) << logs.text();
        }
        EXPECT_FALSE(FileUtils::isRegularFile(_path + ".tmp"));
        way.mend(_path);
        ASSERT_TRUE(FileUtils::readFile(_path, out));
        EXPECT_EQ(out, "stored");
    }
}

TEST_F(UserDefaultTest, AFileThatCannotBeOpenedGivesDefaultsForTheRunAndIsNeverWrittenOver) {
    for (const testsupport::UnopenableFile& way : testsupport::unopenableFiles()) {
        SCOPED_TRACE(way.name);
        // This temporary store is gone at the end of the statement, so the value is on disk before
        // the file is made unopenable.
        UserDefault(_path).setBoolForKey("isSoundOn", false);
        way.make(_path);
        {
            LogCapture logs;
            UserDefault store(_path);
            EXPECT_EQ(logs.count("is there but cannot be opened"), 1) << logs.text();
            EXPECT_TRUE(store.isFileLeftAlone());
            EXPECT_TRUE(store.getBoolForKey("isSoundOn", true)) << "the run starts from the defaults";
            store.setBoolForKey("isMusicOn", false);
            EXPECT_FALSE(store.getBoolForKey("isMusicOn", true)) << "the run keeps its changes in memory";
            // Even an explicit flush must leave the disk alone. Unlike text that does not parse, a
            // file that cannot be opened is not moved aside either.
            store.flush();
        }
        EXPECT_FALSE(FileUtils::isRegularFile(_path + ".tmp"));
        EXPECT_FALSE(FileUtils::isRegularFile(_path + ".unreadable-1"));
        // The player mends the file: every value stored before is there, none of this run's.
        way.mend(_path);
        UserDefault mended(_path);
        EXPECT_FALSE(mended.isFileLeftAlone());
        EXPECT_FALSE(mended.getBoolForKey("isSoundOn", true));
        EXPECT_TRUE(mended.getBoolForKey("isMusicOn", true));
        // The next way of breaking the file starts from no file at all, just as the first one did.
        std::remove(_path.c_str());
    }
}

class FileSearchTest : public enginetest::EngineTest {};

// Search paths are tried in the order given, then the root, and a name found nowhere gives an
// empty string. The file present in both directories resolves to the first, and reading its text
// goes through the same lookup.
TEST_F(FileSearchTest, FirstSearchPathWinsAndRootComesLast) {
    auto* files = FileUtils::getInstance();
    files->setSearchPaths({"search/first", "search/second"});
    EXPECT_EQ(files->fullPathForFilename("both.txt"), enginetest::fixture("search/first/both.txt"));
    EXPECT_EQ(files->fullPathForFilename("second_only.txt"),
              enginetest::fixture("search/second/second_only.txt"));
    EXPECT_EQ(files->fullPathForFilename("root_only.txt"), enginetest::fixture("root_only.txt"));
    EXPECT_EQ(files->fullPathForFilename("absent.txt"), "");
    EXPECT_EQ(files->getStringFromFile("both.txt"), "first\n");
    // Replaces the last part of the second path with the given name, as a font description needs
    // to find its page image beside it.
    EXPECT_EQ(FileUtils::fullPathFromRelativeFile("page.png", "/a/b/font.fnt"), "/a/b/page.png");
}

}  // namespace
