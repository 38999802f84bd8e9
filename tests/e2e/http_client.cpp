// The toolkit's HTTP client of each build (libcurl, WinHTTP under Wine)
// against servers of the test's own: its limits hold and every failure has
// its user's words.
#include <gtest/gtest.h>

#include "app_harness.h"
#include "web_server.h"

using namespace apptest;

namespace {

std::string fetch(const Build& b, const std::string& url, const std::string& timeout = "3") {
    Result r = run(build_program(b, "helper_http_get"), {url, timeout}, {}, 60);
    return r.out;
}

std::string fetched(long status, size_t bytes, const std::string& failure, const std::string& type = "text/plain") {
    return "status " + std::to_string(status) + "\ntype " + type + "\nbytes " + std::to_string(bytes) +
           "\nfailure " + failure + "\n";
}

// Redirects /r/N to /r/N-1 until /r/0, which is the page.
WebReply redirecting(const std::string& path) {
    if (path.rfind("/r/", 0) != 0) return web_reply(404, "no");
    int left = std::atoi(path.c_str() + 3);
    if (left == 0) return web_reply(200, "page", "text/plain");
    return {"HTTP/1.1 302 Found\r\nLocation: /r/" + std::to_string(left - 1) +
                "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
            false};
}

TEST(HttpClient, PagesStatusesAndRedirectsWithinTheirLimits) {
    PageServer server([](const std::string& path) {
        if (path == "/metrics") return web_reply(200, std::string(1000, 'x'), "text/plain");
        if (path == "/ftp") return WebReply{"HTTP/1.1 302 Found\r\nLocation: ftp://127.0.0.1/x\r\nContent-Length: 0\r\n\r\n"};
        if (path == "/huge") return web_reply(200, std::string((16u << 20) + 1, 'x'), "text/plain");
        if (path == "/limit") return web_reply(200, std::string(16u << 20, 'x'), "text/plain");
        if (path == "/broken") return WebReply{"HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n"};
        return redirecting(path);
    });
    FOR_EACH_BUILD(b) {
        EXPECT_EQ(fetch(b, server.url()), fetched(200, 1000, "")) << b.name;
        EXPECT_EQ(fetch(b, server.url("/missing")), fetched(404, 2, "not found (HTTP 404)", "text/plain; version=0.0.4"))
            << b.name;
        EXPECT_EQ(fetch(b, server.url("/broken")), fetched(500, 0, "server error (HTTP 500)", "")) << b.name;
        // Seven connections one after another: a loaded machine may need more than the usual time.
        EXPECT_EQ(fetch(b, server.url("/r/5"), "20"), fetched(200, 4, "")) << b.name;
        std::string too_many = fetch(b, server.url("/r/6"), "20");
        EXPECT_NE(too_many.find("failure more than 5 redirects\n"), std::string::npos) << b.name << ": " << too_many;
        std::string to_ftp = fetch(b, server.url("/ftp"), "20");
        EXPECT_NE(to_ftp.find("failure redirected to a URL that is not http or https\n"), std::string::npos)
            << b.name << ": " << to_ftp;
        EXPECT_EQ(fetch(b, server.url("/limit"), "20"), fetched(200, 16u << 20, "")) << b.name;
        EXPECT_EQ(fetch(b, server.url("/huge"), "20"), fetched(200, 16u << 20, "page larger than 16 MiB, cut off"))
            << b.name;
    }
}

TEST(HttpClient, RefusedAndHungServersFailInTime) {
    PageServer hung([](const std::string&) { return WebReply{"", true}; });
    std::string nobody = "http://127.0.0.1:" + std::to_string(free_port()) + "/metrics";
    FOR_EACH_BUILD(b) {
        EXPECT_NE(fetch(b, nobody).find("failure connection refused\n"), std::string::npos) << b.name;
        double start = now_seconds();
        EXPECT_NE(fetch(b, hung.url(), "1").find("failure timed out\n"), std::string::npos) << b.name;
        EXPECT_LT(now_seconds() - start, b.windows ? 8.0 : 4.0) << b.name;  // Wine's start-up included
        Result refused = run(build_program(b, "helper_http_get"), {"ftp://user:secret@127.0.0.1/"}, {}, 60);
        EXPECT_EQ(refused.status, 2) << b.name;
        EXPECT_EQ(refused.out, "refused only http:// and https:// URLs can be read\n") << b.name;
    }
}

}  // namespace
