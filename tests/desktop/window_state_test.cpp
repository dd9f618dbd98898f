// What the window remembers between starts: the file's text read back, and every bad file refused
// with a reason (the window then starts at its default size).

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "platform/desktop/WindowMode.h"

namespace fs = std::filesystem;
using desktop::WindowState;

namespace {

TEST(WindowState, WrittenStatesReadBack) {
    for (const WindowState& state :
         {WindowState{1024, 768, false}, WindowState{1136, 640, true}, WindowState{16, 16384, false}}) {
        WindowState read{1, 1, false};
        std::string error;
        ASSERT_TRUE(WindowState::parse(state.serialize(), read, error)) << error;
        EXPECT_EQ(read.width, state.width);
        EXPECT_EQ(read.height, state.height);
        EXPECT_EQ(read.fullscreen, state.fullscreen);
    }
}

TEST(WindowState, BadTextIsRefusedAndLeavesTheStateAsItWas) {
    struct Row {
        const char* text;
        const char* reason;
    };
    const std::vector<Row> rows = {
        {"", "lacks"},
        {"width 800\nheight 600\n", "lacks"},
        {"width 800\nheight 600\nfullscreen 2\n", "fullscreen is 0 or 1"},
        {"width 15\nheight 600\nfullscreen 0\n", "no window size"},
        {"width 800\nheight 99999\nfullscreen 0\n", "no window size"},
        {"width 800x\nheight 600\nfullscreen 0\n", "is not 'NAME NUMBER'"},
        {"width 800 600\nheight 600\nfullscreen 0\n", "is not 'NAME NUMBER'"},
        {"width\nheight 600\nfullscreen 0\n", "is not 'NAME NUMBER'"},
        {"depth 8\nwidth 800\nheight 600\nfullscreen 0\n", "unknown name 'depth'"},
        {"\x89PNG\r\n", "is not 'NAME NUMBER'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        WindowState state{640, 480, true};
        std::string error;
        EXPECT_FALSE(WindowState::parse(row.text, state, error));
        EXPECT_NE(error.find(row.reason), std::string::npos) << error;
        EXPECT_EQ(state.width, 640);
        EXPECT_EQ(state.height, 480);
        EXPECT_TRUE(state.fullscreen);
    }
}

TEST(WindowState, TheFileIsReplacedWholeAndAFolderInItsPlaceIsSaid) {
    std::string pattern = (fs::temp_directory_path() / "quorridor-window-XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
    const std::string path = WindowState::pathIn(pattern);
    WindowState read;
    std::string error;
    EXPECT_FALSE(WindowState::load(path, read, error));
    EXPECT_TRUE(error.empty()) << "no file is no fault: " << error;
    ASSERT_TRUE(WindowState::save(path, WindowState{960, 640, true}));
    ASSERT_TRUE(WindowState::load(path, read, error)) << error;
    EXPECT_EQ(read.width, 960);
    EXPECT_EQ(read.height, 640);
    EXPECT_TRUE(read.fullscreen);
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    fs::remove(path);
    fs::create_directory(path);
    EXPECT_FALSE(WindowState::load(path, read, error));
    EXPECT_FALSE(error.empty());
    fs::remove_all(pattern);
}

}  // namespace
