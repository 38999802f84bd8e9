// URLs as the fetches take them: only http and https, whole hosts and ports,
// /metrics as the path by default, and credentials kept out of every shown
// form; the failure texts a user reads.
#include <gtest/gtest.h>

#include "kelp/http.h"

namespace {

TEST(KpUrl, SplitsHttpAndHttpsUrls) {
    struct Case {
        const char* text;
        bool https;
        const char* host;
        int port;
        const char* path;
        const char* shown;
    } cases[] = {
        {"http://node1:9100/metrics", false, "node1", 9100, "/metrics", "http://node1:9100/metrics"},
        {"http://node1:9100", false, "node1", 9100, "/metrics", "http://node1:9100/metrics"},
        {"http://node1", false, "node1", 80, "/metrics", "http://node1:80/metrics"},
        {"https://node1/", true, "node1", 443, "/", "https://node1:443/"},
        {"https://user:pa%40ss@db.example:9182/m?x=1#top", true, "db.example", 9182, "/m?x=1",
         "https://db.example:9182/m?x=1"},
        {"http://[::1]:9100/metrics", false, "::1", 9100, "/metrics", "http://[::1]:9100/metrics"},
        {"http://127.0.0.1:9100?debug=1", false, "127.0.0.1", 9100, "/metrics?debug=1",
         "http://127.0.0.1:9100/metrics?debug=1"},
    };
    for (const Case& c : cases) {
        KpUrl url;
        std::string error;
        ASSERT_TRUE(kp_parse_url(c.text, url, error)) << c.text << ": " << error;
        EXPECT_EQ(url.https, c.https) << c.text;
        EXPECT_EQ(url.host, c.host) << c.text;
        EXPECT_EQ(url.port, c.port) << c.text;
        EXPECT_EQ(url.path, c.path) << c.text;
        EXPECT_EQ(kp_url_shown(url), c.shown) << c.text;
        EXPECT_EQ(kp_url_shown(url).find("pa"), std::string::npos) << c.text;
    }
    KpUrl url;
    std::string error;
    ASSERT_TRUE(kp_parse_url("https://user:secret@node1:9100", url, error));
    EXPECT_EQ(url.text, "https://user:secret@node1:9100/metrics");  // the request keeps them
    EXPECT_EQ(kp_url_host(url), "node1:9100");
}

TEST(KpUrl, RefusesOtherSchemesAndBrokenUrlsWithoutShowingCredentials) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"ftp://user:secret@node1/metrics", "only http:// and https:// URLs can be read"},
        {"file:///etc/passwd", "only http:// and https:// URLs can be read"},
        {"node1:9100", "only http:// and https:// URLs can be read"},
        {"HTTP://node1", "only http:// and https:// URLs can be read"},
        {"http://", "a URL without a valid host and port"},
        {"http://user:secret@:9100/", "a URL without a valid host and port"},
        {"http://node1:99999/", "a URL without a valid host and port"},
        {"http://node1:0/", "a URL without a valid host and port"},
        {"http://node1:91x/", "a URL without a valid host and port"},
        {"http://node1:/", "a URL without a valid host and port"},
        {"http://[::1/", "a URL without a valid host and port"},
        {"http://no de/", "a URL with a blank, a backslash or a control character"},
        {"http://node1/\r\nX-Evil: 1", "a URL with a blank, a backslash or a control character"},
    };
    for (const Case& c : cases) {
        KpUrl url;
        std::string error;
        EXPECT_FALSE(kp_parse_url(c.text, url, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(KpHttp, FailuresReadAsAUserWouldSayThem) {
    KpHttpLimits limits;
    struct Case {
        KpHttpFailure failure;
        long status;
        const char* text;
    } cases[] = {
        {KpHttpFailure::kNone, 200, ""},
        {KpHttpFailure::kRefused, 0, "connection refused"},
        {KpHttpFailure::kTimedOut, 0, "timed out"},
        {KpHttpFailure::kUntrusted, 0, "TLS certificate not trusted"},
        {KpHttpFailure::kTooLarge, 200, "page larger than 16 MiB, cut off"},
        {KpHttpFailure::kRedirects, 302, "more than 5 redirects"},
        {KpHttpFailure::kStatus, 404, "not found (HTTP 404)"},
        {KpHttpFailure::kStatus, 401, "not allowed (HTTP 401)"},
        {KpHttpFailure::kStatus, 503, "server error (HTTP 503)"},
    };
    for (const Case& c : cases) {
        KpHttpResponse r;
        r.failure = c.failure;
        r.status = c.status;
        EXPECT_EQ(kp_http_failure_text(r, limits), c.text);
    }
    EXPECT_EQ(kp_http_status_failure(204), KpHttpFailure::kNone);
    EXPECT_EQ(kp_http_status_failure(301), KpHttpFailure::kRedirects);
    EXPECT_EQ(kp_http_status_failure(404), KpHttpFailure::kStatus);
}

}  // namespace
