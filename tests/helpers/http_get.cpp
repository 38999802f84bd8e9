// One fetch through the toolkit's HTTP client of this build:
//   helper_http_get URL [TIMEOUT_S [MAX_BYTES]]
// prints "status N", "type TEXT", "bytes N", "failure TEXT" and exits 0, or
// the URL's refusal and exits 2.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kelp/http.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    KpUrl url;
    std::string error;
    if (!kp_parse_url(argv[1], url, error)) {
        std::printf("refused %s\n", error.c_str());
        return 2;
    }
    KpHttpLimits limits;
    if (argc > 2) limits.timeout_s = std::atof(argv[2]);
    if (argc > 3) limits.max_bytes = std::size_t(std::atoll(argv[3]));
    KpHttpClient client;
    const KpHttpResponse& r = client.get(url, "text/plain", limits);
    std::printf("status %ld\ntype %s\nbytes %zu\nfailure %s\n", r.status, r.content_type.c_str(), r.body.size(),
                kp_http_failure_text(r, limits).c_str());
    return 0;
}
