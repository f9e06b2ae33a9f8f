// Leaderboard reads served from memory: exact after every acknowledged
// write, under every read limit.

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "TestServer.h"

namespace tl::server::test {
namespace {

using Shown = std::vector<std::tuple<std::string, int, std::string>>;  // id, value, display name

Shown TopOf(const Reply& reply) {
    Shown shown;
    for (const auto& row : reply.Data().at("Leaderboard"))
        shown.emplace_back(row.at("PlayFabId"), row.at("StatValue"), row.value("DisplayName", ""));
    return shown;
}

class KeptPageTest : public OnEachStore<> {};
TL_ON_EACH_STORE(KeptPageTest);

// Each write is followed at once by a read of a page that was read just
// before it (and so kept), which must show the write.
TEST_P(KeptPageTest, AnAcknowledgedWriteShowsOnTheNextRead) {
    Player a = NewPlayer("a@example.com", "Alice"), b = NewPlayer("b@example.com", "Bruno");
    Player d;
    auto post = [&](const Player& p, int value) {
        Reply r = Post("UpdatePlayerStatistics",
                       json{{"Statistics", {{{"StatisticName", "rating_classic"}, {"Value", value}}}}}, p.ticket);
        EXPECT_EQ(r.status, 200) << r.raw;
    };
    struct Step {
        const char* what;
        std::function<void()> write;
        std::function<Shown()> expected;
    };
    const std::vector<Step> steps = {
        {"a first score", [&] { post(a, 10); },
         [&] {
             return Shown{{a.playFabId, 10, "Alice"}};
         }},
        {"b passes a", [&] { post(b, 20); },
         [&] {
             return Shown{{b.playFabId, 20, "Bruno"}, {a.playFabId, 10, "Alice"}};
         }},
        {"a renamed",
         [&] {
             EXPECT_EQ(Post("UpdateUserTitleDisplayName", json{{"DisplayName", "Alba"}}, a.ticket).status, 200);
         },
         [&] {
             return Shown{{b.playFabId, 20, "Bruno"}, {a.playFabId, 10, "Alba"}};
         }},
        {"a ties b, later", [&] { post(a, 20); },
         [&] {
             return Shown{{b.playFabId, 20, "Bruno"}, {a.playFabId, 20, "Alba"}};
         }},
        {"b falls", [&] { post(b, 5); },
         [&] {
             return Shown{{a.playFabId, 20, "Alba"}, {b.playFabId, 5, "Bruno"}};
         }},
        {"a new player on top",
         [&] {
             d = NewPlayer("d@example.com", "Dara");
             post(d, 99);
         },
         [&] {
             return Shown{{d.playFabId, 99, "Dara"}, {a.playFabId, 20, "Alba"}, {b.playFabId, 5, "Bruno"}};
         }},
    };
    for (const auto& step : steps) {
        clock->Advance(1000);
        // Twice, so that the page is kept and then served as kept.
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(Leaderboard(b.ticket, "rating_classic").status, 200) << step.what;
        step.write();
        Reply after = Leaderboard(b.ticket, "rating_classic");
        ASSERT_EQ(after.status, 200) << step.what << ": " << after.raw;
        EXPECT_EQ(TopOf(after), step.expected()) << step.what;
        EXPECT_EQ(TopOf(Leaderboard(a.ticket, "rating_classic")), step.expected()) << step.what << ", read again";
    }
}

class KeptPageLimitTest : public OnEachStore<> {
    void Configure(ServerOptions& o) override {
        o.readBurst = o.readPerMinute = 3;
        o.addressReadBurst = o.addressReadPerMinute = 5;
        o.trustedProxies = {"127.0.0.1"};
    }
};
TL_ON_EACH_STORE(KeptPageLimitTest);

// The same page read over and over, from memory after the first read:
// each read still takes from the player's and the address's allowance.
TEST_P(KeptPageLimitTest, PagesFromMemoryTakeFromEveryReadLimit) {
    Player p = NewPlayer("p@example.com"), q = NewPlayer("q@example.com");
    const json page = {{"StatisticName", "rating_classic"}, {"StartPosition", 0}, {"MaxResultsCount", 10}};
    auto read = [&](const Player& who, const std::string& address) {
        return Post("GetLeaderboard", page, who.ticket, {{"X-Forwarded-For", address}});
    };
    struct Case {
        const char* what;
        const Player& who;
        std::string address;
        int status;
    };
    const std::vector<Case> cases = {
        {"p's first read", p, "203.0.113.1", 200},
        {"p's second", p, "203.0.113.1", 200},
        {"p's third", p, "203.0.113.1", 200},
        {"p past its allowance", p, "203.0.113.1", 429},
        {"q from the same address, its fifth read", q, "203.0.113.1", 200},
        {"q past the address's allowance", q, "203.0.113.1", 429},
        {"q from another address", q, "203.0.113.2", 200},
        {"p from another address, still past its own", p, "203.0.113.3", 429},
    };
    for (const auto& c : cases) {
        Reply reply = read(c.who, c.address);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.raw;
        if (c.status == 429) {
            EXPECT_EQ(reply.Error(), "APIClientRequestRateLimitExceeded") << c.what;
            EXPECT_TRUE(reply.headers.count("Retry-After")) << c.what;
        }
    }
}

}  // namespace
}  // namespace tl::server::test
