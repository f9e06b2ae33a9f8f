// The stores behind the service, SQLite and PostgreSQL, through one set of
// cases: each case runs once per store.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>
#include <tuple>
#include <vector>

#include "TestStores.h"
#include "server/PageCache.h"

namespace tl::server::test {
namespace {

constexpr int64_t Day = 24LL * 60 * 60 * 1000;

NewPlayer MakePlayer(int n, const std::string& displayName = "") {
    char id[17];
    std::snprintf(id, sizeof id, "%016X", static_cast<unsigned>(n) * 2654435761u);
    NewPlayer player;
    player.playFabId = id;
    player.email = "player" + std::to_string(n) + "@example.com";
    player.displayName = displayName;
    player.displayNameKey = displayName.empty() ? "" : "key:" + displayName;
    player.passwordHash = "hash" + std::to_string(n);
    player.createdMs = 1000 + n;
    return player;
}

class StorageTest : public ::testing::TestWithParam<Store> {
protected:
    std::string dir = MakeTempDir();
    std::string where;
    std::unique_ptr<Storage> store;

    void SetUp() override {
        auto fresh = FreshDatabase(GetParam(), dir);
        ASSERT_TRUE(fresh) << fresh.Error().message;
        where = *fresh;
        ASSERT_NO_FATAL_FAILURE(Reopen());
    }
    void TearDown() override {
        store.reset();
        std::filesystem::remove_all(dir);
    }

    void Reopen() {
        store.reset();
        auto opened = OpenStore(GetParam(), where);
        ASSERT_TRUE(opened) << opened.Error().message;
        store = std::move(*opened);
    }

    PlayerRecord Add(const NewPlayer& player) {
        auto created = store->CreatePlayer(player);
        EXPECT_TRUE(created) << created.Error().message;
        return created ? *created : PlayerRecord{};
    }

    void Post(const PlayerRecord& player, const std::string& statistic, int value, int64_t nowMs) {
        auto posted = store->UpdateStatistics(player.id, player.playFabId, {{statistic, value}}, nowMs);
        ASSERT_TRUE(posted) << posted.Error().message;
    }

    std::vector<std::string> Page(const std::string& statistic, int64_t start, int count) {
        auto rows = store->GetLeaderboard(statistic, start, count);
        EXPECT_TRUE(rows) << rows.Error().message;
        std::vector<std::string> ids;
        if (rows)
            for (const auto& row : *rows)
                ids.push_back(row.playFabId);
        return ids;
    }
};

TEST_P(StorageTest, RegistrationKeepsThePlayerAndFindsThemByEmailOrId) {
    NewPlayer player = MakePlayer(1, "Ada");
    player.location = Location{"GB", "EU"};
    PlayerRecord created = Add(player);
    EXPECT_GT(created.id, 0);

    auto byEmail = store->FindPlayerByEmail("PLAYER1@Example.COM");
    ASSERT_TRUE(byEmail) << byEmail.Error().message;
    ASSERT_TRUE(*byEmail);
    EXPECT_EQ((*byEmail)->id, created.id);
    EXPECT_EQ((*byEmail)->playFabId, player.playFabId);
    EXPECT_EQ((*byEmail)->displayName, "Ada");
    EXPECT_EQ((*byEmail)->passwordHash, "hash1");
    EXPECT_EQ((*byEmail)->createdMs, 1001);
    EXPECT_EQ((*byEmail)->lastLoginMs, 0);
    ASSERT_TRUE((*byEmail)->location);
    EXPECT_EQ((*byEmail)->location->countryCode, "GB");

    auto byId = store->FindPlayerByPlayFabId(player.playFabId);
    ASSERT_TRUE(byId && *byId);
    EXPECT_EQ((*byId)->email, "player1@example.com");
    auto nobody = store->FindPlayerByEmail("nobody@example.com");
    ASSERT_TRUE(nobody);
    EXPECT_FALSE(*nobody);

    // Survives a restart of the store.
    ASSERT_NO_FATAL_FAILURE(Reopen());
    auto again = store->FindPlayerByPlayFabId(player.playFabId);
    ASSERT_TRUE(again && *again);
    EXPECT_EQ((*again)->displayName, "Ada");
}

TEST_P(StorageTest, TakenEmailsNamesAndIdsAreRefusedByKind) {
    NewPlayer first = MakePlayer(1, "Ada");
    first.username = "ada";
    Add(first);
    PlayerRecord second = Add(MakePlayer(2, "Bea"));

    struct Case {
        const char* what;
        NewPlayer player;
        StorageErrorKind kind;
    };
    auto with = [](auto change) {
        NewPlayer player = MakePlayer(3, "Cyd");
        change(player);
        return player;
    };
    const Case cases[] = {
        {"e-mail in other case", with([](NewPlayer& p) { p.email = "PLAYER1@EXAMPLE.COM"; }),
         StorageErrorKind::EmailTaken},
        {"user name in other case", with([](NewPlayer& p) { p.username = "ADA"; }), StorageErrorKind::UsernameTaken},
        {"display name in other case", with([](NewPlayer& p) { p.displayName = "ada"; }),
         StorageErrorKind::DisplayNameTaken},
        {"display name folding alike", with([](NewPlayer& p) { p.displayNameKey = "key:Ada"; }),
         StorageErrorKind::DisplayNameTaken},
        {"player id", with([&](NewPlayer& p) { p.playFabId = first.playFabId; }), StorageErrorKind::PlayFabIdTaken},
        {"e-mail before the name", with([](NewPlayer& p) { p.email = "player1@example.com", p.displayName = "Ada"; }),
         StorageErrorKind::EmailTaken},
    };
    for (const auto& c : cases) {
        auto refused = store->CreatePlayer(c.player);
        ASSERT_FALSE(refused) << c.what;
        EXPECT_EQ(refused.Error().kind, c.kind) << c.what << ": " << refused.Error().message;
    }
    EXPECT_TRUE(store->CreatePlayer(MakePlayer(3, "Cyd"))) << "nothing of the refused ones was kept";

    // Renaming: another's name (in any case, or folding alike) is taken; one's own is not.
    auto clash = store->SetDisplayName(second.id, "ADA", "key:other");
    ASSERT_FALSE(clash);
    EXPECT_EQ(clash.Error().kind, StorageErrorKind::DisplayNameTaken);
    clash = store->SetDisplayName(second.id, "Other", "key:Ada");
    ASSERT_FALSE(clash);
    EXPECT_EQ(clash.Error().kind, StorageErrorKind::DisplayNameTaken);
    EXPECT_TRUE(store->SetDisplayName(second.id, "BEA", "key:Bea"));
    EXPECT_TRUE(store->SetDisplayName(second.id, "Ada's friend", "key:Ada's friend"));
    auto renamed = store->FindPlayerByPlayFabId(second.playFabId);
    ASSERT_TRUE(renamed && *renamed);
    EXPECT_EQ((*renamed)->displayName, "Ada's friend");
    EXPECT_TRUE(store->CreatePlayer(MakePlayer(4, "Bea"))) << "the old name is free again";
}

TEST_P(StorageTest, SessionsAreFoundUntilLongAfterTheyExpire) {
    PlayerRecord player = Add(MakePlayer(1));
    const int64_t t0 = 1'700'000'000'000;
    auto first = store->RecordLogin(player.id, t0, Location{"DE", "EU"}, "ticket-a", t0 + Day);
    ASSERT_TRUE(first) << first.Error().message;
    EXPECT_EQ(*first, 0) << "never logged in before";

    auto session = store->FindSession("ticket-a");
    ASSERT_TRUE(session && *session);
    EXPECT_EQ((*session)->playerId, player.id);
    EXPECT_EQ((*session)->playFabId, player.playFabId);
    EXPECT_EQ((*session)->expiresMs, t0 + Day);
    auto unknown = store->FindSession("ticket-z");
    ASSERT_TRUE(unknown);
    EXPECT_FALSE(*unknown);

    // Run-out sessions stay a week, so their owners hear "expired"; then the next login forgets them.
    auto second = store->RecordLogin(player.id, t0 + 7 * Day, std::nullopt, "ticket-b", t0 + 8 * Day);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, t0);
    EXPECT_TRUE(*store->FindSession("ticket-a"));
    auto third = store->RecordLogin(player.id, t0 + 9 * Day, std::nullopt, "ticket-c", t0 + 10 * Day);
    ASSERT_TRUE(third);
    EXPECT_EQ(*third, t0 + 7 * Day);
    EXPECT_FALSE(*store->FindSession("ticket-a"));
    EXPECT_TRUE(*store->FindSession("ticket-b"));
    auto found = store->FindPlayerByPlayFabId(player.playFabId);
    ASSERT_TRUE(found && *found);
    EXPECT_EQ((*found)->lastLoginMs, t0 + 9 * Day);
    ASSERT_TRUE((*found)->location) << "a login without a location keeps the last one";
    EXPECT_EQ((*found)->location->countryCode, "DE");
}

TEST_P(StorageTest, UserDataIsVersionedAndCapped) {
    PlayerRecord player = Add(MakePlayer(1));
    auto version = store->UpdateUserData(player.id, {{"TheName", "Ada"}, {"Colour", "red"}}, true, 3);
    ASSERT_TRUE(version) << version.Error().message;
    EXPECT_EQ(*version, 1);
    version = store->UpdateUserData(player.id, {{"Colour", std::nullopt}, {"Boots", "black"}}, false, 3);
    ASSERT_TRUE(version);
    EXPECT_EQ(*version, 2);
    auto tooMany = store->UpdateUserData(player.id, {{"A", "1"}, {"B", "2"}}, false, 3);
    ASSERT_FALSE(tooMany);
    EXPECT_EQ(tooMany.Error().kind, StorageErrorKind::TooManyKeys);
    version = store->UpdateUserData(player.id, {{"A", "1"}}, false, 3);
    ASSERT_TRUE(version);
    EXPECT_EQ(*version, 3) << "the refused change left no trace";
}

// Highest first, equal values by the earlier update, then by PlayFabId, and
// every page at any start the slice of that order.
TEST_P(StorageTest, LeaderboardPagesFollowTheOrderAtAnyStart) {
    struct Entry {
        int value;
        int64_t updatedMs;
        std::string id;
    };
    std::vector<Entry> expected;
    std::vector<PlayerRecord> players;
    // Many ties: values from a small set, and within a value times far apart
    // (before 1970, at 0, today, past the clamped end of the time counts) that
    // repeat too.
    auto timeOf = [](int i) {
        const int64_t times[] = {5000, -7, 0, 1798000000000, 4398046511103 + 5, 1798000000000 + 128 * 3 + 1};
        return times[(i / 7) % 6];
    };
    for (int i = 1; i <= 60; ++i) {
        players.push_back(Add(MakePlayer(i, "P" + std::to_string(i))));
        int value = (i * 37) % 7 * 100 - 300;
        Post(players.back(), "rating_classic", value, timeOf(i));
    }
    // Changes move a player; an unchanged value keeps its old time; a value
    // at the extremes of the range still ranks.
    Post(players[0], "rating_classic", 900, 6000);
    Post(players[1], "rating_classic", 2147483647, 6001);
    Post(players[2], "rating_classic", -2147483647 - 1, 6002);
    Post(players[3], "rating_classic", (4 * 37) % 7 * 100 - 300, 9000);
    Post(players[4], "rating_tournaments", 5, 6003);
    for (int i = 0; i < 60; ++i) {
        int value = ((i + 1) * 37) % 7 * 100 - 300;
        int64_t at = timeOf(i + 1);
        if (i == 0)
            value = 900, at = 6000;
        if (i == 1)
            value = 2147483647, at = 6001;
        if (i == 2)
            value = -2147483647 - 1, at = 6002;
        expected.push_back({value, at, players[i].playFabId});
    }
    std::sort(expected.begin(), expected.end(), [](const Entry& a, const Entry& b) {
        return std::tie(b.value, a.updatedMs, a.id) < std::tie(a.value, b.updatedMs, b.id);
    });
    std::vector<std::string> order;
    for (const auto& e : expected)
        order.push_back(e.id);

    for (int start = 0; start <= 61; ++start)
        EXPECT_EQ(Page("rating_classic", start, 3),
                  std::vector<std::string>(order.begin() + std::min<size_t>(start, order.size()),
                                           order.begin() + std::min<size_t>(start + 3, order.size())))
            << "start " << start;
    for (int start : {0, 1, 7, 13, 29, 30, 58, 59, 60, 100}) {
        for (int count : {1, 10, 40}) {
            std::vector<std::string> want(order.begin() + std::min<size_t>(start, order.size()),
                                          order.begin() + std::min<size_t>(start + count, order.size()));
            EXPECT_EQ(Page("rating_classic", start, count), want) << "start " << start << ", count " << count;
        }
    }
    auto top = store->GetLeaderboard("rating_classic", 0, 1);
    ASSERT_TRUE(top && top->size() == 1);
    EXPECT_EQ((*top)[0].value, 2147483647);
    EXPECT_EQ((*top)[0].displayName, "P2");
    EXPECT_EQ(Page("rating_tournaments", 0, 10), std::vector<std::string>{players[4].playFabId});
    EXPECT_TRUE(Page("no_such_statistic", 0, 10).empty());

    // The counts persist with the statistics.
    ASSERT_NO_FATAL_FAILURE(Reopen());
    EXPECT_EQ(Page("rating_classic", 29, 10), std::vector<std::string>(order.begin() + 29, order.begin() + 39));
}

// Pages kept in memory show every write that was acknowledged before the
// read: a value, a name, a location; on PostgreSQL also a write made by
// another process (a second cache over the same database).
TEST_P(StorageTest, PagesKeptInMemoryShowEveryAcknowledgedWrite) {
    std::vector<PlayerRecord> players;
    for (int i = 1; i <= 3; ++i) {
        players.push_back(Add(MakePlayer(i, "P" + std::to_string(i))));
        Post(players.back(), "rating_classic", 10 * i, 5000 + i);
    }
    store.reset();
    auto opened = OpenStore(GetParam(), where);
    ASSERT_TRUE(opened) << opened.Error().message;
    PageCache cache(std::move(*opened));
    std::unique_ptr<PageCache> other;  // another process's, on a shared database
    if (GetParam() == Store::Postgres) {
        auto second = OpenStore(GetParam(), where);
        ASSERT_TRUE(second) << second.Error().message;
        other = std::make_unique<PageCache>(std::move(*second));
    }
    auto top = [](PageCache& from) {
        auto rows = from.GetLeaderboard("rating_classic", 0, 2);
        EXPECT_TRUE(rows) << rows.Error().message;
        std::vector<std::string> shown;
        if (rows)
            for (const auto& row : *rows)
                shown.push_back(row.displayName + "=" + std::to_string(row.value) +
                                (row.location ? "@" + row.location->countryCode : ""));
        return shown;
    };
    using Shown = std::vector<std::string>;
    for (int read = 0; read < 2; ++read)
        EXPECT_EQ(top(cache), (Shown{"P3=30", "P2=20"})) << "read " << read;
    ASSERT_TRUE(cache.UpdateStatistics(players[0].id, players[0].playFabId, {{"rating_classic", 99}}, 6000));
    EXPECT_EQ(top(cache), (Shown{"P1=99", "P3=30"}));
    ASSERT_TRUE(cache.SetDisplayName(players[0].id, "Ada", "ada"));
    EXPECT_EQ(top(cache), (Shown{"Ada=99", "P3=30"}));
    ASSERT_TRUE(cache.RecordLogin(players[2].id, 7000, Location{"NL", "EU"}, "ticket-hash", 9000));
    EXPECT_EQ(top(cache), (Shown{"Ada=99", "P3=30@NL"}));
    EXPECT_TRUE(top(cache) == top(cache));
    if (other) {
        EXPECT_EQ(top(*other), (Shown{"Ada=99", "P3=30@NL"}));
        ASSERT_TRUE(other->UpdateStatistics(players[1].id, players[1].playFabId, {{"rating_classic", 50}}, 8000));
        EXPECT_EQ(top(cache), (Shown{"Ada=99", "P2=50"})) << "another process's write";
        ASSERT_TRUE(other->SetDisplayName(players[0].id, "Bea", "bea"));
        EXPECT_EQ(top(cache), (Shown{"Bea=99", "P2=50"})) << "another process's new name";
    }
}

// A durable store under many writers at once (their writes share commits):
// each write is answered after its commit, so another connection reads it
// at once, a write that fails beside them takes none of them with it, and
// every answered write is there after the store is opened again.
TEST_P(StorageTest, ManyWritersAtOnceFindEveryAnsweredWriteOnRecord) {
    constexpr int Threads = 8, PlayersEach = 3, Values = 25;
    store.reset();
    auto durable = OpenStore(GetParam(), where, true);
    ASSERT_TRUE(durable) << durable.Error().message;
    store = std::move(*durable);
    std::vector<PlayerRecord> players;
    for (int i = 1; i <= Threads * PlayersEach; ++i)
        players.push_back(Add(MakePlayer(i, "W" + std::to_string(i))));
    ASSERT_FALSE(HasFailure());
    std::vector<std::thread> writers;
    for (int t = 0; t < Threads; ++t) {
        writers.emplace_back([&, t] {
            auto raw = RawDatabase::Open(GetParam(), where);
            ASSERT_TRUE(raw) << raw.Error().message;
            for (int value = 1; value <= Values; ++value) {
                for (int p = 0; p < PlayersEach; ++p) {
                    const PlayerRecord& player = players[static_cast<size_t>(t * PlayersEach + p)];
                    auto posted = store->UpdateStatistics(player.id, player.playFabId,
                                                          {{"rating_classic", 100 * value + t}}, 10000 + value);
                    ASSERT_TRUE(posted) << posted.Error().message;
                    auto stored = raw->Number(
                        "SELECT value FROM statistics WHERE name = 'rating_classic' AND "
                        "player_id = " +
                        std::to_string(player.id));
                    ASSERT_TRUE(stored) << stored.Error().message;
                    EXPECT_EQ(*stored, 100 * value + t) << "player " << player.id << " read after its answer";
                }
                // A name already taken fails alone, in whichever commit it lands.
                auto clash = store->SetDisplayName(players[static_cast<size_t>(t * PlayersEach)].id, "W1", "key:W1");
                if (t != 0) {
                    EXPECT_FALSE(clash) << "thread " << t;
                }
            }
        });
    }
    for (auto& writer : writers)
        writer.join();
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(Reopen());
    // The last values, 100 * Values + t: the highest thread first, its players by the earlier update.
    auto rows = store->GetLeaderboard("rating_classic", 0, 100);
    ASSERT_TRUE(rows) << rows.Error().message;
    ASSERT_EQ(rows->size(), players.size());
    for (size_t i = 0; i < rows->size(); ++i) {
        const int t = Threads - 1 - static_cast<int>(i) / PlayersEach;
        EXPECT_EQ((*rows)[i].value, 100 * Values + t) << "row " << i;
    }
}

TEST_P(StorageTest, EventsAreKeptUntilPurged) {
    PlayerRecord player = Add(MakePlayer(1));
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(store->WriteEvent(player.id, "event" + std::to_string(i), "Report_mistake_club", R"({"n":1})",
                                      i % 2 ? "2024-05-01T12:00:00Z" : "", 1000 + i));
    auto purged = store->PurgeEvents(1003);
    ASSERT_TRUE(purged) << purged.Error().message;
    EXPECT_EQ(*purged, 3);
    purged = store->PurgeEvents(1003);
    ASSERT_TRUE(purged);
    EXPECT_EQ(*purged, 0);
    auto raw = RawDatabase::Open(GetParam(), where);
    ASSERT_TRUE(raw) << raw.Error().message;
    auto left = raw->Number("SELECT count(*) FROM events");
    ASSERT_TRUE(left) << left.Error().message;
    EXPECT_EQ(*left, 2);
    EXPECT_TRUE(store->Ping());
    EXPECT_TRUE(store->ProbeWrite(2000));
}

TEST_P(StorageTest, ADatabaseOfANewerServerIsRefused) {
    Add(MakePlayer(1));
    store.reset();
    const int known = GetParam() == Store::Sqlite ? SqliteStorage::SchemaVersion() : PostgresStorage::SchemaVersion();
    {
        auto raw = RawDatabase::Open(GetParam(), where);
        ASSERT_TRUE(raw) << raw.Error().message;
        auto current = raw->Number("SELECT max(version) FROM schema_version");
        ASSERT_TRUE(current) << current.Error().message;
        EXPECT_EQ(*current, known);
        ASSERT_TRUE(
            raw->Exec("INSERT INTO schema_version(version, applied_ms) VALUES(" + std::to_string(known + 1) + ", 0)"));
    }
    auto refused = OpenStore(GetParam(), where);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.Error().message, "database schema version " + std::to_string(known + 1) +
                                           " is newer than this server's " + std::to_string(known) +
                                           "; upgrade touchline-server");
}

// A database the previous version left (its ranking counts in their old form,
// here a wrong one) moves up keeping every statistic, and every page follows
// the order of the statistics.
TEST_P(StorageTest, AnUpgradeCountsTheBoardsFromTheStatisticsItKeeps) {
    std::vector<std::pair<int, std::string>> order;  // value, id: times apart, so value then time
    for (int i = 1; i <= 40; ++i) {
        PlayerRecord player = Add(MakePlayer(i));
        const int value = (i * 13) % 5 * 1000 - 2000;
        Post(player, "rating_classic", value, 100000 + i);
        order.emplace_back(-value, player.playFabId);
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    store.reset();
    const int known = GetParam() == Store::Sqlite ? SqliteStorage::SchemaVersion() : PostgresStorage::SchemaVersion();
    {
        auto raw = RawDatabase::Open(GetParam(), where);
        ASSERT_TRUE(raw) << raw.Error().message;
        ASSERT_TRUE(raw->Exec("DELETE FROM schema_version WHERE version = " + std::to_string(known)));
        if (GetParam() == Store::Sqlite) {
            // The tables of counts the previous version wrote beside the statistics.
            ASSERT_TRUE(raw->Exec("PRAGMA user_version = " + std::to_string(known - 1) +
                                  "; CREATE TABLE rank_counts(name TEXT NOT NULL, node INTEGER NOT NULL, "
                                  "count INTEGER NOT NULL, PRIMARY KEY(name, node)) WITHOUT ROWID; "
                                  "CREATE TABLE rank_times(name TEXT NOT NULL, value INTEGER NOT NULL, node INTEGER "
                                  "NOT NULL, count INTEGER NOT NULL, PRIMARY KEY(name, value, node)) WITHOUT ROWID; "
                                  "INSERT INTO rank_counts VALUES('rating_classic', 2147483648, 40)"));
        } else {
            ASSERT_TRUE(
                raw->Exec("DELETE FROM rank_counts; "
                          "INSERT INTO rank_counts VALUES('rating_classic', 2147483648, 0, 40)"));
        }
    }
    ASSERT_NO_FATAL_FAILURE(Reopen());
    for (int start = 0; start <= 40; start += 3) {
        std::vector<std::string> want;
        for (size_t k = static_cast<size_t>(start); k < std::min<size_t>(order.size(), start + 5); ++k)
            want.push_back(order[k].second);
        EXPECT_EQ(Page("rating_classic", start, 5), want) << "start " << start;
    }
    auto raw = RawDatabase::Open(GetParam(), where);
    ASSERT_TRUE(raw) << raw.Error().message;
    auto statistics = raw->Number("SELECT count(*) FROM statistics");
    ASSERT_TRUE(statistics) << statistics.Error().message;
    EXPECT_EQ(*statistics, 40);
    auto version = raw->Number("SELECT max(version) FROM schema_version");
    ASSERT_TRUE(version) << version.Error().message;
    EXPECT_EQ(*version, known);
}

INSTANTIATE_TEST_SUITE_P(Stores, StorageTest, ::testing::ValuesIn(AllStores), StoreName);

// The limits one process keeps in memory (beside SQLite) and the ones several
// processes share in PostgreSQL follow the same rules; the shared ones are
// asked through two stores in turn, as two servers would.
class LimitTest : public ::testing::TestWithParam<Store> {
protected:
    std::vector<std::unique_ptr<Storage>> stores;
    std::vector<std::shared_ptr<LimitState>> limits;

    void SetUp() override {
        if (GetParam() == Store::Sqlite) {
            limits = {std::make_shared<MemoryLimitState>()};
            return;
        }
        auto url = FreshPostgresDatabase();
        ASSERT_TRUE(url) << url.Error().message;
        for (int i = 0; i < 2; ++i) {
            auto opened = OpenStore(Store::Postgres, *url);
            ASSERT_TRUE(opened) << opened.Error().message;
            limits.push_back((*opened)->SharedLimits());
            ASSERT_TRUE(limits.back());
            stores.push_back(std::move(*opened));
        }
    }
    LimitState& Server(int i) { return *limits[static_cast<size_t>(i) % limits.size()]; }
};

TEST_P(LimitTest, BucketsRefillAndFailuresAreCountedAcrossServers) {
    const int64_t t0 = 1'700'000'000'000;
    struct Take {
        int64_t atMs;
        double cost;
        int wait;  // 0: granted
    };
    // Burst 3, one a second.
    const Take takes[] = {
        {0, 1, 0},      {0, 1, 0},      {10, 1, 0},     {20, 1, 1},       {520, 1, 1},      {1020, 1, 0},
        {1030, 1, 1},   {1030, 5, 3},  // more than the burst: refused, waiting for a full bucket
        {60'000, 1, 0},                // a minute later the bucket is full, no fuller
        {60'000, 1, 0}, {60'000, 1, 0}, {60'000, 1, 1}, {61'000, 0.5, 0}, {61'000, 0.5, 0}, {61'000, 0.5, 1},
    };
    int i = 0;
    for (const auto& take : takes) {
        EXPECT_EQ(Server(i).Take("read:203.0.113.9", 3, 60, take.cost, t0 + take.atMs), take.wait)
            << "take " << i << " at " << take.atMs << " ms";
        ++i;
    }
    EXPECT_EQ(Server(0).Take("read:203.0.113.10", 3, 60, 1, t0), 0) << "each key has its own bucket";

    const int64_t forget = 15 * 60'000;
    for (int n = 0; n < 3; ++n)
        Server(n).AddFailure("login:7", t0 + n * 1000, forget);
    LimitState::Failures failures = Server(1).FailuresOf("login:7", t0 + 2500, forget);
    EXPECT_EQ(failures.count, 3);
    EXPECT_EQ(failures.lastMs, t0 + 2000);
    EXPECT_EQ(Server(0).FailuresOf("login:7", t0 + 2000 + forget, forget).count, 0) << "a quiet spell forgets them";
    Server(0).AddFailure("login:7", t0 + 2000 + forget, forget);
    EXPECT_EQ(Server(1).FailuresOf("login:7", t0 + 2000 + forget, forget).count, 1) << "and counting starts again";
    Server(1).ClearFailures("login:7");
    EXPECT_EQ(Server(0).FailuresOf("login:7", t0 + 3000 + forget, forget).count, 0);
    EXPECT_EQ(Server(0).FailuresOf("login:8", t0, forget).count, 0);
}

INSTANTIATE_TEST_SUITE_P(Stores, LimitTest, ::testing::ValuesIn(AllStores), StoreName);

// The database ending every connection (a restart, a fail-over): the next
// operations open new ones, and nothing is lost or written twice.
TEST(PostgresConnections, ConnectionsTheDatabaseDroppedAreOpenedAgain) {
    auto url = FreshPostgresDatabase();
    ASSERT_TRUE(url) << url.Error().message;
    auto opened = PostgresStorage::Open(*url, false, 2);
    ASSERT_TRUE(opened) << opened.Error().message;
    auto& store = **opened;
    auto player = store.CreatePlayer(MakePlayer(1));
    ASSERT_TRUE(player) << player.Error().message;
    ASSERT_TRUE(store.FindPlayerByEmail("player1@example.com"));

    auto admin = PgConnection::Open(*url, false);
    ASSERT_TRUE(admin) << admin.Error().message;
    PgResult ended = (*admin)->Exec(
        "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
        "WHERE datname = current_database() AND pid <> pg_backend_pid()");
    ASSERT_TRUE(ended.Ok()) << ended.Message();
    ASSERT_GE(ended.Int(0, 0), 1);

    auto found = store.FindPlayerByEmail("player1@example.com");
    ASSERT_TRUE(found) << found.Error().message;
    EXPECT_TRUE(*found);
    for (int i = 0; i < 3; ++i) {
        auto posted = store.UpdateStatistics(player->id, player->playFabId, {{"rating_classic", 10 + i}}, 5000 + i);
        EXPECT_TRUE(posted) << posted.Error().message;
    }
    auto board = store.GetLeaderboard("rating_classic", 0, 10);
    ASSERT_TRUE(board && board->size() == 1u);
    EXPECT_EQ((*board)[0].value, 12);
}

// Servers started together on a new database: one migrates, the others wait for it.
TEST(PostgresConnections, ServersStartingTogetherMigrateOnce) {
    auto url = FreshPostgresDatabase();
    ASSERT_TRUE(url) << url.Error().message;
    std::vector<std::thread> starts;
    std::vector<std::string> failures(6);
    for (size_t i = 0; i < failures.size(); ++i)
        starts.emplace_back([&, i] {
            auto opened = PostgresStorage::Open(*url, false, 1);
            if (!opened)
                failures[i] = opened.Error().message;
        });
    for (auto& start : starts)
        start.join();
    for (const auto& failure : failures)
        EXPECT_EQ(failure, "");
    auto raw = RawDatabase::Open(Store::Postgres, *url);
    ASSERT_TRUE(raw) << raw.Error().message;
    auto versions = raw->Number("SELECT count(*) FROM schema_version");
    ASSERT_TRUE(versions) << versions.Error().message;
    EXPECT_EQ(*versions, PostgresStorage::SchemaVersion());
}

TEST(PostgresConnections, AnUnreachableDatabaseIsAnErrorWithoutItsPassword) {
    auto opened = PostgresStorage::Open("postgresql://touchline:s3cr3t@127.0.0.1:1/touchline?connect_timeout=2", false);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.Error().kind, StorageErrorKind::Unavailable);
    EXPECT_EQ(opened.Error().message.find("s3cr3t"), std::string::npos) << opened.Error().message;
    EXPECT_NE(opened.Error().message.find("postgresql://touchline:***@127.0.0.1:1/touchline"), std::string::npos)
        << opened.Error().message;
    EXPECT_EQ(MaskedDatabaseUrl("postgres://u@h/db?password=pw&sslmode=require"),
              "postgres://u@h/db?password=***&sslmode=require");
    EXPECT_EQ(MaskedDatabaseUrl("postgresql://h:5432/db"), "postgresql://h:5432/db");
    // Which --db values name PostgreSQL; everything else is an SQLite file.
    EXPECT_TRUE(IsPostgresUrl("postgres://h/db"));
    EXPECT_TRUE(IsPostgresUrl("postgresql:///touchline?host=/run/postgresql"));
    EXPECT_FALSE(IsPostgresUrl("/var/lib/touchline-server/server.db"));
    EXPECT_FALSE(IsPostgresUrl("postgresql.db"));
}

// A database as the server of schema version 2 left it opens, migrates and keeps everything.
TEST(SqliteMigration, ADatabaseFromBeforeTheVersionTableKeepsItsData) {
    std::string dir = MakeTempDir();
    std::ifstream dump(std::string(TOUCHLINE_SERVER_FIXTURES) + "/server-v2.sql");
    ASSERT_TRUE(dump) << "no fixture";
    std::stringstream sql;
    sql << dump.rdbuf();
    {
        auto db = SqliteConnection::Open(dir + "/old.db", false);
        ASSERT_TRUE(db) << db.Error().message;
        ASSERT_TRUE((*db)->Exec(sql.str()));
    }
    auto opened = SqliteStorage::Open(dir + "/old.db", false);
    ASSERT_TRUE(opened) << opened.Error().message;
    auto& store = **opened;

    auto ada = store.FindPlayerByEmail("ada@example.com");
    ASSERT_TRUE(ada && *ada);
    EXPECT_EQ((*ada)->displayName, "Ada");
    EXPECT_EQ((*ada)->playFabId, "47861D7CB2E5BFB0");
    EXPECT_TRUE((*ada)->passwordHash.starts_with("$argon2id$"));
    auto board = store.GetLeaderboard("rating_classic", 0, 10);
    ASSERT_TRUE(board) << board.Error().message;
    std::vector<std::pair<std::string, int>> rows;
    for (const auto& row : *board)
        rows.emplace_back(row.displayName, row.value);
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, int>>{{"Ada", 1500}, {"", 1500}, {"Bea", 1320}}));
    auto deep = store.GetLeaderboard("rating_tournaments", 1, 10);
    ASSERT_TRUE(deep);
    ASSERT_EQ(deep->size(), 2u);
    EXPECT_EQ((*deep)[0].value, 20);
    // Names keep their folded keys, and the old ones are still taken.
    EXPECT_FALSE(store.SetDisplayName((*ada)->id, "BEA", "bea"));
    // New writes land beside the old rows.
    auto cyd = store.FindPlayerByEmail("cyd@example.com");
    ASSERT_TRUE(cyd && *cyd);
    ASSERT_TRUE(store.UpdateStatistics((*cyd)->id, (*cyd)->playFabId, {{"rating_classic", 1600}}, 1'800'000'000'000));
    board = store.GetLeaderboard("rating_classic", 0, 1);
    ASSERT_TRUE(board && board->size() == 1);
    EXPECT_EQ((*board)[0].playFabId, (*cyd)->playFabId);
    opened->reset();

    auto raw = SqliteConnection::Open(dir + "/old.db", false);
    ASSERT_TRUE(raw);
    auto versions =
        (*raw)->Prepare("SELECT group_concat(version) FROM (SELECT version FROM schema_version ORDER BY version)");
    ASSERT_EQ(versions.Step(), Statement::StepResult::Row);
    std::string all;
    for (int v = 1; v <= SqliteStorage::SchemaVersion(); ++v)
        all += (v > 1 ? "," : "") + std::to_string(v);
    EXPECT_EQ(versions.Text(0), all);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tl::server::test
