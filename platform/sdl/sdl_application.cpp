/*
 * Connects the engine's application calls to SDL: links go to the system's browser, the sleep
 * timeout drives the screen saver, and the user's locale becomes an English language name. A link
 * must pass isWebUrl before either the base class or the opener sees it; a refused one is cleaned
 * by printable and logged.
 */
#include "platform/sdl/sdl_application.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/engine/core/log.h"

namespace sdl {

namespace {

constexpr std::size_t kMaxUrlLength = 2048;
// Longest part of a refused link repeated in the log.
constexpr std::size_t kMaxLoggedUrl = 120;

// Only `s` is lowered, so `prefix` must already be in lower case.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), s.begin(), [](char lower, char c) {
               return std::tolower(static_cast<unsigned char>(c)) == lower;
           });
}

// A link as it may appear in a log line: control characters blanked, long ones cut.
std::string printable(std::string_view url) {
    // Blanking newlines keeps a refused link on one log line.
    std::string out(url.substr(0, kMaxLoggedUrl));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    if (url.size() > kMaxLoggedUrl) out += "...";
    return out;
}

}  // namespace

std::string languageName(std::string_view code) {
    static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
        {"ar", "Arabic"},     {"cs", "Czech"},      {"da", "Danish"},     {"de", "German"},
        {"el", "Greek"},      {"en", "English"},    {"es", "Spanish"},    {"fi", "Finnish"},
        {"fr", "French"},     {"he", "Hebrew"},     {"hi", "Hindi"},      {"hu", "Hungarian"},
        {"id", "Indonesian"}, {"it", "Italian"},    {"ja", "Japanese"},   {"ko", "Korean"},
        {"ms", "Malay"},      {"nb", "Norwegian"},  {"nl", "Dutch"},      {"no", "Norwegian"},
        {"pl", "Polish"},     {"pt", "Portuguese"}, {"ro", "Romanian"},   {"ru", "Russian"},
        {"sv", "Swedish"},    {"th", "Thai"},       {"tr", "Turkish"},    {"uk", "Ukrainian"},
        {"vi", "Vietnamese"}, {"zh", "Chinese"},
    };
    // Cuts at the first separator, so "EN.utf8" becomes "en"; a code without one is used whole.
    // Only exact two-letter keys match, so "fil" gives "English".
    std::string language(code.substr(0, code.find_first_of("_-.@")));
    for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& [key, name] : kNames)
        if (key == language) return std::string(name);
    return "English";
}

std::string preferredLanguageName() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return "English";
    // Only the first choice is used. The name is a copy, so it outlives the list, which is the
    // caller's to free.
    std::string name = languageName(locales[0].language ? locales[0].language : "");
    SDL_free(locales);
    return name;
}

SdlApplication::SdlApplication(Info info, Opener opener)
    : Application(std::move(info)), opener_(std::move(opener)) {
    if (!opener_) opener_ = [](const std::string& url) { return SDL_OpenURL(url.c_str()); };
}

bool SdlApplication::isWebUrl(std::string_view url) {
    if (url.empty() || url.size() > kMaxUrlLength) return false;
    std::string_view rest;
    if (startsWithNoCase(url, "https://"))
        rest = url.substr(8);
    else if (startsWithNoCase(url, "http://"))
        rest = url.substr(7);
    else
        return false;
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#')
        return false;
    // Refuses spaces and control characters anywhere in the link; bytes from 0x80 up pass, so
    // unescaped UTF-8 is accepted.
    return std::none_of(url.begin(), url.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

void SdlApplication::openUrl(const std::string& url) {
    if (!isWebUrl(url)) {
        engine::logWarning("Open URL refused: \"" + printable(url) +
                           "\" is not an http or https link");
        return;
    }
    Application::openUrl(url);
    if (opener_(url) != 0) engine::logWarning("Open URL failed: " + std::string(SDL_GetError()));
}

void SdlApplication::setSleepTimeout(int timeout) {
    // The base class is told first, then SDL is switched to match.
    Application::setSleepTimeout(timeout);
    applySleepTimeout(timeout);
}

void applySleepTimeout(int timeout) {
    if (timeout == engine::kSleepTimeoutNeverSleep)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

}  // namespace sdl
