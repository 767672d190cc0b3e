/*
 * Opens the SDL window with its renderer and carries its input to the engine in two stages. As SDL
 * pushes an event, a watch copies the pointer and key events it wants into a list guarded by a
 * mutex. Later pump() polls the same events from SDL's queue, acts on those about the window or
 * the app, then empties the list, maps positions and posts the results to Input. A hook at the end
 * of each frame presents the picture. open() builds everything in a fixed order and close() takes
 * it down in the reverse order of need, renderer before window before video subsystem.
 */
#include "platform/sdl/sdl_window.h"

#include <SDL.h>

#include "platform/engine/core/application.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/prefs/settings.h"
#include "platform/sdl/library_output.h"
#include "platform/sdl/sdl_application.h"

namespace sdl {

using engine::Key;

namespace {

// SDL_GetError() gives an empty text when nothing was recorded, so that case gets words of its own
// and a message never ends in a bare colon.
std::string sdlError() {
    const char* e = SDL_GetError();
    return (e && *e) ? e : "unknown SDL error";
}

// Letters and digits are mapped by offset, which needs Key::A onwards and Key::Num0 onwards to run
// without gaps in the order SDL has them: SDLK_c is SDLK_a + 2 and becomes Key::A + 2. Keys that
// end as Unknown are dropped by capture().
Key keyFromSdl(SDL_Keycode sym) {
    if (sym >= SDLK_a && sym <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (sym - SDLK_a));
    // Only the digits of the main row fall in this range; keypad digits have codes of their own
    // and come out as Unknown.
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Num0) + (sym - SDLK_0));
    switch (sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        default:
            return Key::Unknown;
    }
}

constexpr int kMaxWindowSide = 16384;
// Smallest window, screen points: a tenth of the logical screen.
constexpr int kMinWindowWidth = kLogicalWidth / 10;
constexpr int kMinWindowHeight = kLogicalHeight / 10;

}  // namespace

// SDL takes a plain C callback with a user pointer, so this static function turns the pointer back
// into the window. It is a friend of SdlWindow because capture() is private. SDL ignores what an
// event watch returns.
struct WindowEventWatch {
    static int SDLCALL onEvent(void* self, SDL_Event* event) {
        static_cast<SdlWindow*>(self)->capture(*event);
        return 0;
    }
};

// The defaults are read from a default-made WindowSettings, so the header is the one place to
// change them. The title has no setting.
void WindowSettings::declare(engine::Settings& s) {
    WindowSettings d;
    s.declare("windowWidth", d.width, "width of the game window, screen points");
    s.declare("windowHeight", d.height, "height of the game window, screen points");
    s.declare("windowFullscreen", d.fullscreen, "start in desktop fullscreen (F11 switches)");
    s.declare("softwareRenderer", d.softwareRenderer,
              "draw with SDL's software renderer, not the GPU");
}

// The sizes are read as numbers and cut to whole points, 540.9 to 540. Whether they are acceptable
// is decided in open().
WindowSettings WindowSettings::fromSettings(const engine::Settings& s) {
    WindowSettings w;
    w.width = static_cast<int>(s.getNumber("windowWidth"));
    w.height = static_cast<int>(s.getNumber("windowHeight"));
    w.fullscreen = s.getBool("windowFullscreen");
    w.softwareRenderer = s.getBool("softwareRenderer");
    return w;
}

// The order matters: size check, hints, video, window, event watch, renderer, and the engine last,
// so a failed open leaves nothing registered there. Until `self` exists each failure gives the
// video subsystem back by hand; after that close() does it.
std::shared_ptr<SdlWindow> SdlWindow::open(engine::Engine& engine, const WindowSettings& settings,
                                           std::string& error) {
    // Both limits are included: 108x192 is the smallest size accepted, 16384 the longest side.
    // Refusing here, before SDL is touched, means there is nothing to undo.
    if (settings.width < kMinWindowWidth || settings.height < kMinWindowHeight ||
        settings.width > kMaxWindowSide || settings.height > kMaxWindowSide) {
        error = "window size " + std::to_string(settings.width) + "x" +
                std::to_string(settings.height) + " is out of range (" +
                std::to_string(kMinWindowWidth) + "x" + std::to_string(kMinWindowHeight) + " to " +
                std::to_string(kMaxWindowSide) + " per side)";
        return nullptr;
    }
    // The mouse is the finger already; touch events made from it would count twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Without this Android handles the back button itself; with it the button arrives as the key
    // SDLK_AC_BACK, which keyFromSdl() turns into Escape.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // The logical screen is drawn at half size in the default window: filter, don't drop pixels.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The display client libraries print their own complaints when there is
    // no display; the error below says it in one line.
    bool started = false;
    // SDL counts the users of a subsystem, so this one success must be matched by exactly one
    // SDL_QuitSubSystem: on the failure paths below, or in close() once the window belongs to
    // `self`.
    withoutLibraryOutput([&] { started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; });
    if (!started) {
        error = "no display: SDL video cannot start: " + sdlError();
        return nullptr;
    }
    // With no display SDL falls back to drivers that show nothing at all; a
    // window there would play on unseen.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "offscreen" || driver == "dummy") {
        error = "no display: SDL's video driver is \"" + driver + "\", which shows nothing (is DISPLAY set?)";
        // Video did start here, only with a driver of no use, so it has to be given back, unlike
        // in the branch above.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // With high DPI allowed the renderer may have more pixels than the window has points, which is
    // why ScreenMapping keeps both sizes.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         settings.width, settings.height, flags);
    if (!window) {
        // The text is fetched before the subsystem is shut down, since later SDL calls may replace
        // it.
        error = "cannot open the window: " + sdlError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // The same minimum as the check above, so that dragging the border cannot make the window
    // smaller than open() would accept.
    SDL_SetWindowMinimumSize(window, kMinWindowWidth, kMinWindowHeight);

    // The constructor is private, which rules out std::make_shared. Once window_ is set below, the
    // window belongs to `self` and every later exit must go through close().
    std::shared_ptr<SdlWindow> self(new SdlWindow(engine));
    self->window_ = window;
    // Used by setFullscreen(false) if the game started in fullscreen. SDL_SetWindowPosition takes
    // the centred marker as readily as a coordinate.
    self->windowed_ = {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width, settings.height};
    // Set before the watch is added, because capture() compares the window id of mouse and key
    // events with it and may run as soon as the watch exists.
    self->windowId_ = SDL_GetWindowID(window);
    // Before the renderer exists, so this watch sees pointer coordinates before
    // the renderer's own watch rewrites them into its logical size.
    SDL_AddEventWatch(&WindowEventWatch::onEvent, self.get());
    // The watch holds a raw pointer to this object; the flag makes close() remove it before the
    // object goes away.
    self->watching_ = true;

    std::string hardwareError;
    if (!settings.softwareRenderer) {
        self->renderer_ =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        // Not an error yet, as the software renderer may still work; the text is kept for the log
        // line so that a slow start-up can be explained.
        if (!self->renderer_) hardwareError = sdlError();
    }
    // Reached both when software was asked for and when the hardware attempt failed.
    if (!self->renderer_) self->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!self->renderer_) {
        error = "cannot make a renderer: " + sdlError();
        self->close();
        return nullptr;
    }
    // The first fit, so that drawing is in logical coordinates from the first frame, before any
    // size event.
    self->refreshLetterbox();
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(self->renderer_, &info);
    self->rendererName_ = info.name ? info.name : "?";
    // Taken from the renderer that was made, not from what was asked for, since SDL may grant
    // other flags than the ones requested.
    self->hardware_ = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    std::string how = self->hardware_ ? "hardware" : "software";
    if (info.flags & SDL_RENDERER_PRESENTVSYNC) how += ", vsync";
    if (!hardwareError.empty())
        how += "; no hardware renderer: " + hardwareError;
    else if (settings.softwareRenderer)
        how += "; asked for by softwareRenderer";
    ScreenMapping m = self->mapping();
    engine::log("Window: " + std::to_string(m.windowWidth) + "x" + std::to_string(m.windowHeight) +
                " points, " + std::to_string(m.outputWidth) + "x" + std::to_string(m.outputHeight) +
                " pixels, renderer \"" + self->rendererName_ + "\" (" + how + ")");

    // SDL keeps the screen awake by default; it sleeps unless the game has asked otherwise.
    auto* app = engine.service<engine::Application>();
    applySleepTimeout(app ? app->sleepTimeout() : engine::kSleepTimeoutSystemSetting);
    engine::Screen::of(engine).setSize(kLogicalWidth, kLogicalHeight);
    engine::Input::install(engine).addBackend(self);
    std::weak_ptr<SdlWindow> weak = self;
    // The hook holds only a weak pointer; a shared one would keep the window alive for as long as
    // the engine keeps the hook.
    engine.addHook(engine::FramePhase::EndOfFrame, [weak] {
        if (auto w = weak.lock()) w->present();
    });
    return self;
}

SdlWindow::~SdlWindow() {
    close();
}

// Listeners of `closing` run first, while textures can still be destroyed. Each step tests and
// then clears its own member, so a second call, such as the destructor's after an explicit close,
// does nothing.
void SdlWindow::close() {
    if (renderer_) closing.invoke();
    if (watching_) {
        // SDL finds the watch by function and user pointer together, so both must be the same as
        // in open().
        SDL_DelEventWatch(&WindowEventWatch::onEvent, this);
        watching_ = false;
    }
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        // Tied to the window because open() has already given the subsystem back whenever no
        // window was made.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// After close() the result is the default mapping of 540x960 points and pixels. For an open window
// of that size on a 2× display it is 540x960 points and 1080x1920 pixels.
ScreenMapping SdlWindow::mapping() const {
    ScreenMapping m;
    if (!window_) return m;
    SDL_GetWindowSize(window_, &m.windowWidth, &m.windowHeight);
    if (renderer_)
        SDL_GetRendererOutputSize(renderer_, &m.outputWidth, &m.outputHeight);
    else
        SDL_GetWindowSizeInPixels(window_, &m.outputWidth, &m.outputHeight);
    return m;
}

bool SdlWindow::fullscreen() const {
    // The desktop fullscreen flag is made of several bits and shares one with exclusive
    // fullscreen, so the whole mask is compared; a test for non-zero would accept either mode.
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                          SDL_WINDOW_FULLSCREEN_DESKTOP;
}

// Asking for the state already in force returns at once. That also protects windowed_, which a
// second switch on would overwrite with the fullscreen placement.
void SdlWindow::setFullscreen(bool on) {
    if (!window_ || on == fullscreen()) return;
    // SDL takes the display's size for the window's as soon as it asks the
    // window manager for fullscreen. With no window manager (a bare X server)
    // nobody acts on the request and the picture would be letterboxed for a
    // window the display does not show, so the window is also moved and sized
    // by hand: a window manager honours that or overrides it.
    if (on) {
        // Saved before the window is moved below, or the placement to return to would be lost.
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
        SDL_Rect display{};
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display) == 0) {
            SDL_SetWindowPosition(window_, display.x, display.y);
            SDL_SetWindowSize(window_, display.w, display.h);
        }
    }
    bool switched = SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
    if (!switched)
        engine::logWarning("Window: cannot switch fullscreen " + std::string(on ? "on" : "off") +
                           ": " + sdlError());
    // Also runs when switching on failed, to undo the move over the display made above. The size
    // goes first because SDL works out a centred position from the size the window has at that
    // moment.
    if (!on || !switched) {
        SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
    refreshLetterbox();
}

// Remembers the output size it fitted to, which pump() compares with the current one to notice a
// change that came without an event.
void SdlWindow::refreshLetterbox() {
    if (!renderer_) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    letterboxedWidth_ = w;
    letterboxedHeight_ = h;
    // Setting the logical size again makes SDL fit it to the output as it is now.
    SDL_RenderSetLogicalSize(renderer_, kLogicalWidth, kLogicalHeight);
}

// Only copies what is needed; mapping and posting wait for pump(), in the engine's Input phase. An
// early return means the event is of no interest as input, though handleWindowEvent() still sees
// it when the queue is polled.
void SdlWindow::capture(const SDL_Event& e) {
    // The kind starts as Pointer, so the mouse and touch cases fill in only the pointer and the
    // key cases set the kind.
    Captured c;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events too; SDL's mouse copies of them would double the
            // input.
            if (e.button.windowID != windowId_ || e.button.which == SDL_TOUCH_MOUSEID ||
                e.button.button != SDL_BUTTON_LEFT)
                return;
            c.pointer.kind = e.type == SDL_MOUSEBUTTONDOWN ? RawPointer::Kind::MouseDown
                                                           : RawPointer::Kind::MouseUp;
            c.pointer.at = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
            break;
        case SDL_MOUSEMOTION:
            // Motion is taken with or without a button held; PointerTranslator decides whether it
            // counts.
            if (e.motion.windowID != windowId_ || e.motion.which == SDL_TOUCH_MOUSEID) return;
            c.pointer.kind = RawPointer::Kind::MouseMove;
            c.pointer.at = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            c.pointer.kind = e.type == SDL_FINGERDOWN ? RawPointer::Kind::TouchDown
                             : e.type == SDL_FINGERUP ? RawPointer::Kind::TouchUp
                                                      : RawPointer::Kind::TouchMove;
            c.pointer.at = {e.tfinger.x, e.tfinger.y};
            c.pointer.finger = static_cast<std::int64_t>(e.tfinger.fingerId);
            // Scaling to window points is left to pump(), which has the window's size at hand.
            c.normalised = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A held key sends repeats; dropping them leaves one KeyDown for each press.
            if (e.key.windowID != windowId_ || e.key.repeat) return;
            c.key = keyFromSdl(e.key.keysym.sym);
            // F11 ends here too, so the engine gets no key event for it; handleWindowEvent() acts
            // on it instead.
            if (c.key == Key::Unknown) return;
            c.kind = e.type == SDL_KEYDOWN ? Captured::Kind::KeyDown : Captured::Kind::KeyUp;
            break;
        default:
            return;
    }
    std::lock_guard lock(capturedMutex_);
    captured_.push_back(c);
}

// Minimising and going to the background can both report the same pause. Passing on only changes
// gives listeners one call for each.
void SdlWindow::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    engine_->pauseChanged.invoke(paused);
}

// Called by pump() for each polled event. Pointer events need nothing here, as capture() has
// already copied them; events about the whole app come first, then those that name a window.
void SdlWindow::handleWindowEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            // The close button, Alt-F4 and SIGTERM all end here: a normal quit,
            // so quit handlers run and preferences are written.
            engine_->requestQuit();
            return;
        case SDL_APP_WILLENTERBACKGROUND:
            setPaused(true);
            return;
        case SDL_APP_DIDENTERFOREGROUND:
            setPaused(false);
            return;
        case SDL_KEYDOWN:
            if (e.key.windowID == windowId_ && e.key.keysym.sym == SDLK_F11 && !e.key.repeat)
                setFullscreen(!fullscreen());
            return;
        case SDL_WINDOWEVENT:
            break;
        default:
            return;
    }
    if (e.window.windowID != windowId_) return;
    switch (e.window.event) {
        // SDL sends SDL_QUIT by itself only when the last window closes; this covers a close while
        // another window is open.
        case SDL_WINDOWEVENT_CLOSE:
            engine_->requestQuit();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            setPaused(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        // A minimised window can come back maximised, so this ends the pause as well. When there
        // is no pause, setPaused() does nothing.
        case SDL_WINDOWEVENT_MAXIMIZED:
            setPaused(false);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            refreshLetterbox();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            engine_->focusChanged.invoke(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST: {
            // A press held when focus goes may never see its release.
            {
                // Queued behind the presses already captured. Cancelling at once could find
                // nothing held yet, and a press still waiting in the list would then be posted
                // with no release after it.
                std::lock_guard lock(capturedMutex_);
                captured_.push_back({Captured::Kind::Cancel, {}, false, Key::Unknown});
            }
            // The block above has let go of the mutex by now. A listener that made SDL push an
            // event while it was held would block in capture().
            engine_->focusChanged.invoke(false);
            break;
        }
        default:
            break;
    }
}

// Polling comes first, so that a resize or a loss of focus seen in this frame is already in force
// when the captured input is mapped.
void SdlWindow::pump(engine::Input& input, std::int64_t) {
    if (!window_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleWindowEvent(e);
    // An output that changed size without an event (a display's scale) is caught here.
    if (renderer_) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        if (w != letterboxedWidth_ || h != letterboxedHeight_) refreshLetterbox();
    }

    std::vector<Captured> batch;
    {
        std::lock_guard lock(capturedMutex_);
        // Takes the whole list in one step, so the lock is not held while input is posted. What is
        // captured from now on waits for the next pump.
        batch.swap(captured_);
    }
    if (batch.empty()) return;
    ScreenMapping m = mapping();
    for (Captured& c : batch) {
        switch (c.kind) {
            case Captured::Kind::KeyDown:
                input.post(engine::InputEvent::keyDown(c.key));
                break;
            case Captured::Kind::KeyUp:
                input.post(engine::InputEvent::keyUp(c.key));
                break;
            case Captured::Kind::Cancel:
                if (auto up = pointer_.cancel()) input.post(*up);
                break;
            case Captured::Kind::Pointer:
                // Touches become window points like the mouse's: (0.5, 0.25) in a 540x960 window
                // is (270, 240).
                if (c.normalised)
                    c.pointer.at = {c.pointer.at.x * m.windowWidth,
                                    c.pointer.at.y * m.windowHeight};
                // Nothing comes back for input that is to be ignored, such as a second finger or a
                // press in a letterbox bar.
                if (auto ev = pointer_.translate(c.pointer, m)) input.post(*ev);
                break;
        }
    }
}

void SdlWindow::present() {
    // With a vsync renderer this call may wait for the display, which then sets the pace of the
    // frames.
    if (renderer_) SDL_RenderPresent(renderer_);
}

}  // namespace sdl
