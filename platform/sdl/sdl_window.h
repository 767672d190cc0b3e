#pragma once
// The game window over SDL2: a resizable window showing the portrait logical
// screen (1080 × 1920 pixels) letterboxed, its renderer, and the window's
// input for the engine. The mouse and the first touch are the finger, escape
// and the phone's back button are the back key; F11 switches desktop
// fullscreen (the window is also placed over the display by hand, since with
// no window manager nothing else would move it). The letterbox is worked out
// again whenever the window's size, fullscreen state or display changes.
// Closing the window (or SIGTERM) asks the engine to quit;
// minimising raises Engine::pauseChanged and focus raises focusChanged.
//
// The window is an input backend: pump() runs at the start of every Input
// phase. The frame is presented at the end of each frame, after the Render
// phase in which the drawer draws into renderer(). Main thread only.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/core/event.h"
#include "platform/engine/input/input.h"
#include "platform/sdl/window_input.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {
class Engine;
class Settings;
}  // namespace engine

namespace sdl {

struct WindowSettings {
    std::string title = "Brainteaser";
    // Screen points (the window is twice as many pixels on a 2× display).
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    // Skip the hardware renderer (it is also the fallback when that fails).
    bool softwareRenderer = false;

    // Declares "windowWidth", "windowHeight", "windowFullscreen" and "softwareRenderer".
    static void declare(engine::Settings& settings);
    static WindowSettings fromSettings(const engine::Settings& settings);
};

class SdlWindow final : public engine::InputBackend {
  public:
    // Opens the window and its renderer, adds it to the engine's Input, sets
    // the engine's Screen to the logical size and presents every frame. Null
    // with `error` set when there is no renderer at all, or no display: also
    // when SDL falls back to a video driver that shows nothing ("offscreen",
    // "dummy"); the error then starts "no display".
    static std::shared_ptr<SdlWindow> open(engine::Engine& engine, const WindowSettings& settings,
                                           std::string& error);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Both valid until close(); anything made on the renderer (textures) must
    // be destroyed before then: hold the window's shared_ptr while drawing, or
    // let go of them on `closing`.
    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    // SDL's name of the renderer in use ("opengl", "software" …).
    const std::string& rendererName() const { return rendererName_; }
    bool hardwareRenderer() const { return hardware_; }

    // How the logical screen sits in the window right now.
    ScreenMapping mapping() const;
    bool fullscreen() const;
    // Switches desktop fullscreen; switching off puts the window back where
    // and as large as it was (at start-up in fullscreen: the settings' size,
    // centred).
    void setFullscreen(bool on);

    // Destroys the renderer and the window; pump() and present() then do nothing.
    void close();
    // Raised by close() (and the destructor) while the renderer still exists.
    engine::Event<> closing;
    bool isOpen() const { return window_ != nullptr; }

    void pump(engine::Input& input, std::int64_t frame) override;
    void present();

  private:
    friend struct WindowEventWatch;
    struct Captured {
        enum class Kind { Pointer, KeyDown, KeyUp, Cancel };
        Kind kind = Kind::Pointer;
        RawPointer pointer;
        // Touch positions come normalised 0..1 over the window.
        bool normalised = false;
        engine::Key key = engine::Key::Unknown;
    };

    explicit SdlWindow(engine::Engine& engine) : engine_(&engine) {}
    // Runs inside SDL's event push (possibly on another thread), before the
    // renderer rescales pointer coordinates in place.
    void capture(const SDL_Event& event);
    void handleWindowEvent(const SDL_Event& event);
    void setPaused(bool paused);
    // Fits the logical screen into the renderer's output as it is now.
    void refreshLetterbox();

    engine::Engine* engine_;  // pump() runs only inside this engine's frames
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::uint32_t windowId_ = 0;
    std::string rendererName_;
    bool hardware_ = false;
    bool watching_ = false;
    bool paused_ = false;
    // Where the window was before fullscreen, screen points.
    struct Placement {
        int x = 0, y = 0, width = 0, height = 0;
    } windowed_;
    int letterboxedWidth_ = 0, letterboxedHeight_ = 0;

    std::mutex capturedMutex_;
    std::vector<Captured> captured_;
    PointerTranslator pointer_;
};

}  // namespace sdl
