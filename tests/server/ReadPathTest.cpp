// Leaderboard reads served from memory: exact after every acknowledged
// write, under every read limit, at any depth, beside writers.

#include <algorithm>
#include <atomic>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "TestServer.h"
#include "server/Service.h"
#include "server/SqliteStorage.h"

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

// The answer written straight out is the text its JSON prints as, for
// names that need escaping, names in other scripts, bytes that are not UTF-8,
// rows with and without names and locations, and each way of showing them.
TEST(LeaderboardTextTest, IsWhatTheJsonPrints) {
    const std::vector<LeaderboardRow> rows = {
        {"00000000000000A1", "Plain Name", 12, Location{"PT", "EU"}},
        {"00000000000000A2", "", 0, std::nullopt},
        {"00000000000000A3", "Quote\"d \\ back", -5, Location{"BR", "SA"}},
        {"00000000000000A4", "Tab\tnew\nline\x01", 7, std::nullopt},
        {"00000000000000A5", "Модрич", 2147483647, Location{"HR", "EU"}},
        {"00000000000000A6", "bad \xff\xfe bytes \x7f", -2147483647 - 1, Location{"", ""}},
    };
    for (bool showName : {false, true})
        for (bool showLocations : {false, true})
            for (size_t from : {size_t{0}, size_t{3}, rows.size()}) {
                const std::vector<LeaderboardRow> page(rows.begin() + static_cast<std::ptrdiff_t>(from), rows.end());
                const int64_t start = 1000 + static_cast<int64_t>(from);
                json board = json::array();
                int64_t position = start;
                for (const auto& row : page) {
                    json entry = {{"PlayFabId", row.playFabId}, {"StatValue", row.value}, {"Position", position++}};
                    json profile = {{"PlayerId", row.playFabId}, {"TitleId", "A1B2C"}};
                    if (!row.displayName.empty()) {
                        entry["DisplayName"] = row.displayName;
                        if (showName)
                            profile["DisplayName"] = row.displayName;
                    }
                    if (showLocations) {
                        profile["Locations"] = json::array();
                        if (row.location)
                            profile["Locations"].push_back({{"CountryCode", row.location->countryCode},
                                                            {"ContinentCode", row.location->continentCode}});
                    }
                    entry["Profile"] = std::move(profile);
                    board.push_back(std::move(entry));
                }
                const json data = {{"Leaderboard", std::move(board)}, {"Version", 0}, {"NextReset", nullptr}};
                EXPECT_EQ(LeaderboardAnswerText(page, start, "A1B2C", showName, showLocations),
                          SuccessResponse(data).body)
                    << "names " << showName << ", locations " << showLocations << ", from row " << from;
            }
}

class MemoryPageTest : public ::testing::Test {
protected:
    std::string dir = MakeTempDir();
    void TearDown() override { std::filesystem::remove_all(dir); }
};

// Pages from memory and pages from the database, side by side through
// thousands of changes of every kind that a page shows (scores with long
// ties, new players, names, locations), and again after the store reopens.
TEST_F(MemoryPageTest, PagesFromMemoryAreThePagesTheDatabaseHolds) {
    auto opened = SqliteStorage::Open(dir + "/s.db", false);
    ASSERT_TRUE(opened) << opened.Error().message;
    std::unique_ptr<SqliteStorage> store = std::move(*opened);
    std::mt19937 random(2027);
    auto pick = [&](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
    const std::vector<Location> places = {{"PT", "EU"}, {"BR", "SA"}, {"JP", "AS"}};
    struct Known {
        int64_t id;
        std::string playFabId;
    };
    std::vector<Known> players;
    int64_t nowMs = 1'000'000;
    auto compare = [&](const std::string& when) {
        for (const char* board : {"rating_classic", "rating_daily"}) {
            const int64_t size = static_cast<int64_t>(players.size());
            for (int64_t start : {int64_t{0}, int64_t{1}, size / 3, size / 2, size - 7, size - 1, size, size + 5}) {
                if (start < 0)
                    continue;
                auto fromDatabase = store->GetLeaderboard(board, start, 13);
                ASSERT_TRUE(fromDatabase) << fromDatabase.Error().message;
                auto fromMemory = store->PageFromMemory(board, start, 13);
                ASSERT_TRUE(fromMemory);
                ASSERT_EQ(fromMemory->size(), fromDatabase->size()) << when << ", " << board << " at " << start;
                for (size_t i = 0; i < fromMemory->size(); ++i) {
                    const auto &m = (*fromMemory)[i], &d = (*fromDatabase)[i];
                    EXPECT_EQ(std::tie(m.playFabId, m.value, m.displayName),
                              std::tie(d.playFabId, d.value, d.displayName))
                        << when << ", " << board << " row " << start + static_cast<int64_t>(i);
                    EXPECT_EQ(m.location.has_value(), d.location.has_value()) << when;
                    if (m.location && d.location) {
                        EXPECT_EQ(std::tie(m.location->countryCode, m.location->continentCode),
                                  std::tie(d.location->countryCode, d.location->continentCode))
                            << when;
                    }
                }
            }
        }
    };
    for (int step = 0; step < 3000; ++step) {
        nowMs += pick(3);  // often the same millisecond: ties by time too
        const int kind = players.size() < 20 ? 0 : pick(10);
        if (kind == 0) {
            NewPlayer player;
            char id[17];
            std::snprintf(id, sizeof id, "%016X", static_cast<unsigned>(random()));
            player.playFabId = id;
            player.passwordHash = "hash";
            player.createdMs = nowMs;
            if (pick(2))
                player.displayName = player.displayNameKey = "name" + std::to_string(step);
            if (pick(2))
                player.location = places[static_cast<size_t>(pick(3))];
            auto created = store->CreatePlayer(player);
            ASSERT_TRUE(created) << created.Error().message;
            players.push_back({created->id, created->playFabId});
        } else if (kind == 1) {
            const Known& p = players[static_cast<size_t>(pick(static_cast<int>(players.size())))];
            const std::string name = "renamed" + std::to_string(step);
            ASSERT_TRUE(store->SetDisplayName(p.id, name, name));
        } else if (kind == 2) {
            const Known& p = players[static_cast<size_t>(pick(static_cast<int>(players.size())))];
            std::optional<Location> place;
            if (pick(2))
                place = places[static_cast<size_t>(pick(3))];
            ASSERT_TRUE(store->RecordLogin(p.id, nowMs, place, "ticket" + std::to_string(step), nowMs + 1000));
        } else {
            const Known& p = players[static_cast<size_t>(pick(static_cast<int>(players.size())))];
            std::vector<StatisticValue> values = {{"rating_classic", pick(6)}};  // long runs of equal values
            if (pick(3) == 0)
                values.push_back({"rating_daily", pick(1000) - 500});
            ASSERT_TRUE(store->UpdateStatistics(p.id, p.playFabId, values, nowMs));
        }
        if (step % 250 == 0) {
            ASSERT_NO_FATAL_FAILURE(compare("after step " + std::to_string(step)));
        }
    }
    ASSERT_NO_FATAL_FAILURE(compare("at the end"));
    store.reset();
    opened = SqliteStorage::Open(dir + "/s.db", false);
    ASSERT_TRUE(opened) << opened.Error().message;
    store = std::move(*opened);
    ASSERT_NO_FATAL_FAILURE(compare("reopened"));
}

class PageWalkTest : public OnEachStore<> {};
TL_ON_EACH_STORE(PageWalkTest);

// Readers walk the board page by page while writers move players up and
// down it (values in a narrow range, so long runs of ties). Every page,
// whenever it is read, is one state of the board: its positions follow on,
// its values fall, no player shows twice and no page is short. Between
// rounds the writers rest, and then every walk, page after page, shows each
// player exactly once, in the order of the writes the server acknowledged.
TEST_P(PageWalkTest, WalksBesideWritersNeitherRepeatNorMissAPlayer) {
    constexpr int Players = 90, PageSize = 17, Writers = 3, Readers = 3, Rounds = 3, WritesPerRound = 40;
    struct Entry {
        Player player;
        int value = 0;
        int64_t updatedMs = 0;
    };
    std::vector<Entry> board;
    auto post = [&](const Player& p, int value) {
        return Post("UpdatePlayerStatistics",
                    json{{"Statistics", {{{"StatisticName", "rating_classic"}, {"Value", value}}}}}, p.ticket);
    };
    for (int i = 0; i < Players; ++i) {
        Entry entry{NewPlayer("walk" + std::to_string(i) + "@example.com"), 1, clock->NowMs()};
        ASSERT_EQ(post(entry.player, entry.value).status, 200);
        board.push_back(std::move(entry));
    }
    const std::string ticket = board.front().player.ticket;
    std::set<std::string> known;
    for (const auto& entry : board)
        known.insert(entry.player.playFabId);

    // One page, checked on its own; its players, in order.
    auto readPage = [&](int start) {
        std::vector<std::string> ids;
        Reply page = Leaderboard(ticket, "rating_classic", start, PageSize);
        EXPECT_EQ(page.status, 200) << page.raw;
        if (page.status != 200)
            return ids;
        const auto& rows = page.Data().at("Leaderboard");
        EXPECT_EQ(static_cast<int>(rows.size()), std::min(PageSize, Players - start)) << "page at " << start;
        int previous = INT32_MAX;
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].at("Position"), start + static_cast<int>(i));
            const int value = rows[i].at("StatValue");
            EXPECT_LE(value, previous) << "page at " << start;
            previous = value;
            const std::string id = rows[i].at("PlayFabId");
            EXPECT_TRUE(known.count(id)) << id;
            EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 0) << id << " twice on the page at " << start;
            ids.push_back(id);
        }
        return ids;
    };
    auto walk = [&] {
        std::vector<std::string> ids;
        for (int start = 0; start < Players; start += PageSize) {
            auto page = readPage(start);
            ids.insert(ids.end(), page.begin(), page.end());
        }
        return ids;
    };
    auto expectedOrder = [&] {
        std::vector<const Entry*> order;
        for (const auto& entry : board)
            order.push_back(&entry);
        std::sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) {
            return std::tie(b->value, a->updatedMs, a->player.playFabId) <
                   std::tie(a->value, b->updatedMs, b->player.playFabId);
        });
        std::vector<std::string> ids;
        for (const Entry* entry : order)
            ids.push_back(entry->player.playFabId);
        return ids;
    };

    for (int round = 0; round < Rounds; ++round) {
        clock->Advance(1000);
        std::atomic<int> writing{Writers};
        std::vector<std::thread> threads;
        // Each writer moves its own players, so the last value each one holds is known.
        for (int w = 0; w < Writers; ++w)
            threads.emplace_back([&, w] {
                std::mt19937 random(static_cast<unsigned>(round * Writers + w));
                for (int i = 0; i < WritesPerRound; ++i) {
                    const size_t at = static_cast<size_t>(w) + Writers * (random() % (Players / Writers));
                    const int value = static_cast<int>(random() % 4);
                    Entry& entry = board[at];
                    if (post(entry.player, value).status != 200) {
                        ADD_FAILURE() << "a write failed";
                        continue;
                    }
                    // An unchanged value keeps its time.
                    if (value != entry.value) {
                        entry.value = value;
                        entry.updatedMs = clock->NowMs();
                    }
                }
                --writing;
            });
        for (int r = 0; r < Readers; ++r)
            threads.emplace_back([&] {
                do
                    walk();
                while (writing > 0);
            });
        for (auto& thread : threads)
            thread.join();
        const auto expected = expectedOrder();
        std::vector<std::thread> quiet;
        for (int r = 0; r < Readers; ++r)
            quiet.emplace_back([&, r] { EXPECT_EQ(walk(), expected) << "round " << round << ", reader " << r; });
        for (auto& thread : quiet)
            thread.join();
    }
}

}  // namespace
}  // namespace tl::server::test
