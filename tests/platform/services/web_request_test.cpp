#include "platform/services/web_request.h"

#include <gtest/gtest.h>

using services::parseWebAddress;

namespace {

struct GoodCase {
    const char* url;
    bool secure;
    const char* host;
    int port;
    const char* target;
};

TEST(ParseWebAddress, SplitsHttpAndHttpsAddresses) {
    const GoodCase cases[] = {
        {"http://example.org", false, "example.org", 80, "/"},
        {"HTTPS://example.org/a/b.txt", true, "example.org", 443, "/a/b.txt"},
        {"http://127.0.0.1:8080/x?y=1", false, "127.0.0.1", 8080, "/x?y=1"},
        {"http://example.org?q", false, "example.org", 80, "/?q"},
        {"https://example.org/p#frag", true, "example.org", 443, "/p"},
        {"http://[::1]:9000/v", false, "[::1]", 9000, "/v"},
    };
    for (const auto& c : cases) {
        std::string error;
        auto a = parseWebAddress(c.url, error);
        ASSERT_TRUE(a) << c.url << ": " << error;
        EXPECT_EQ(a->secure, c.secure) << c.url;
        EXPECT_EQ(a->host, c.host) << c.url;
        EXPECT_EQ(a->port, c.port) << c.url;
        EXPECT_EQ(a->target, c.target) << c.url;
    }
}

TEST(ParseWebAddress, RejectsEverythingElseWithAReason) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "no address"},
        {"ftp://example.org/f", "only http and https"},
        {"file:///etc/passwd", "only http and https"},
        {"example.org/x", "not an http or https address"},
        {"http://", "no host"},
        {"http://:80/", "no host"},
        {"http://exa mple.org/", "blanks"},
        {"http://user:secret@example.org/", "user names"},
        {"http://example.org:/", "empty port"},
        {"http://example.org:http/", "not a number"},
        {"http://example.org:70000/", "out of range"},
        {"http://[::1/", "unclosed"},
    };
    for (const auto& [url, reason] : cases) {
        std::string error;
        EXPECT_FALSE(parseWebAddress(url, error)) << url;
        EXPECT_NE(error.find(reason), std::string::npos) << url << " gave: " << error;
    }
}

}  // namespace
