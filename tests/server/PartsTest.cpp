// The service's parts on their own: input checks, addresses, limits, storage.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>
#include <signal.h>
#include <sodium.h>

#include "TestServer.h"
#include "server/ClientAddress.h"
#include "server/Crypto.h"
#include "server/GeoLocator.h"
#include "server/RateLimiter.h"
#include "server/Sqlite.h"
#include "server/SqliteStorage.h"
#include "server/Validation.h"

namespace tl::server::test {
namespace {

TEST(Validation, EmailForms) {
    for (const char* good :
         {"a@b.co", "aB3dE6gH9jK@touchline.example", "o'brien+tag@mail.example.com", "x_y.z@sub-domain.example"})
        EXPECT_TRUE(IsValidEmail(good)) << good;
    for (const char* bad : {"", "plain", "@example.com", "a@", "a@b", "a@@b.com", "a b@c.com", "a@b..com", "a@-b.com",
                            ".a@b.com", "a..b@c.com", "a@b.com ", "a@b_c.com"})
        EXPECT_FALSE(IsValidEmail(bad)) << bad;
    EXPECT_FALSE(IsValidEmail(std::string(65, 'a') + "@b.com"));
}

// A hash checks only with its own password, whichever Argon2 form it has
// (the service makes Argon2id; argon2i ones check too); a damaged hash is
// simply no match. The same in the calling threads and in helper processes.
void ExpectHashesCheckOnlyWithTheirPassword(PasswordHasher& hasher) {
    auto made = hasher.Hash("correct horse");
    ASSERT_TRUE(made);
    char argon2i[crypto_pwhash_STRBYTES];
    ASSERT_EQ(crypto_pwhash_str_alg(argon2i, "correct horse", 13, 3, 64 * 1024, crypto_pwhash_ALG_ARGON2I13), 0);
    for (const std::string& hash : {*made, std::string(argon2i)}) {
        EXPECT_TRUE(hasher.Verify(hash, "correct horse")) << hash;
        EXPECT_FALSE(hasher.Verify(hash, "correct horsE")) << hash;
        EXPECT_FALSE(hasher.Verify(hash, "")) << hash;
    }
    const std::string good = *made;
    for (const std::string& damaged : {std::string(), good.substr(0, good.size() - 3), good.substr(0, 20),
                                       std::string("$argon2id$v=19$m=x"), good.substr(0, good.rfind('$')) + "$!!!!",
                                       std::string("$argon2id$v=19$m=99999999,t=1,p=1$c2FsdHNhbHQ$aGFzaA")})
        EXPECT_FALSE(hasher.Verify(damaged, "correct horse")) << damaged;
    // Any bytes, a zero among them, and long ones.
    for (const std::string& password : {std::string("nul\0inside", 11), std::string(400, 'p')}) {
        auto hash = hasher.Hash(password);
        ASSERT_TRUE(hash);
        EXPECT_TRUE(hasher.Verify(*hash, password));
        EXPECT_FALSE(hasher.Verify(*hash, password.substr(0, password.size() - 1)));
    }
}

TEST(Passwords, HashesCheckOnlyWithTheirPassword) {
    PasswordHasher hasher(1, 64 * 1024);
    ExpectHashesCheckOnlyWithTheirPassword(hasher);
}

TEST(Passwords, HelperProcessesCheckAlikeAndOneThatDiesIsReplaced) {
    std::vector<pid_t> helpers;
    {
        PasswordHasher hasher(1, 64 * 1024, TOUCHLINE_SERVER_BINARY);
        helpers = hasher.HelperProcesses();
        ASSERT_FALSE(helpers.empty());
        ExpectHashesCheckOnlyWithTheirPassword(hasher);
        auto hash = hasher.Hash("correct horse");
        ASSERT_TRUE(hash);
        // Every helper killed: each check that meets a dead one still answers
        // (here), and a new helper takes its place.
        for (pid_t pid : hasher.HelperProcesses())
            kill(pid, SIGKILL);
        for (size_t i = 0; i < helpers.size() + 2; ++i) {
            EXPECT_TRUE(hasher.Verify(*hash, "correct horse")) << i;
            EXPECT_FALSE(hasher.Verify(*hash, "wrong horse")) << i;
        }
        auto now = hasher.HelperProcesses();
        EXPECT_EQ(now.size(), helpers.size());
        for (pid_t pid : now)
            EXPECT_EQ(std::count(helpers.begin(), helpers.end(), pid), 0) << "a new helper";
        helpers.insert(helpers.end(), now.begin(), now.end());
    }
    // The hasher's end ends its helpers, and reaps them.
    for (pid_t pid : helpers)
        EXPECT_NE(kill(pid, 0), 0) << pid;
}

TEST(Validation, CodePoints) {
    EXPECT_EQ(CountCodePoints("abc"), 3u);
    EXPECT_EQ(CountCodePoints("äöü"), 3u);
    EXPECT_EQ(CountCodePoints("\xF0\x9F\x98\x80"), 1u);  // one emoji, four bytes
    EXPECT_FALSE(CountCodePoints("\xC0\xAF"));           // overlong '/'
    EXPECT_FALSE(CountCodePoints("\xED\xA0\x80"));       // a surrogate
    EXPECT_FALSE(CountCodePoints("\xE2\x82"));           // cut short
    EXPECT_TRUE(IsValidPassword("123456"));
    EXPECT_FALSE(IsValidPassword("12345"));
    EXPECT_TRUE(IsValidPassword(std::string(100, 'p')));
    EXPECT_FALSE(IsValidPassword(std::string(101, 'p')));
}

TEST(ClientAddress, PrivateRanges) {
    for (const char* local : {"127.0.0.1", "10.2.3.4", "172.16.0.1", "172.31.255.255", "192.168.1.1", "169.254.0.9",
                              "100.64.0.1", "::1", "fd00::1", "fe80::1", "::ffff:192.168.0.1", "garbage"})
        EXPECT_TRUE(IsPrivateOrLoopback(local)) << local;
    for (const char* publicAddress : {"8.8.8.8", "172.32.0.1", "2001:4860:4860::8888", "::ffff:8.8.8.8"})
        EXPECT_FALSE(IsPrivateOrLoopback(publicAddress)) << publicAddress;
}

TEST(ClientAddress, ForwardedForOnlyFromTrustedProxies) {
    const std::vector<std::string> proxies = {"10.0.0.1", "192.168.0.0/16"};
    EXPECT_EQ(ResolveClientAddress("203.0.113.5", "8.8.8.8", proxies), "203.0.113.5") << "untrusted peer";
    EXPECT_EQ(ResolveClientAddress("10.0.0.1", "8.8.8.8", proxies), "8.8.8.8");
    EXPECT_EQ(ResolveClientAddress("10.0.0.1", "1.1.1.1, 8.8.8.8, 192.168.3.3", proxies), "8.8.8.8")
        << "chain of proxies";
    EXPECT_EQ(ResolveClientAddress("10.0.0.1", "", proxies), "10.0.0.1");
    EXPECT_EQ(ResolveClientAddress("10.0.0.1", "not-an-address", proxies), "10.0.0.1");
    EXPECT_EQ(ResolveClientAddress("10.0.0.2", "8.8.8.8", proxies), "10.0.0.2");
    EXPECT_TRUE(AddressMatches("2001:db8::5", "2001:db8::/32"));
    EXPECT_FALSE(AddressMatches("2001:db9::5", "2001:db8::/32"));
    EXPECT_FALSE(AddressMatches("10.0.0.1", "10.0.0.0/99"));
}

TEST(RateLimiter, BucketRefillsOverTime) {
    RateLimiter limiter(2, 6);  // two at once, one more every ten seconds
    EXPECT_EQ(limiter.TryAcquire("a", 0), 0);
    EXPECT_EQ(limiter.TryAcquire("a", 0), 0);
    EXPECT_EQ(limiter.TryAcquire("a", 0), 10);
    EXPECT_EQ(limiter.TryAcquire("b", 0), 0);
    EXPECT_EQ(limiter.TryAcquire("a", 9'000), 1);
    EXPECT_EQ(limiter.TryAcquire("a", 10'000), 0);
    RateLimiter off(0, 0);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(off.TryAcquire("a", 0), 0);
}

TEST(GeoLocator, CountriesAndContinents) {
    auto germany = GeoLocator::ForCountry("de");
    ASSERT_TRUE(germany);
    EXPECT_EQ(germany->countryCode, "DE");
    EXPECT_EQ(germany->continentCode, "EU");
    EXPECT_FALSE(GeoLocator::ForCountry("ZZ"));
    EXPECT_FALSE(GeoLocator::ForCountry(""));
    auto geo = GeoLocator::Open(GeoLocator::DebianDatabase);
    if (!geo)
        GTEST_SKIP() << geo.Error().message;
    auto google = (*geo)->Lookup("8.8.8.8");
    ASSERT_TRUE(google);
    EXPECT_EQ(google->countryCode, "US");
    EXPECT_FALSE((*geo)->Lookup("not an address"));
    EXPECT_FALSE(GeoLocator::Open("/nonexistent.dat"));
}

class SqlitePlanTest : public ::testing::Test {
protected:
    std::string dir = MakeTempDir();
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(SqlitePlanTest, TopReadsWalkTheRankingIndex) {
    auto storage = SqliteStorage::Open(dir + "/s.db", false);
    ASSERT_TRUE(storage) << storage.Error().message;
    std::string plan = (*storage)->ExplainLeaderboardQuery();
    EXPECT_NE(plan.find("statistics_ranking"), std::string::npos) << plan;
    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << "no sort of the whole board: " << plan;
}

}  // namespace
}  // namespace tl::server::test
