#pragma once
// A PostgreSQL cluster of this test process's own, reached through its socket
// in its own folder (it listens on no TCP port), started by
// postgres-cluster.sh at first use and stopped (its folder removed) when the
// process exits, however it exits.
#include <sys/types.h>

#include <memory>
#include <string>

#include "base/Expected.h"

namespace tl::server::test {

struct PostgresClusterAddress {
    std::string host;  // the socket's folder, percent-encoded as in the URL
    int port = 0;      // the number in the socket's name
    std::string user, password;

    // postgresql://user:password@host:port/database
    std::string Url(const std::string& database) const;
};

// The running cluster, started at the first call. Fails (never skips) when
// PostgreSQL is missing, saying what to install.
tl::Expected<PostgresClusterAddress> TestPostgresCluster();

// The connection URL of a new, empty database on that cluster.
tl::Expected<std::string> FreshPostgresDatabase();

class ClusterKeeper;

// A primary and its synchronous streaming standby of a test's own
// (postgres-cluster.sh ... standby), each reached through its socket in its
// own folder; both stopped and their folder removed when the pair ends.
class StandbyPair {
public:
    static tl::Expected<std::unique_ptr<StandbyPair>> Start();
    ~StandbyPair();

    PostgresClusterAddress primary, standby;
    // The primary's postmaster, for a test that kills it.
    pid_t PrimaryPostmaster() const;
    // The primary lost at once (its postmaster killed), the standby promoted.
    tl::Expected<void> LosePrimary();
    std::string Dir() const;

private:
    StandbyPair() = default;
    std::unique_ptr<ClusterKeeper> _keeper;
};

}  // namespace tl::server::test
