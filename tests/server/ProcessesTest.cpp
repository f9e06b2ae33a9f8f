// Three touchline-server processes on one PostgreSQL database, as a client
// that reaches any of them sees them: one set of players, sessions and
// leaderboards, and nothing acknowledged lost when one process is killed or
// when the database's primary is lost and its synchronous standby promoted.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "PostgresCluster.h"
#include "TestServer.h"
#include "server/Postgres.h"

extern char** environ;

namespace tl::server::test {
namespace {

// The real touchline-server binary on a loopback port, its log in a file.
class ServerProcess {
public:
    ServerProcess(std::string database, std::string logPath)
        : _database(std::move(database)), _log(std::move(logPath)) {}
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ~ServerProcess() { Stop(SIGTERM); }

    int Port() const { return _port; }

    // Starts the process on a port of its choosing (so no other test's server
    // can be on it) and waits until /health answers.
    testing::AssertionResult Start() {
        std::vector<std::string> args = {TOUCHLINE_SERVER_BINARY, "--listen", "127.0.0.1:0", "--title-id", "A1B2C",
                                         // the lowest password cost: these tests need speed, not strength
                                         "--password-passes", "1", "--password-memory-kib", "8", "--login-rate", "0",
                                         "--register-rate", "0", "--read-rate", "0", "--address-read-rate", "0",
                                         "--event-rate", "0"};
        // The database URL holds a password: through the environment, never the command line.
        std::vector<std::string> environment = {"TOUCHLINE_DB=" + _database};
        for (char** variable = environ; *variable; ++variable)
            if (std::string_view(*variable).rfind("TOUCHLINE_", 0) != 0)
                environment.emplace_back(*variable);
        std::vector<char*> argv, envp;
        for (auto& arg : args)
            argv.push_back(arg.data());
        for (auto& variable : environment)
            envp.push_back(variable.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, _log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        int spawned = ::posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            _pid = -1;
            return testing::AssertionFailure() << "cannot run " << argv[0];
        }
        const std::string listening = "listening on http://127.0.0.1:";
        for (int i = 0; i < 600; ++i) {
            std::string log = Log();
            if (size_t at = log.find(listening); at != std::string::npos && _port == 0)
                _port = std::atoi(log.c_str() + at + listening.size());
            if (_port > 0) {
                httplib::Client client("127.0.0.1", _port);
                client.set_connection_timeout(1);
                if (auto health = client.Get("/health"); health && health->status == 200)
                    return testing::AssertionSuccess();
            }
            int status = 0;
            if (::waitpid(_pid, &status, WNOHANG) == _pid) {
                _pid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        Stop(SIGKILL);
        return testing::AssertionFailure() << "touchline-server did not start; its log:\n" << Log();
    }

    std::string Log() const {
        std::ifstream log(_log);
        std::stringstream text;
        text << log.rdbuf();
        return text.str();
    }

    void Stop(int signal) {
        if (_pid <= 0)
            return;
        ::kill(_pid, signal);
        int status = 0;
        ::waitpid(_pid, &status, 0);
        _pid = -1;
    }

private:
    std::string _database, _log;
    pid_t _pid = -1;
    int _port = 0;
};

// One client's view: a connection to each process.
struct Clients {
    std::vector<std::unique_ptr<httplib::Client>> to;

    explicit Clients(const std::vector<std::unique_ptr<ServerProcess>>& servers) {
        for (const auto& server : servers) {
            to.push_back(std::make_unique<httplib::Client>("127.0.0.1", server->Port()));
            to.back()->set_read_timeout(10);
        }
    }

    Reply Post(size_t process, const std::string& operation, const json& body, const std::string& ticket = "") {
        httplib::Headers headers;
        if (!ticket.empty())
            headers.emplace("X-Authorization", ticket);
        Reply reply;
        auto result =
            to[process % to.size()]->Post(("/Client/" + operation).c_str(), headers, body.dump(), "application/json");
        if (!result)
            return reply;
        reply.status = result->status;
        reply.raw = result->body;
        reply.body = json::parse(result->body, nullptr, false);
        return reply;
    }

    struct Player {
        std::string playFabId, ticket;
    };

    Player Register(size_t process, const std::string& email) {
        Reply reply = Post(process, "RegisterPlayFabUser",
                           json{{"TitleId", "A1B2C"},
                                {"Email", email},
                                {"Password", "Pa55wordPa55wd"},
                                {"RequireBothUsernameAndEmail", false}});
        EXPECT_EQ(reply.status, 200) << reply.raw;
        if (reply.status != 200)
            return {};
        return {reply.Data().at("PlayFabId"), reply.Data().at("SessionTicket")};
    }

    Reply SetScore(size_t process, const Player& player, int value) {
        return Post(process, "UpdatePlayerStatistics",
                    json{{"Statistics", {{{"StatisticName", "rating_classic"}, {"Value", value}}}}}, player.ticket);
    }

    // The whole board, read page by page from the processes in turn.
    std::vector<std::pair<std::string, int>> Board(const std::string& ticket, size_t firstProcess = 0) {
        std::vector<std::pair<std::string, int>> board;
        for (size_t page = 0;; ++page) {
            Reply reply = Post(
                firstProcess + page, "GetLeaderboard",
                json{{"StatisticName", "rating_classic"}, {"StartPosition", board.size()}, {"MaxResultsCount", 40}},
                ticket);
            EXPECT_EQ(reply.status, 200) << reply.raw;
            if (reply.status != 200)
                break;
            const json& rows = reply.Data().at("Leaderboard");
            for (const json& row : rows) {
                EXPECT_EQ(row.at("Position"), board.size());
                board.emplace_back(row.at("PlayFabId"), row.at("StatValue"));
            }
            if (rows.size() < 40)
                break;
        }
        return board;
    }
};

// Runs work(0..count-1) on a few threads, each with its own clients.
template <class Work>
void InParallel(const std::vector<std::unique_ptr<ServerProcess>>& servers, int count, int threads, Work work) {
    std::atomic<int> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            Clients clients(servers);
            for (int i = next++; i < count; i = next++)
                work(clients, i);
        });
    for (auto& thread : pool)
        thread.join();
}

class ProcessesTest : public ::testing::Test {
protected:
    std::string dir, database;
    std::vector<std::unique_ptr<ServerProcess>> servers;

    void SetUp() override {
        dir = MakeTempDir();
        ASSERT_FALSE(dir.empty());
        auto fresh = FreshPostgresDatabase();
        ASSERT_TRUE(fresh) << fresh.Error().message;
        database = *fresh;
        // All three at once, as a fleet starts: one makes the fresh database's
        // tables while the others wait for it.
        for (int i = 0; i < 3; ++i)
            servers.push_back(NewServer());
        std::vector<testing::AssertionResult> started(servers.size(), testing::AssertionSuccess());
        std::vector<std::thread> starting;
        for (size_t i = 0; i < servers.size(); ++i)
            starting.emplace_back([&, i] { started[i] = servers[i]->Start(); });
        for (auto& thread : starting)
            thread.join();
        for (const auto& result : started)
            ASSERT_TRUE(result);
    }

    void TearDown() override {
        servers.clear();
        std::filesystem::remove_all(dir);
    }

    std::unique_ptr<ServerProcess> NewServer() {
        return std::make_unique<ServerProcess>(database, dir + "/server" + std::to_string(servers.size()) + ".log");
    }

    void AddServer() {
        servers.push_back(NewServer());
        ASSERT_TRUE(servers.back()->Start());
    }
};

TEST_F(ProcessesTest, ThreeProcessesServeOneBoardAndOneSetOfSessions) {
    constexpr int Players = 300, Updates = 20, Groups = 50;  // the last values tie in groups of 6
    std::vector<Clients::Player> players(Players);
    InParallel(servers, Players, 12, [&](Clients& clients, int i) {
        players[i] = clients.Register(static_cast<size_t>(i), "player" + std::to_string(i) + "@touchline.example");
    });
    ASSERT_FALSE(HasFailure());

    // A session made on one process is good on the others, a made-up one on none.
    Clients clients(servers);
    for (size_t process = 0; process < 3; ++process) {
        EXPECT_EQ(clients
                      .Post(process, "GetLeaderboard", json{{"StatisticName", "rating_classic"}, {"StartPosition", 0}},
                            players[0].ticket)
                      .status,
                  200)
            << "a session made on process 0 refused by process " << process;
        EXPECT_EQ(clients
                      .Post(process, "GetLeaderboard", json{{"StatisticName", "rating_classic"}, {"StartPosition", 0}},
                            players[0].ticket + "x")
                      .Error(),
                  "NotAuthenticated");
    }

    // 19 updates of odd values each, spread over the processes; each
    // player's own updates in order, the players at once.
    InParallel(servers, Players, 12, [&](Clients& clients, int i) {
        std::mt19937 random(static_cast<unsigned>(i));
        for (int update = 0; update < Updates - 1; ++update) {
            Reply reply =
                clients.SetScore(static_cast<size_t>(i + update), players[i], 2 * static_cast<int>(random() % 500) + 1);
            ASSERT_EQ(reply.status, 200) << reply.raw;
        }
    });
    ASSERT_FALSE(HasFailure());
    // The last update makes even values tied in groups: in round r the r-th
    // player of every group, a round only after the one before is answered
    // (and a millisecond later), so that among equal values the earlier
    // round ranks first.
    for (int round = 0; round < Players / Groups; ++round) {
        InParallel(servers, Groups, 10, [&](Clients& clients, int group) {
            int i = round * Groups + group;
            Reply reply = clients.SetScore(static_cast<size_t>(i + Updates - 1), players[i], 20 * group);
            ASSERT_EQ(reply.status, 200) << reply.raw;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    ASSERT_FALSE(HasFailure());

    std::vector<std::pair<std::string, int>> expected;
    for (int group = Groups - 1; group >= 0; --group)
        for (int round = 0; round < Players / Groups; ++round)
            expected.emplace_back(players[round * Groups + group].playFabId, 20 * group);
    for (size_t process = 0; process < 3; ++process)
        EXPECT_EQ(clients.Board(players[1].ticket, process), expected) << "pages starting on process " << process;
}

TEST_F(ProcessesTest, AKilledProcessLosesNoAcknowledgedWrite) {
    constexpr int Players = 48;
    std::vector<Clients::Player> players(Players);
    InParallel(servers, Players, 8, [&](Clients& clients, int i) {
        players[i] = clients.Register(static_cast<size_t>(i), "kill" + std::to_string(i) + "@touchline.example");
    });
    ASSERT_FALSE(HasFailure());

    // Each player posts 1, 2, 3 ... in turn to the three processes; process 1
    // is killed under that load. A value answered 200 must be on the board
    // (or a later one, sent and perhaps written before the kill).
    std::vector<int> acknowledged(Players, 0), sent(Players, 0);
    std::atomic<bool> stop{false};
    std::atomic<int> acknowledgedAfterKill{0};
    std::atomic<bool> killed{false};
    std::thread load([&] {
        InParallel(servers, Players, Players, [&](Clients& clients, int i) {
            for (int value = 1; !stop; ++value) {
                sent[i] = value;
                if (clients.SetScore(static_cast<size_t>(value), players[i], value).status == 200) {
                    acknowledged[i] = value;
                    if (killed)
                        ++acknowledgedAfterKill;
                }
            }
        });
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    servers[1]->Stop(SIGKILL);
    killed = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    stop = true;
    load.join();
    EXPECT_GT(acknowledgedAfterKill, 0) << "the other two processes kept serving";

    // A new process on the same database serves the same board.
    servers.erase(servers.begin() + 1);
    AddServer();
    Clients clients(servers);
    for (size_t process : {size_t{0}, size_t{2}}) {
        auto board = clients.Board(players[0].ticket, process);
        ASSERT_EQ(board.size(), static_cast<size_t>(Players));
        for (int i = 0; i < Players; ++i) {
            auto row = std::find_if(board.begin(), board.end(),
                                    [&](const auto& r) { return r.first == players[i].playFabId; });
            ASSERT_NE(row, board.end());
            EXPECT_GE(row->second, acknowledged[i]) << "player " << i << ": an acknowledged value was lost";
            EXPECT_LE(row->second, sent[i]) << "player " << i;
        }
    }
}

// Three processes on a primary with a synchronous streaming standby, their
// database URL naming both hosts (read-write first), as the README's
// deployment runs them.
class StandbyProcessesTest : public ::testing::Test {
protected:
    std::string dir;
    std::unique_ptr<StandbyPair> pair;
    std::vector<std::unique_ptr<ServerProcess>> servers;

    void SetUp() override {
        dir = MakeTempDir();
        ASSERT_FALSE(dir.empty());
        auto started = StandbyPair::Start();
        ASSERT_TRUE(started) << started.Error().message;
        pair = std::move(*started);
        auto primary = PgConnection::Open(pair->primary.Url("postgres"), true);
        ASSERT_TRUE(primary) << primary.Error().message;
        ASSERT_TRUE((*primary)->Exec("CREATE DATABASE touchline").Ok());
        const auto& p = pair->primary;
        const std::string url = "postgresql://" + p.user + ":" + p.password + "@" + p.host + ":" +
                                std::to_string(p.port) + "," + pair->standby.host + ":" +
                                std::to_string(pair->standby.port) + "/touchline?target_session_attrs=read-write";
        for (int i = 0; i < 3; ++i)
            servers.push_back(std::make_unique<ServerProcess>(url, dir + "/server" + std::to_string(i) + ".log"));
        for (auto& server : servers)
            ASSERT_TRUE(server->Start());
    }

    void TearDown() override {
        servers.clear();
        pair.reset();
        std::filesystem::remove_all(dir);
    }

    // A request sent again while the database changes hands (503, or no
    // answer), for at most a minute.
    static Reply Retried(const std::function<Reply()>& request) {
        Reply reply;
        for (int attempt = 0; attempt < 600; ++attempt) {
            reply = request();
            if (reply.status != 503 && reply.status != 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return reply;
    }
};

TEST_F(StandbyProcessesTest, ThePrimarysLossUnderThreeProcessesLosesNoAcknowledgedWrite) {
    ASSERT_TRUE(pair);
    constexpr int Players = 24, Readers = 3;
    std::vector<Clients::Player> players(Players);
    InParallel(servers, Players, 6, [&](Clients& clients, int i) {
        players[i] = clients.Register(static_cast<size_t>(i), "standby" + std::to_string(i) + "@touchline.example");
    });
    ASSERT_FALSE(HasFailure());

    // Each player posts 1, 2, 3 ... to the three processes in turn, and
    // readers read pages from all three, while the primary is lost. A value
    // answered 200 must be on the new primary (or a later one, sent and
    // perhaps written before the loss); until the standby is promoted the
    // answers are 503.
    std::vector<int> acknowledged(Players, 0), sent(Players, 0);
    std::atomic<bool> stop{false}, promoted{false};
    std::vector<std::atomic<int>> servedAfterPromotion(servers.size());
    std::atomic<int> badAnswers{0}, pagesRead{0};
    std::thread load([&] {
        InParallel(servers, Players + Readers, Players + Readers, [&](Clients& clients, int i) {
            for (int value = 1; !stop; ++value) {
                const size_t process = static_cast<size_t>(value) % servers.size();
                if (i >= Players) {  // a reader
                    Reply page = clients.Post(
                        process, "GetLeaderboard",
                        json{{"StatisticName", "rating_classic"}, {"StartPosition", 0}, {"MaxResultsCount", 40}},
                        players[static_cast<size_t>(i - Players)].ticket);
                    if (page.status == 200)
                        ++pagesRead;
                    else if (page.status != 503 && page.status != 0)
                        ++badAnswers;
                    continue;
                }
                sent[i] = value;
                Reply reply = clients.SetScore(process, players[i], value);
                if (reply.status == 200) {
                    acknowledged[i] = value;
                    if (promoted)
                        ++servedAfterPromotion[process];
                } else if (reply.status != 503 && reply.status != 0) {
                    ++badAnswers;
                }
                if (reply.status != 200)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    {
        auto lost = pair->LosePrimary();
        ASSERT_TRUE(lost) << lost.Error().message;
    }
    promoted = true;
    // Until every process has served writes on the new primary (a minute at most).
    for (int wait = 0; wait < 600; ++wait) {
        if (std::all_of(servedAfterPromotion.begin(), servedAfterPromotion.end(),
                        [](const std::atomic<int>& served) { return served > 0; }))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    stop = true;
    load.join();
    for (size_t process = 0; process < servers.size(); ++process)
        EXPECT_GT(servedAfterPromotion[process], 0) << "process " << process << " took writes on the new primary";
    EXPECT_EQ(badAnswers, 0) << "answers other than 200 and 503";
    EXPECT_GT(pagesRead, 0);

    // Every acknowledged write is on the new primary.
    auto promotedDb = PgConnection::Open(pair->standby.Url("touchline"), true);
    ASSERT_TRUE(promotedDb) << promotedDb.Error().message;
    for (int i = 0; i < Players; ++i) {
        auto row = (*promotedDb)
                       ->Run("SELECT value FROM statistics WHERE name = 'rating_classic' AND playfab_id = $1",
                             players[i].playFabId);
        ASSERT_TRUE(row.Ok() && row.Rows() == 1) << "player " << i << ": " << row.Message();
        EXPECT_GE(row.Int(0, 0), acknowledged[i]) << "player " << i << ": an acknowledged value was lost";
        EXPECT_LE(row.Int(0, 0), sent[i]) << "player " << i;
    }

    // A write acknowledged by any process shows on every process's next page,
    // and the sessions made before the loss are good on all three.
    Clients clients(servers);
    for (size_t writer = 0; writer < servers.size(); ++writer) {
        const Clients::Player& player = players[writer];
        const int top = 1000000 + static_cast<int>(writer);
        Reply posted = Retried([&] { return clients.SetScore(writer, player, top); });
        ASSERT_EQ(posted.status, 200) << posted.raw;
        for (size_t reader = 0; reader < servers.size(); ++reader) {
            auto board = clients.Board(players[reader + 3].ticket, reader);
            ASSERT_EQ(board.size(), static_cast<size_t>(Players));
            EXPECT_EQ(board.front(), std::make_pair(player.playFabId, top))
                << "written through process " << writer << ", read through process " << reader;
        }
    }
    for (size_t process = 0; process < servers.size(); ++process)
        for (const auto& player : players)
            EXPECT_EQ(clients
                          .Post(process, "GetLeaderboard",
                                json{{"StatisticName", "rating_classic"}, {"StartPosition", 0}}, player.ticket)
                          .status,
                      200)
                << "a session from before the loss, on process " << process;
}

}  // namespace
}  // namespace tl::server::test
