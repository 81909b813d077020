// The request URL's parts, the request's bytes and the status test, without any connection.
#include "router/HttpRequest.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    const char* url;
    bool valid;
    const char* host = "";
    std::uint16_t port = 0;
    const char* path = "";
    bool numeric = false;
};

class SplitUrlTable : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitUrlTable, TakesTheUrlApart) {
    const SplitCase& row = GetParam();
    const std::optional<UrlParts> parts = SplitUrl(row.url);
    ASSERT_EQ(parts.has_value(), row.valid);
    if (parts) {
        EXPECT_EQ(parts->Host, row.host);
        EXPECT_EQ(parts->Port, row.port);
        EXPECT_EQ(parts->Path, row.path);
        EXPECT_EQ(parts->NumericHost, row.numeric);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SplitUrlTable,
    testing::Values(SplitCase{"http://192.168.0.1", true, "192.168.0.1", 80, "/", true},
                    SplitCase{"http://192.168.0.1/", true, "192.168.0.1", 80, "/", true},
                    SplitCase{"http://192.168.0.1:8080/brevant.htm?rc=&rf=0004", true, "192.168.0.1", 8080,
                              "/brevant.htm?rc=&rf=0004", true},
                    SplitCase{"HtTp://192.168.0.1/x", true, "192.168.0.1", 80, "/x", true},
                    SplitCase{"http://proxy.example:3128", true, "proxy.example", 3128, "/", false},
                    SplitCase{"http://router/a:b", true, "router", 80, "/a:b", false},
                    SplitCase{"http://1.2.3.4:80x/p", true, "1.2.3.4", 80, "/p", true},
                    SplitCase{"https://192.168.0.1", false}, SplitCase{"192.168.0.1", false},
                    SplitCase{"http://", false}, SplitCase{"http:/", false}, SplitCase{"http:///x", false},
                    SplitCase{"http://1.2.3.4:/x", false}, SplitCase{"http://1.2.3.4:0", false},
                    SplitCase{"http://1.2.3.4:65536", false}, SplitCase{"http://1234567890123456", false}));

TEST(SplitUrl, RefusesAUrlLongerThanTheRequestHolds) {
    const std::string base = "http://192.168.0.1/";
    EXPECT_TRUE(SplitUrl(base + std::string(255 - base.size(), 'a')).has_value());
    EXPECT_FALSE(SplitUrl(base + std::string(256 - base.size(), 'a')).has_value());
}

TEST(BuildRequest, HasExactlyTheRoutersLines) {
    EXPECT_EQ(BuildRequest("/", "YWRtaW46"),
              "GET / HTTP/1.0\r\nAuthorization: Basic YWRtaW46\r\nConnection:Close\r\n\r\n");
}

TEST(EncodeCredentials, HoldsAThirtyCharacterPasswordAndNoMore) {
    EXPECT_EQ(EncodeCredentials("admin", ""), "YWRtaW46");
    EXPECT_EQ(EncodeCredentials("admin", std::string(30, 'p'))->size(), 48U);
    EXPECT_FALSE(EncodeCredentials("admin", std::string(31, 'p')).has_value());
}

TEST(PassesStatusTest, LooksForHttpAtTheStartAndTheCodeAnywhere) {
    EXPECT_TRUE(PassesStatusTest("HTTP/1.0 200 OK\r\n", 200));
    EXPECT_TRUE(PassesStatusTest("hTtP/1.0 200 OK\r\n", 200));
    EXPECT_FALSE(PassesStatusTest("HTTP/1.0 401 Unauthorized\r\n\r\n", 200));
    EXPECT_TRUE(PassesStatusTest("HTTP/1.0 401 Unauthorized\r\n\r\ncode 200", 200));
    EXPECT_FALSE(PassesStatusTest(" HTTP/1.0 200 OK", 200));
    EXPECT_FALSE(PassesStatusTest("HTT", 200));
    EXPECT_FALSE(PassesStatusTest(std::string_view("HTTP/1.0 401\0 200", 17), 200));
}

} // namespace
