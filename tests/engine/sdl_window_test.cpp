// The window the game, the visual tests and the benchmarks open: on SDL's dummy video driver (no
// display), a window with SDL's software renderer, its backend given to a renderer, and the order
// of closing: the renderer that holds the window's backend gets a null one before the SDL renderer
// goes, one that was given another backend since keeps it.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/render/NullRenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/render/SdlWindow.h"

using engine::SdlWindow;

namespace {

class SdlWindowTest : public ::testing::Test {
protected:
    // The dummy driver by name, whatever display the machine has.
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }

    static SdlWindow::Settings software(int width, int height) {
        SdlWindow::Settings settings{"test", width, height};
        settings.software = true;
        return settings;
    }
};

TEST_F(SdlWindowTest, OpensAtItsSizeAndItsBackendGoesBeforeItsRenderer) {
    SdlWindow window;
    ASSERT_TRUE(window.open(software(320, 200))) << window.error();
    EXPECT_TRUE(window.isOpen());
    ASSERT_NE(window.window(), nullptr);
    ASSERT_NE(window.renderer(), nullptr);
    EXPECT_EQ(window.points().width, 320.0f);
    EXPECT_EQ(window.points().height, 200.0f);
    EXPECT_EQ(window.pixels().width, 320.0f);
    EXPECT_EQ(window.pixels().height, 200.0f);
    EXPECT_EQ(window.backend(), nullptr) << "no backend until one is asked for";

    engine::Renderer renderer(new engine::NullRenderBackend());
    engine::SdlRenderBackend* backend = window.attachTo(&renderer);
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(renderer.getBackend(), backend);
    EXPECT_EQ(window.attachTo(&renderer), backend) << "attached once, the same backend";
    EXPECT_STREQ(renderer.getBackend()->getName(), "sdl");

    window.close();
    EXPECT_FALSE(window.isOpen());
    EXPECT_EQ(window.window(), nullptr);
    EXPECT_EQ(window.backend(), nullptr);
    ASSERT_NE(renderer.getBackend(), nullptr);
    EXPECT_STRNE(renderer.getBackend()->getName(), "sdl") << "the window's backend went with it";
    window.close();  // closing twice is harmless
}

TEST_F(SdlWindowTest, ARendererGivenAnotherBackendKeepsIt) {
    engine::Renderer renderer(new engine::NullRenderBackend());
    auto* other = new engine::NullRenderBackend();
    {
        SdlWindow window;
        ASSERT_TRUE(window.open(software(64, 48))) << window.error();
        ASSERT_NE(window.attachTo(&renderer), nullptr);
        renderer.setBackend(other);
    }
    EXPECT_EQ(renderer.getBackend(), other);
}

TEST_F(SdlWindowTest, AWindowThatCannotOpenSaysWhyAndHoldsNothing) {
    SdlWindow window;
    SdlWindow::Settings settings = software(64, 48);
    settings.windowFlags = SDL_WINDOW_VULKAN;  // the dummy driver has no Vulkan
    EXPECT_FALSE(window.open(settings));
    EXPECT_FALSE(window.isOpen());
    EXPECT_EQ(window.window(), nullptr);
    EXPECT_NE(window.error().find("cannot open a window"), std::string::npos) << window.error();
    engine::Renderer renderer(new engine::NullRenderBackend());
    EXPECT_EQ(window.attachTo(&renderer), nullptr);
    EXPECT_STREQ(renderer.getBackend()->getName(), "null");
}

}  // namespace
