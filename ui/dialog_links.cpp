/*
 * Declares, reads and checks the two link settings and hands links to the platform for opening.
 * isHttpsLink holds the rules: readDialogSettings applies it to the configured values, and
 * openDialogLink applies it again, since its caller may pass a string that never came from the
 * settings. dialogLinks looks the links up through the current engine on each call.
 */
#include "ui/dialog_links.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/core/application.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/prefs/settings.h"

namespace {

// Counted in bytes: a link of exactly 2048 passes, one of 2049 is refused.
constexpr std::size_t kMaxLinkLength = 2048;

// A link as it may stand in a message: control characters blanked, long ones cut.
std::string shown(const std::string& link) {
    // Cut before the blanking loop, so a huge link costs little; one of 150 bytes is shown as its
    // first 120 and "...".
    std::string out = link.substr(0, 120);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return link.size() > 120 ? out + "..." : out;
}

}  // namespace

void declareDialogSettings(engine::Settings& settings) {
    DialogLinks d;
    settings.declare("storeLink", d.storeLink,
                     "https:// address of the game's store page, opened by the rate dialogs");
    settings.declare("privacyPolicyUrl", d.privacyPolicyUrl,
                     "https:// address of the privacy policy the consent dialog links to; empty: none");
}

bool isHttpsLink(const std::string& link, std::string& why) {
    static constexpr std::string_view kScheme = "https://";
    if (link.size() > kMaxLinkLength) {
        why = "is longer than " + std::to_string(kMaxLinkLength) + " characters";
        return false;
    }
    const bool https = link.size() >= kScheme.size() &&
                       std::equal(kScheme.begin(), kScheme.end(), link.begin(), [](char a, char b) {
                           return a == std::tolower(static_cast<unsigned char>(b));
                       });
    if (!https) {
        why = "must be an https:// address, not \"" + shown(link) + "\"";
        return false;
    }
    if (std::any_of(link.begin(), link.end(), [](char c) {
            // Without the cast, bytes from 0x80 up would be negative where char is signed and
            // would be refused as control characters.
            auto u = static_cast<unsigned char>(c);
            return u <= 0x20 || u == 0x7f;
        })) {
        why = "must not hold blanks or control characters: \"" + shown(link) + "\"";
        return false;
    }
    const std::string rest = link.substr(kScheme.size());
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#' ||
        rest.front() == ':' || rest.front() == '@') {
        why = "names no host: \"" + shown(link) + "\"";
        return false;
    }
    return true;
}

std::optional<DialogLinks> readDialogSettings(const engine::Settings& settings, std::string& error) {
    DialogLinks out;
    out.storeLink = settings.getString("storeLink");
    out.privacyPolicyUrl = settings.getString("privacyPolicyUrl");
    const std::pair<const char*, const std::string*> links[] = {{"storeLink", &out.storeLink},
                                                                {"privacyPolicyUrl", &out.privacyPolicyUrl}};
    for (const auto& [key, link] : links) {
        // Only the privacy policy may be empty; an empty store link goes on to the check and fails
        // it.
        if (link->empty() && std::string(key) == "privacyPolicyUrl") continue;
        std::string why;
        if (!isHttpsLink(*link, why)) {
            // The reason continues the sentence, so each text set in isHttpsLink must start with a
            // verb. The first bad link ends the reading.
            error = std::string("setting \"") + key + "\" " + why;
            return std::nullopt;
        }
    }
    return out;
}

const DialogLinks& dialogLinks() {
    // Static because a reference to it is returned, which must stay valid after the call.
    static const DialogLinks defaults;
    engine::Engine* e = engine::Engine::current();
    const DialogLinks* links = e ? e->service<DialogLinks>() : nullptr;
    return links ? *links : defaults;
}

bool openDialogLink(const std::string& link, const std::string& what) {
    std::string why;
    if (link.empty()) {
        engine::logError("No " + what + " to open: its address is not set");
        return false;
    }
    if (!isHttpsLink(link, why)) {
        engine::logError("The " + what + " is not opened: its address " + why);
        return false;
    }
    engine::application().openUrl(link);
    return true;
}
