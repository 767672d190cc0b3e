#include "platform/sdl/sdl_window.h"

#include <SDL.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "platform/engine/render/camera.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/sdl/sdl_application.h"
#include "platform/sdl/sdl_renderer.h"
#include "support/xvfb.h"

// Last: it brings in the X library's headers, whose macros (None, Bool, …)
// would clash with names above.
#include <SDL_syswm.h>

using engine::InputEvent;
using engine::Key;
using engine::Vec2;

// Third-party allocations that LeakSanitizer reports at exit. D-Bus (which SDL
// uses for the screen saver and input methods) keeps buffers for the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The GL driver leaks a little each time it is unloaded, from code that is gone
// by the time LeakSanitizer looks (so no suppression can name it): sanitised
// runs draw in software.
constexpr bool kTryHardwareRenderer = false;
#else
constexpr bool kTryHardwareRenderer = true;
#endif

class SdlWindowTest : public testing::Test {
  protected:
    // One server for the suite (a run of the whole binary need not start one per test).
    static void SetUpTestSuite() {
        auto binary = testing_support::findOnPath("Xvfb");
        if (!binary) {
            skipReason =
                new std::string("Xvfb is not installed (scripts/install-deps installs it)");
            return;
        }
        xvfb = new testing_support::Xvfb;
        std::string error;
        if (!xvfb->start(*binary, error)) {
            startError = new std::string(error);
            return;
        }
        setenv("DISPLAY", xvfb->name.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        // The software renderer draws straight into the window, without a GL texture behind it.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    static void TearDownTestSuite() {
        // Lets SDL shut down what it keeps for the process (its D-Bus connection).
        SDL_Quit();
        delete xvfb;
        xvfb = nullptr;
    }

    void SetUp() override {
        if (skipReason) GTEST_SKIP() << *skipReason;
        ASSERT_FALSE(startError) << *startError;
        engine::setConsoleLogging(false);
        sink = engine::addLogSink(
            [this](engine::LogLevel, const std::string& text) { logs.push_back(text); });
        input = &engine::Input::install(eng);
        std::string error;
        window = sdl::SdlWindow::open(eng, settings(), error);
        ASSERT_TRUE(window) << error << " on " << xvfb->name;
        frames(3);
    }
    void TearDown() override {
        if (window) window->close();
        window.reset();
        engine::removeLogSink(sink);
        engine::setConsoleLogging(true);
    }

    static sdl::WindowSettings settings() {
        sdl::WindowSettings ws;
        ws.softwareRenderer = !kTryHardwareRenderer;
        return ws;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) eng.tick();
    }
    std::uint32_t windowId() const { return SDL_GetWindowID(window->window()); }
    void pushMouseButton(bool down, int x, int y, std::uint32_t which = 0) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = windowId();
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.windowID = windowId();
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void pushKey(bool down, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = windowId();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void pushWindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = windowId();
        e.window.event = what;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // This frame's pointer events, without the hover moves the X server may add.
    std::vector<InputEvent> presses() const {
        std::vector<InputEvent> out;
        for (const InputEvent& e : input->frameEvents())
            if (e.type != engine::InputEventType::PointerMove) out.push_back(e);
        return out;
    }

    static inline testing_support::Xvfb* xvfb = nullptr;
    static inline std::string* skipReason = nullptr;
    static inline std::string* startError = nullptr;
    engine::Engine eng;
    engine::Input* input = nullptr;
    std::shared_ptr<sdl::SdlWindow> window;
    std::vector<std::string> logs;
    engine::LogSinkId sink = 0;
};

TEST_F(SdlWindowTest, OpensPortraitAndLetterboxed) {
    EXPECT_STREQ(SDL_GetWindowTitle(window->window()), "Brainteaser");
    sdl::ScreenMapping m = window->mapping();
    EXPECT_EQ(m.windowWidth, 540);
    EXPECT_EQ(m.windowHeight, 960);
    int lw = 0, lh = 0;
    SDL_RenderGetLogicalSize(window->renderer(), &lw, &lh);
    EXPECT_EQ(lw, 1080);
    EXPECT_EQ(lh, 1920);
    EXPECT_TRUE(SDL_GetWindowFlags(window->window()) & SDL_WINDOW_RESIZABLE);
    EXPECT_EQ(engine::Screen::of(eng).width(), 1080);
    EXPECT_EQ(engine::Screen::of(eng).height(), 1920);
    EXPECT_THAT(
        logs, testing::Contains(testing::HasSubstr("renderer \"" + window->rendererName() + "\"")));
}

TEST_F(SdlWindowTest, ClickArrivesAsPointerInLogicalPixels) {
    pushMouseButton(true, 54, 96);
    frames(1);
    EXPECT_TRUE(input->pointerWentDown());
    EXPECT_EQ(input->pointerPosition(), (Vec2{108, 1728}));
    pushMouseButton(false, 270, 480);
    frames(1);
    EXPECT_TRUE(input->pointerWentUp());
    EXPECT_EQ(input->pointerPosition(), (Vec2{540, 960}));

    // A mouse event SDL made from a touch is not a second press.
    pushMouseButton(true, 100, 100, SDL_TOUCH_MOUSEID);
    pushMouseButton(false, 100, 100, SDL_TOUCH_MOUSEID);
    frames(1);
    EXPECT_TRUE(presses().empty());
}

TEST_F(SdlWindowTest, FirstTouchIsTheFingerAndASecondIsIgnored) {
    pushFinger(SDL_FINGERDOWN, 11, 0.5f, 0.5f);
    pushFinger(SDL_FINGERDOWN, 12, 0.1f, 0.1f);
    pushFinger(SDL_FINGERUP, 12, 0.1f, 0.1f);
    pushFinger(SDL_FINGERUP, 11, 0.25f, 0.75f);
    frames(1);
    EXPECT_THAT(presses(), testing::ElementsAre(InputEvent::pointerDown({540, 960}),
                                                InputEvent::pointerUp({270, 480})));
}

TEST_F(SdlWindowTest, BackAndCKeys) {
    pushKey(true, SDLK_ESCAPE);
    pushKey(true, SDLK_c);
    frames(1);
    EXPECT_TRUE(input->keyWentDown(Key::Escape));
    EXPECT_TRUE(input->keyWentDown(Key::C));
    pushKey(false, SDLK_ESCAPE);
    pushKey(false, SDLK_c);
    frames(1);
    pushKey(true, SDLK_AC_BACK);
    frames(1);
    EXPECT_TRUE(input->keyWentDown(Key::Escape));
}

TEST_F(SdlWindowTest, MinimiseAndFocusReachTheEngine) {
    std::vector<std::string> seen;
    eng.pauseChanged.subscribe([&](bool p) { seen.push_back(p ? "pause" : "resume"); });
    eng.focusChanged.subscribe([&](bool f) { seen.push_back(f ? "focus" : "blur"); });
    pushMouseButton(true, 270, 480);
    frames(1);
    ASSERT_TRUE(input->pointerHeld());
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    frames(1);
    // The press held when focus went is lifted, so nothing stays stuck down.
    EXPECT_TRUE(input->pointerWentUp());
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    frames(1);
    EXPECT_THAT(seen, testing::IsSupersetOf({"blur", "pause", "resume", "focus"}));
    auto at = [&](const char* what) {
        return std::find(seen.begin(), seen.end(), what) - seen.begin();
    };
    EXPECT_LT(at("pause"), at("resume"));
}

// The server has no window manager, so nothing but the game itself moves or
// sizes the window: what SDL letterboxes for must be what the server shows.
TEST_F(SdlWindowTest, F11SwitchesDesktopFullscreenOnABareServer) {
    testing_support::XProtocolClient x;
    std::string error;
    ASSERT_TRUE(x.connect(xvfb->name, error)) << error;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window->window(), &info)) << SDL_GetError();
    const auto id = static_cast<std::uint32_t>(info.info.x11.window);
    auto before = x.geometry(id);
    ASSERT_TRUE(before);

    // The logical screen in green, the bars in red.
    sdl::SdlRenderer drawer(window->renderer());
    engine::DrawList list{1080, 1920, {1, 0, 0, 1}, {}};
    engine::DrawCommand fill;
    engine::appendQuad(fill.batch, engine::Affine2{}, {0, 0, 1080, 1920}, {0, 0, 1, 1}, {0, 1, 0, 1});
    list.commands.push_back(fill);
    eng.addHook(engine::FramePhase::Render, [&] { drawer.draw(list); });
    auto shows = [&](int px, int py) { return x.screenPixel(px, py).value_or(0x123456); };

    pushKey(true, SDLK_F11);
    frames(5);
    EXPECT_TRUE(window->fullscreen());
    SDL_Rect display{};
    SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window->window()), &display);
    auto full = x.geometry(id);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->x, display.x);
    EXPECT_EQ(full->y, display.y);
    EXPECT_EQ(full->width, display.w);
    EXPECT_EQ(full->height, display.h);
    sdl::ScreenMapping m = window->mapping();
    EXPECT_EQ(m.windowWidth, full->width);
    EXPECT_EQ(m.windowHeight, full->height);
    // 1280 × 1024: the portrait screen is 576 pixels wide in the middle.
    EXPECT_EQ(shows(display.w / 2, display.h / 2), 0x00FF00u);
    EXPECT_EQ(shows(display.w / 2 - 270, 10), 0x00FF00u);
    EXPECT_EQ(shows(display.w / 2 - 300, display.h / 2), 0xFF0000u) << "the left bar";
    EXPECT_EQ(shows(display.w / 2 + 300, display.h - 10), 0xFF0000u) << "the right bar";

    pushKey(false, SDLK_F11);
    pushKey(true, SDLK_F11);
    frames(5);
    EXPECT_FALSE(window->fullscreen());
    auto back = x.geometry(id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->x, before->x);
    EXPECT_EQ(back->y, before->y);
    EXPECT_EQ(back->width, 540);
    EXPECT_EQ(back->height, 960);
    m = window->mapping();
    EXPECT_EQ(m.windowWidth, 540);
    EXPECT_EQ(m.windowHeight, 960);
    EXPECT_EQ(shows(back->x + 5, back->y + 5), 0x00FF00u) << "the picture fills the window again";
    EXPECT_EQ(shows(back->x + 535, back->y + 955), 0x00FF00u);
}

// The default window shows the logical screen at half size, so every picture
// is filtered: with premultiplied alpha, a clear texel beside a yellow one
// makes half yellow over the ground, not a darker yellow.
TEST_F(SdlWindowTest, ScaledSpriteEdgeMixesWithTheGround) {
    auto texture = std::make_shared<engine::Texture>(
        2, 1, std::vector<engine::Rgba8>{{253, 216, 53, 255}, {0, 0, 0, 0}});
    sdl::SdlRenderer drawer(window->renderer());
    if (!drawer.premultiplied())
        GTEST_SKIP() << "the \"" << window->rendererName() << "\" renderer has no premultiplied blend";
    engine::DrawList list{1080, 1920, {253 / 255.0f, 235 / 255.0f, 241 / 255.0f, 1}, {}};
    engine::DrawCommand edge;
    edge.batch.texture = texture;
    // Two logical pixels wide: one window pixel, sampled between the texels.
    engine::appendQuad(edge.batch, engine::Affine2{}, {0, 0, 2, 2}, {0, 0, 1, 1}, engine::Color::white());
    list.commands.push_back(edge);
    drawer.draw(list);
    std::uint8_t px[4] = {};
    SDL_Rect first{0, 0, 1, 1};
    ASSERT_EQ(SDL_RenderReadPixels(window->renderer(), &first, SDL_PIXELFORMAT_RGBA32, px, 4), 0) << SDL_GetError();
    EXPECT_NEAR(px[0], 253, 3);
    EXPECT_NEAR(px[1], 226, 3);
    EXPECT_NEAR(px[2], 147, 3);
}

TEST_F(SdlWindowTest, ScreenSleepFollowsTheGame) {
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    auto app = std::make_shared<sdl::SdlApplication>(engine::Application::Info{},
                                                     [](const std::string&) { return 0; });
    app->setSleepTimeout(engine::kSleepTimeoutNeverSleep);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    app->setSleepTimeout(engine::kSleepTimeoutSystemSetting);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());

    // Asked for before there is a window: the window keeps to it when it opens.
    window->close();
    eng.setService<engine::Application>(app);
    app->setSleepTimeout(engine::kSleepTimeoutNeverSleep);
    std::string error;
    window = sdl::SdlWindow::open(eng, settings(), error);
    ASSERT_TRUE(window) << error;
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
}

TEST_F(SdlWindowTest, ClosingLetsTexturesGoFirst) {
    SDL_Texture* texture = SDL_CreateTexture(window->renderer(), SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, 4, 4);
    ASSERT_TRUE(texture) << SDL_GetError();
    int raised = 0;
    window->closing.subscribe([&] {
        ++raised;
        SDL_DestroyTexture(texture);
    });
    window->close();
    window->close();
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(window->isOpen());
    frames(2);  // a closed window's pump and present do nothing
}

TEST_F(SdlWindowTest, CloseButtonAsksForACleanQuit) {
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    frames(1);
    EXPECT_TRUE(eng.quitRequested());
}

TEST_F(SdlWindowTest, SigtermAsksForACleanQuit) {
    struct sigaction current {};
    ::sigaction(SIGTERM, nullptr, &current);
    // Raising it with no handler of SDL's would end the test process.
    if (current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN)
        GTEST_SKIP() << "SIGTERM was not at its default when SDL started, so SDL left it alone";
    ::raise(SIGTERM);
    frames(1);
    EXPECT_TRUE(eng.quitRequested());
}

}  // namespace
