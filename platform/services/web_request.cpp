/*
 * Holds the outcome of one web request behind a mutex and splits address texts into the parts
 * needed to connect. The outcome is written in a single locked step, so a reader that sees the
 * request as done also finds its status, body and error in place. The address is taken apart from
 * left to right (scheme, host, port, target), and the first fault ends the work with an error
 * text.
 */
#include "platform/services/web_request.h"

#include <algorithm>
#include <cctype>

namespace services {

bool WebRequest::isDone() const {
    std::lock_guard lock(mutex_);
    return done_;
}

bool WebRequest::succeeded() const {
    std::lock_guard lock(mutex_);
    // The error text alone decides: a request finished with an empty error counts as a success
    // whatever its status is.
    return done_ && error_.empty();
}

int WebRequest::status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

std::string WebRequest::text() const {
    std::lock_guard lock(mutex_);
    return body_;
}

std::string WebRequest::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

void WebRequest::finish(int status, std::string body, std::string error) {
    std::lock_guard lock(mutex_);
    // The first outcome stands; the status, body and error of a later call are dropped together.
    if (done_) return;
    done_ = true;
    status_ = status;
    body_ = std::move(body);
    error_ = std::move(error);
}

std::optional<WebAddress> parseWebAddress(const std::string& url, std::string& error) {
    if (url.empty()) {
        error = "no address given";
        return std::nullopt;
    }
    // Read as unsigned so that bytes above 0x7f do not turn negative and count as control
    // characters. Refusing line breaks here also keeps them out of the host and target.
    for (unsigned char c : url) {
        if (c <= ' ' || c == 0x7f) {
            error = "\"" + url + "\": blanks and control characters are not allowed in an address";
            return std::nullopt;
        }
    }
    auto schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) {
        error = "\"" + url + "\": not an http or https address";
        return std::nullopt;
    }
    std::string scheme = url.substr(0, schemeEnd);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    WebAddress out;
    if (scheme == "https") {
        out.secure = true;
    } else if (scheme != "http") {
        error =
            "\"" + url + "\": the scheme \"" + scheme + "\" is not allowed (only http and https)";
        return std::nullopt;
    }
    std::string rest = url.substr(schemeEnd + 3);
    auto authorityEnd = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, authorityEnd);
    std::string target = authorityEnd == std::string::npos ? "" : rest.substr(authorityEnd);
    // Has to come before the port is split off, because the colon between a user name and a
    // password would be taken for the one before the port.
    if (authority.find('@') != std::string::npos) {
        error = "\"" + url + "\": user names and passwords in addresses are not supported";
        return std::nullopt;
    }
    std::string portText;
    // An IPv6 literal contains colons itself, so a port is looked for only behind the closing
    // bracket.
    if (!authority.empty() && authority.front() == '[') {
        auto close = authority.find(']');
        if (close == std::string::npos) {
            error = "\"" + url + "\": unclosed '[' in the host";
            return std::nullopt;
        }
        out.host = authority.substr(0, close + 1);
        std::string after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') {
                error = "\"" + url + "\": unexpected text after the host";
                return std::nullopt;
            }
            portText = after.substr(1);
            if (portText.empty()) {
                error = "\"" + url + "\": empty port";
                return std::nullopt;
            }
        }
    } else {
        // Without brackets the first colon ends the host. A text with more colons, such as
        // "a:b:80", leaves "b:80" as the port and is refused below as not a number.
        auto colon = authority.find(':');
        out.host = authority.substr(0, colon);
        if (colon != std::string::npos) {
            portText = authority.substr(colon + 1);
            if (portText.empty()) {
                error = "\"" + url + "\": empty port";
                return std::nullopt;
            }
        }
    }
    if (out.host.empty() || out.host == "[]") {
        error = "\"" + url + "\": no host";
        return std::nullopt;
    }
    // Empty can only mean that there was no colon, since a colon with nothing after it was refused
    // above.
    if (portText.empty()) {
        out.port = out.secure ? 443 : 80;
    } else {
        // At most five digits reach std::stoi, so it cannot throw or overflow: "70000" passes here
        // and fails the range check, "123456" fails here.
        if (portText.size() > 5 || !std::all_of(portText.begin(), portText.end(),
                                                [](unsigned char c) { return std::isdigit(c); })) {
            error = "\"" + url + "\": the port \"" + portText + "\" is not a number";
            return std::nullopt;
        }
        out.port = std::stoi(portText);
        if (out.port < 1 || out.port > 65535) {
            error = "\"" + url + "\": the port " + portText + " is out of range";
            return std::nullopt;
        }
    }
    // The fragment goes first, so that "#top" becomes empty and then "/", while "?a=1#top" becomes
    // "/?a=1".
    if (auto hash = target.find('#'); hash != std::string::npos) target.erase(hash);
    if (target.empty() || target.front() == '?') target.insert(0, "/");
    out.target = target;
    return out;
}

}  // namespace services
