#include "PostgresCluster.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <vector>

#include "server/Postgres.h"

extern char** environ;

namespace tl::server::test {

std::string PostgresClusterAddress::Url(const std::string& database) const {
    return "postgresql://" + user + ":" + password + "@" + host + ":" + std::to_string(port) + "/" + database;
}

namespace {

// user:password@host:port, after postgresql://
PostgresClusterAddress ParseAddress(const std::string& rest) {
    size_t colon = rest.find(':'), at = rest.find('@'), portColon = rest.rfind(':');
    PostgresClusterAddress address;
    address.user = rest.substr(0, colon);
    address.password = rest.substr(colon + 1, at - colon - 1);
    address.host = rest.substr(at + 1, portColon - at - 1);
    address.port = std::atoi(rest.c_str() + portColon + 1);
    return address;
}

}  // namespace

// postgres-cluster.sh as a child in its own session, so that a Ctrl-C or a
// killed test process never leaves it half done: it stops the cluster when
// the pipe to its standard input closes, and the pipe closes when we exit.
class ClusterKeeper {
public:
    ~ClusterKeeper() { Stop(); }

    // Starts the script in a new folder; the addresses it printed.
    Expected<std::vector<PostgresClusterAddress>> Start(const std::string& mode) {
        Stop();
        std::string pattern = (std::filesystem::temp_directory_path() / "touchline-postgres-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return Error{"cannot make a folder for the PostgreSQL cluster"};
        _dir = pattern;
        // Only the socket's name: the folder is the cluster's own, so no other
        // process can hold it.
        int port = 5432;

        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0)
            return Error{"cannot make a pipe"};
        if (::pipe2(out, O_CLOEXEC) != 0) {
            ::close(in[0]);
            ::close(in[1]);
            return Error{"cannot make a pipe"};
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        std::string script = TOUCHLINE_POSTGRES_CLUSTER_SCRIPT, portText = std::to_string(port), modeText = mode;
        std::vector<char*> argv = {const_cast<char*>("bash"), script.data(), pattern.data(), portText.data()};
        if (!modeText.empty())
            argv.push_back(modeText.data());
        argv.push_back(nullptr);
        int spawned = ::posix_spawnp(&_keeper, "bash", &actions, &attributes, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        ::close(in[0]);
        ::close(out[1]);
        _toKeeper = in[1];
        if (spawned != 0) {
            _keeper = -1;
            ::close(out[0]);
            std::filesystem::remove_all(pattern);
            return Error{"cannot run bash for " + script};
        }

        std::string line;
        pollfd ready{out[0], POLLIN, 0};
        while (line.find('\n') == std::string::npos && ::poll(&ready, 1, 60'000) > 0) {
            char buffer[256];
            ssize_t got = ::read(out[0], buffer, sizeof buffer);
            if (got <= 0)
                break;
            line.append(buffer, static_cast<size_t>(got));
        }
        ::close(out[0]);
        line = line.substr(0, line.find('\n'));

        const std::string ready_ = "ready ", prefix = "postgresql://";
        if (line.rfind(ready_ + prefix, 0) != 0) {
            Stop();
            std::string why = line.rfind("failed: ", 0) == 0 ? line.substr(8) : "postgres-cluster.sh said: " + line;
            return Error{"the tests' PostgreSQL cluster did not start: " + why};
        }
        std::vector<PostgresClusterAddress> addresses;
        for (size_t from = ready_.size(); from < line.size();) {
            size_t end = line.find(' ', from);
            if (end == std::string::npos)
                end = line.size();
            addresses.push_back(ParseAddress(line.substr(from + prefix.size(), end - from - prefix.size())));
            from = end + 1;
        }
        return addresses;
    }

    void Stop() {
        if (_toKeeper >= 0)
            ::close(_toKeeper);
        _toKeeper = -1;
        if (_keeper > 0) {
            int status = 0;
            while (::waitpid(_keeper, &status, 0) < 0 && errno == EINTR) {}
        }
        _keeper = -1;
    }

    const std::string& Dir() const { return _dir; }

private:
    pid_t _keeper = -1;
    int _toKeeper = -1;
    std::string _dir;
};

namespace {

// The test process's cluster, started at first use.
class Cluster {
public:
    static Cluster& Get() {
        static Cluster cluster;
        return cluster;
    }

    Expected<PostgresClusterAddress> Address() {
        std::lock_guard lock(_mutex);
        if (!_address) {
            auto started = _keeper.Start("");
            _address = started ? Expected<PostgresClusterAddress>(started->at(0))
                               : Expected<PostgresClusterAddress>(started.Error());
        }
        return *_address;
    }

    std::string NextDatabaseName() {
        std::lock_guard lock(_mutex);
        return "test_" + std::to_string(++_databases);
    }

private:
    std::mutex _mutex;
    std::optional<Expected<PostgresClusterAddress>> _address;
    int _databases = 0;
    ClusterKeeper _keeper;
};

}  // namespace

Expected<PostgresClusterAddress> TestPostgresCluster() { return Cluster::Get().Address(); }

Expected<std::string> FreshPostgresDatabase() {
    auto address = TestPostgresCluster();
    if (!address)
        return address.Error();
    std::string name = Cluster::Get().NextDatabaseName();
    PGconn* connection = PQconnectdb(address->Url("postgres").c_str());
    std::string failure;
    if (PQstatus(connection) != CONNECTION_OK) {
        failure = std::string("cannot connect to the tests' PostgreSQL cluster: ") + PQerrorMessage(connection);
    } else {
        PGresult* result = PQexec(connection, ("CREATE DATABASE " + name).c_str());
        if (PQresultStatus(result) != PGRES_COMMAND_OK)
            failure = "CREATE DATABASE " + name + " failed: " + PQresultErrorMessage(result);
        PQclear(result);
    }
    PQfinish(connection);
    if (!failure.empty())
        return Error{failure};
    return address->Url(name);
}

}  // namespace tl::server::test

namespace tl::server::test {

Expected<std::unique_ptr<StandbyPair>> StandbyPair::Start() {
    std::unique_ptr<StandbyPair> pair(new StandbyPair());
    pair->_keeper = std::make_unique<ClusterKeeper>();
    TL_TRY(auto addresses, pair->_keeper->Start("standby"));
    if (addresses.size() != 2)
        return Error{"postgres-cluster.sh named no standby"};
    pair->primary = addresses[0];
    pair->standby = addresses[1];
    return pair;
}

StandbyPair::~StandbyPair() = default;

pid_t StandbyPair::PrimaryPostmaster() const {
    std::ifstream file(_keeper->Dir() + "/data/postmaster.pid");
    pid_t pid = -1;
    file >> pid;
    return pid;
}

Expected<void> StandbyPair::LosePrimary() {
    const pid_t postmaster = PrimaryPostmaster();
    if (postmaster <= 0)
        return Error{"the primary's postmaster.pid names no process"};
    if (kill(postmaster, SIGKILL) != 0)
        return Error{"the primary's postmaster could not be killed"};
    TL_TRY(auto connection, PgConnection::Open(standby.Url("touchline"), true));
    auto promotion = connection->Exec("SELECT pg_promote(true, 60)");
    if (!promotion.Ok())
        return Error{"promoting the standby: " + promotion.Message()};
    if (promotion.Text(0, 0) != "t")
        return Error{"the standby was not promoted within a minute"};
    return {};
}

std::string StandbyPair::Dir() const { return _keeper->Dir(); }

}  // namespace tl::server::test
