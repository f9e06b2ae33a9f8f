// A primary with a synchronous streaming standby carries the server through
// the primary's loss: every acknowledged write is on the standby, which is
// promoted, and the same server process (its database URL names both hosts,
// read-write first) serves the old writes and takes new ones without a
// restart; the sessions stay valid.

#include <chrono>
#include <thread>

#include "TestServer.h"
#include "server/Postgres.h"

namespace tl::server::test {
namespace {

class StandbyTest : public ServerTest {
protected:
    std::unique_ptr<StandbyPair> pair;

    void Configure(ServerOptions& o) override {
        auto started = StandbyPair::Start();
        ASSERT_TRUE(started) << started.Error().message;
        pair = std::move(*started);
        auto primary = PgConnection::Open(pair->primary.Url("postgres"), true);
        ASSERT_TRUE(primary) << primary.Error().message;
        ASSERT_TRUE((*primary)->Exec("CREATE DATABASE touchline").Ok());
        const auto& p = pair->primary;
        o.dbPath = "postgresql://" + p.user + ":" + p.password + "@" + p.host + ":" + std::to_string(p.port) + "," +
                   pair->standby.host + ":" + std::to_string(pair->standby.port) +
                   "/touchline?target_session_attrs=read-write";
        o.durableWrites = true;  // a commit is acknowledged once the standby has it
    }

    // The one number a query on the standby gives.
    int64_t OnStandby(const std::string& sql) {
        auto standby = PgConnection::Open(pair->standby.Url("touchline"), true);
        EXPECT_TRUE(standby) << standby.Error().message;
        if (!standby)
            return -1;
        auto result = (*standby)->Exec(sql);
        EXPECT_TRUE(result.Ok() && result.Rows() == 1) << result.Message();
        return result.Ok() && result.Rows() == 1 ? result.Int(0, 0) : -1;
    }

    // A request retried while the database changes hands (a 503 meanwhile), for at most a minute.
    Reply Retried(const std::function<Reply()>& request) {
        Reply reply;
        for (int attempt = 0; attempt < 600; ++attempt) {
            reply = request();
            if (reply.status != 503 && reply.status != 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return reply;
    }

    json Board(const Player& reader) {
        Reply board = Retried([&] { return Leaderboard(reader.ticket, "rating_classic"); });
        EXPECT_EQ(board.status, 200) << board.raw;
        json shown = json::array();
        if (board.status == 200)
            for (const auto& row : board.Data().at("Leaderboard"))
                shown.push_back(row.at("DisplayName").get<std::string>() + "=" +
                                std::to_string(row.at("StatValue").get<int>()));
        return shown;
    }
};

TEST_F(StandbyTest, AnAcknowledgedWriteSurvivesThePrimarysLoss) {
    ASSERT_TRUE(pair);
    Player ada = NewPlayer("ada@example.com", "Ada");
    Player bea = NewPlayer("bea@example.com", "Bea");
    auto post = [&](const Player& player, int value) {
        return Post("UpdatePlayerStatistics",
                    json{{"Statistics", json::array({{{"StatisticName", "rating_classic"}, {"Value", value}}})}},
                    player.ticket);
    };
    ASSERT_EQ(post(ada, 1500).status, 200);
    ASSERT_EQ(post(bea, 1400).status, 200);
    EXPECT_EQ(Board(ada), (json{"Ada=1500", "Bea=1400"}));
    // Acknowledged means on the standby too.
    EXPECT_EQ(OnStandby("SELECT count(*) FROM statistics WHERE name = 'rating_classic'"), 2);
    EXPECT_EQ(OnStandby("SELECT count(*) FROM sessions"), 2);

    // The primary is lost at once (its postmaster killed), the standby promoted.
    {
        auto lost = pair->LosePrimary();
        ASSERT_TRUE(lost) << lost.Error().message;
    }

    // The same server, not restarted: the old writes, the old sessions, and new writes.
    EXPECT_EQ(Board(bea), (json{"Ada=1500", "Bea=1400"}));
    Reply moved = Retried([&] { return post(bea, 1600); });
    EXPECT_EQ(moved.status, 200) << moved.raw;
    EXPECT_EQ(Board(ada), (json{"Bea=1600", "Ada=1500"}));
    Reply login = Retried([&] {
        return Post("LoginWithEmailAddress",
                    json{{"TitleId", options.titleId}, {"Email", "ada@example.com"}, {"Password", "Pa55wordPa55wd"}});
    });
    EXPECT_EQ(login.status, 200) << login.raw;
    Player cyd = NewPlayer("cyd@example.com", "Cyd");
    EXPECT_EQ(Retried([&] { return post(cyd, 1550); }).status, 200);

    // A server pointed at the promoted standby alone finds all of it.
    server->Stop();
    options.dbPath = pair->standby.Url("touchline");
    StartServer();
    EXPECT_EQ(Board(cyd), (json{"Bea=1600", "Cyd=1550", "Ada=1500"}));
}

}  // namespace
}  // namespace tl::server::test
