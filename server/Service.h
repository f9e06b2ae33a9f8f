#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

#include <nlohmann/json.hpp>

#include "Api.h"
#include "Crypto.h"
#include "GeoLocator.h"
#include "RateLimiter.h"
#include "SeenBefore.h"
#include "ServerOptions.h"
#include "SessionCache.h"
#include "Storage.h"
#include "base/Expected.h"

namespace tl::server {

// What a request already went through on its connection's thread before it
// turned out to need the store (see Service::HandleAtOnce): not done again.
struct PassedLimits {
    bool address = false;
    bool player = false;
};

// The backend's operations, free of any transport: the HTTP server, the
// tests and the fuzzer all call Handle.
class Service {
public:
    // Opens the store named by options.dbPath and the GeoIP database.
    static Expected<std::unique_ptr<Service>> Create(const ServerOptions& options);
    Service(const ServerOptions& options, std::unique_ptr<Storage> storage, std::unique_ptr<GeoLocator> geo);

    ApiResponse Handle(const ApiRequest& request, PassedLimits passed = {});
    // The answer from memory alone, without waiting on the database or a
    // worker: a leaderboard page this process keeps as the store now stands,
    // read by a session it knows, under limits it keeps itself (one process
    // on SQLite). Otherwise nothing, and passed says which limits the
    // request has already met, for Handle to go on from there.
    std::optional<ApiResponse> HandleAtOnce(const ApiRequest& request, PassedLimits* passed);
    // Whether the store answers reads and takes writes; otherwise problem says what fails.
    bool Healthy(std::string* problem);

    enum class Auth { None, Ticket };
    enum class Limit { None, Login, Register, Read, Event };
    struct CallContext {
        const ApiRequest& request;
        std::optional<SessionRecord> session;
        int64_t nowMs = 0;
        // Whether the handler runs on a connection's thread, where it may not wait on the store.
        bool atOnce = false;
        // A handler that has its whole answer as ready text sets it here
        // (and returns null): the answer is then that text, shared.
        mutable std::shared_ptr<const std::string> readyAnswer;
        // Set by a handler running at once that needs the store after all.
        mutable bool needsStore = false;
    };
    using Outcome = Expected<nlohmann::json, ApiError>;
    struct Route {
        std::string_view operation;
        Auth auth;
        Limit limit;
        Outcome (Service::*handler)(const CallContext&, const nlohmann::json&);
        bool atOnce = false;  // may be answered from memory on a connection's thread (see HandleAtOnce)
    };
    // Every operation the service answers, in one place.
    static std::span<const Route> Routes();

    Outcome RegisterPlayFabUser(const CallContext& call, const nlohmann::json& body);
    Outcome LoginWithEmailAddress(const CallContext& call, const nlohmann::json& body);
    Outcome UpdateUserTitleDisplayName(const CallContext& call, const nlohmann::json& body);
    Outcome UpdateUserData(const CallContext& call, const nlohmann::json& body);
    Outcome GetPlayerProfile(const CallContext& call, const nlohmann::json& body);
    Outcome UpdatePlayerStatistics(const CallContext& call, const nlohmann::json& body);
    Outcome GetLeaderboard(const CallContext& call, const nlohmann::json& body);
    Outcome WritePlayerEvent(const CallContext& call, const nlohmann::json& body);

    Storage& Store() { return *_storage; }

private:
    // Nothing only when called at once and the request needs the store.
    std::optional<ApiResponse> Dispatch(const Route& route, const ApiRequest& request, PassedLimits* passed,
                                        bool atOnce);
    // Nothing only when at once and the session is not known here.
    std::optional<Expected<std::optional<SessionRecord>, ApiError>> Authenticate(const ApiRequest& request,
                                                                                 int64_t nowMs, bool atOnce);
    std::optional<Location> LocationOf(std::string_view address) const;
    Expected<nlohmann::json, ApiError> OpenSession(const PlayerRecord& player, const CallContext& call,
                                                   int64_t* previousLoginMs);
    nlohmann::json ProfileOf(const PlayerRecord& player, const nlohmann::json& constraints, bool self) const;
    bool TitleMatches(std::string_view titleId) const;

    std::optional<ApiError> Throttle(RateLimiter& limiter, const std::string& key, int64_t nowMs, double cost = 1.0);
    Expected<void, ApiError> TakeLoginAttempt(const std::string& failuresKey, int64_t nowMs);
    std::string LoginFailuresKey(int64_t playerId, const std::string& clientAddress, int64_t nowMs);
    static std::string KnownAddressKey(int64_t playerId, const std::string& addressKey);
    void PurgeOldEvents(int64_t nowMs);

    ServerOptions _options;
    std::shared_ptr<const Clock> _clock;
    // Leaderboard answers as ready text, for each page the store keeps and
    // each way of showing it: served while the store hands out the same page.
    struct ReadyPage {
        std::shared_ptr<const std::vector<LeaderboardRow>> rows;
        std::shared_ptr<const std::string> answer;
    };
    std::mutex _readyMutex;
    // Two generations: when the newer is full the older goes, so the pages
    // read again and again stay while a crawl through the board passes.
    using ReadyKey = std::tuple<int64_t, int64_t, bool, bool, std::string>;  // start, count, ways, statistic
    std::map<ReadyKey, ReadyPage> _readyPages, _olderReadyPages;
    SeenBefore _readyRead;  // a text is kept from its page's second read on
    std::unique_ptr<Storage> _storage;
    SessionCache _sessions;
    std::unique_ptr<GeoLocator> _geo;
    PasswordHasher _hasher;
    std::shared_ptr<LimitState> _limits;
    bool _limitsInMemory;  // this process's own: taken at once, on any thread
    RateLimiter _loginLimiter, _registerLimiter, _readLimiter, _addressReadLimiter, _eventLimiter, _eventBytesLimiter;
    std::atomic<int64_t> _lastPurgeMs{0};
    std::mutex _healthMutex;
    std::chrono::steady_clock::time_point _lastWriteProbe{};
    std::optional<std::string> _writeProblem;
};

std::string FormatTimestamp(int64_t ms);
// A leaderboard page's whole success answer, written straight out: the text
// the answer's JSON prints as (members by name), without building the JSON.
std::string LeaderboardAnswerText(const std::vector<LeaderboardRow>& rows, int64_t start, std::string_view titleId,
                                  bool showName, bool showLocations);  // ISO 8601 in UTC, e.g. 2024-05-01T12:00:00.000Z

}  // namespace tl::server
