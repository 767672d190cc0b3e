#pragma once
// The application facts over SDL: links open in the system's browser, and the
// screen's sleep follows the game's sleep timeout. Install it as the engine's
// Application service (engine.setService<engine::Application>(...)).

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/core/application.h"

namespace sdl {

class SdlApplication final : public engine::Application {
  public:
    // Hands a link to the system; 0 on success, as SDL_OpenURL.
    using Opener = std::function<int(const std::string& url)>;

    // `opener` defaults to SDL_OpenURL; tests pass their own so no browser starts.
    explicit SdlApplication(Info info = {}, Opener opener = {});

    // Passes on only http and https links; anything else is refused with a
    // logged warning (a link from content must not start other programs).
    void openUrl(const std::string& url) override;
    // Never-sleep keeps the screen saver off; any other value leaves it to the system.
    void setSleepTimeout(int timeout) override;

    // An http or https link with a host and no blanks or control characters.
    static bool isWebUrl(std::string_view url);

  private:
    Opener opener_;
};

// The English name of a language code ("fr", "fr_CA", "pt-BR" → "French",
// "Portuguese"); "English" for a code it does not know or an empty one.
std::string languageName(std::string_view code);
// The English name of the user's first preferred language, as the system
// reports it; "English" when it reports none.
std::string preferredLanguageName();

// Switches the screen saver for a sleep timeout (the window does this again
// when it opens, since SDL has no screen saver to switch before that).
void applySleepTimeout(int timeout);

}  // namespace sdl
