#include "Service.h"

#include <unistd.h>
#include <algorithm>
#include <ctime>
#include <set>

#include "ClientAddress.h"
#include "DisplayName.h"
#include "Log.h"
#include "PageCache.h"
#include "PostgresStorage.h"
#include "SqliteStorage.h"
#include "Validation.h"

namespace tl::server {

using nlohmann::json;

namespace {

constexpr size_t MaxJsonDepth = 32;
// A page costs the same at any start; the cap only bounds what a client may ask.
constexpr int64_t MaxLeaderboardStart = 100'000;
constexpr int64_t LoginFailuresForgetMs = 15LL * 60 * 1000;
// How long an address the account opened a session from keeps its own count of wrong passwords.
constexpr int64_t KnownAddressKeepMs = 90LL * 24 * 60 * 60 * 1000;
constexpr int64_t EventPurgeIntervalMs = 10LL * 60 * 1000;
constexpr int64_t DayMs = 24LL * 60 * 60 * 1000;
constexpr size_t MaxEventBodyBytes = 16 * 1024;
constexpr int DefaultLeaderboardResults = 10;

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return out;
}

// Media type without parameters, compared case-insensitively.
bool IsJsonContentType(std::string_view contentType) {
    std::string_view type = contentType.substr(0, contentType.find(';'));
    while (!type.empty() && type.back() == ' ')
        type.remove_suffix(1);
    while (!type.empty() && type.front() == ' ')
        type.remove_prefix(1);
    return Lower(type) == "application/json";
}

// Nesting depth of a JSON text, counted before parsing so that a body of
// ten thousand brackets is turned away without recursing into it.
size_t NestingDepth(std::string_view text) {
    size_t depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
            deepest = std::max(deepest, ++depth);
        else if ((c == ']' || c == '}') && depth > 0)
            --depth;
    }
    return deepest;
}

ApiError StorageFailure(const StorageError& error) {
    Log(LogLevel::Error, "storage: " + error.message);
    return MakeError(ApiErrorKind::ServiceUnavailable, "The service is temporarily unavailable. Try again later.");
}

// Typed readers of request fields. A missing optional field is nullopt; a
// present one of the wrong type is an InvalidParams error naming it.
using FieldError = Unexpected<ApiError>;

Expected<std::optional<std::string>, ApiError> OptionalString(const json& body, const char* name) {
    auto it = body.find(name);
    if (it == body.end() || it->is_null())
        return std::optional<std::string>();
    if (!it->is_string())
        return MakeUnexpected(InvalidField(name, std::string(name) + " must be a string"));
    return std::optional<std::string>(it->get<std::string>());
}

Expected<std::string, ApiError> RequiredString(const json& body, const char* name) {
    TL_TRY(auto value, OptionalString(body, name));
    if (!value)
        return MakeUnexpected(InvalidField(name, "The " + std::string(name) + " field is required."));
    return *value;
}

Expected<std::optional<int64_t>, ApiError> OptionalInteger(const json& body, const char* name) {
    auto it = body.find(name);
    if (it == body.end() || it->is_null())
        return std::optional<int64_t>();
    if (it->is_number_integer()) {
        if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
            return MakeUnexpected(InvalidField(name, std::string(name) + " is out of range"));
        return std::optional<int64_t>(it->get<int64_t>());
    }
    return MakeUnexpected(InvalidField(name, std::string(name) + " must be an integer"));
}

Expected<bool, ApiError> OptionalBool(const json& body, const char* name, bool fallback) {
    auto it = body.find(name);
    if (it == body.end() || it->is_null())
        return fallback;
    if (!it->is_boolean())
        return MakeUnexpected(InvalidField(name, std::string(name) + " must be true or false"));
    return it->get<bool>();
}

Expected<json, ApiError> OptionalObject(const json& body, const char* name) {
    auto it = body.find(name);
    if (it == body.end() || it->is_null())
        return json::object();
    if (!it->is_object())
        return MakeUnexpected(InvalidField(name, std::string(name) + " must be an object"));
    return *it;
}

bool Flag(const json& constraints, const char* name) {
    auto it = constraints.find(name);
    return it != constraints.end() && it->is_boolean() && it->get<bool>();
}

json LocationsJson(const std::optional<Location>& location) {
    json list = json::array();
    if (location)
        list.push_back({{"CountryCode", location->countryCode}, {"ContinentCode", location->continentCode}});
    return list;
}

json Settings() { return {{"NeedsAttribution", false}, {"GatherDeviceInfo", false}, {"GatherFocusInfo", false}}; }

// A JSON string as the library prints it: plain text as it stands, and
// anything to escape (or to check as UTF-8) through the library itself.
void AppendJsonString(std::string& out, std::string_view text) {
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\';
    });
    if (!plain) {
        out += json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
        return;
    }
    out += '"';
    out.append(text);
    out += '"';
}

}  // namespace

std::string LeaderboardAnswerText(const std::vector<LeaderboardRow>& rows, int64_t start, std::string_view titleId,
                                  bool showName, bool showLocations) {
    std::string out;
    out.reserve(64 + rows.size() * 240);
    out += R"({"code":200,"data":{"Leaderboard":[)";
    int64_t position = start;
    for (const auto& row : rows) {
        if (position > start)
            out += ',';
        out += '{';
        if (!row.displayName.empty()) {
            out += R"("DisplayName":)";
            AppendJsonString(out, row.displayName);
            out += ',';
        }
        out += R"("PlayFabId":)";
        AppendJsonString(out, row.playFabId);
        out += R"(,"Position":)";
        out += std::to_string(position++);
        out += R"(,"Profile":{)";
        if (showName && !row.displayName.empty()) {
            out += R"("DisplayName":)";
            AppendJsonString(out, row.displayName);
            out += ',';
        }
        if (showLocations) {
            out += R"("Locations":[)";
            if (row.location) {
                out += R"({"ContinentCode":)";
                AppendJsonString(out, row.location->continentCode);
                out += R"(,"CountryCode":)";
                AppendJsonString(out, row.location->countryCode);
                out += '}';
            }
            out += "],";
        }
        out += R"("PlayerId":)";
        AppendJsonString(out, row.playFabId);
        out += R"(,"TitleId":)";
        AppendJsonString(out, titleId);
        out += R"(},"StatValue":)";
        out += std::to_string(row.value);
        out += '}';
    }
    out += R"(],"NextReset":null,"Version":0},"status":"OK"})";
    return out;
}

std::string FormatTimestamp(int64_t ms) {
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms % 1000));
    return text;
}

std::span<const Service::Route> Service::Routes() {
    static const Route routes[] = {
        {"RegisterPlayFabUser", Auth::None, Limit::Register, &Service::RegisterPlayFabUser},
        {"LoginWithEmailAddress", Auth::None, Limit::Login, &Service::LoginWithEmailAddress},
        {"UpdateUserTitleDisplayName", Auth::Ticket, Limit::None, &Service::UpdateUserTitleDisplayName},
        {"UpdateUserData", Auth::Ticket, Limit::None, &Service::UpdateUserData},
        {"GetPlayerProfile", Auth::Ticket, Limit::Read, &Service::GetPlayerProfile},
        {"UpdatePlayerStatistics", Auth::Ticket, Limit::None, &Service::UpdatePlayerStatistics},
        {"GetLeaderboard", Auth::Ticket, Limit::Read, &Service::GetLeaderboard, true},
        {"WritePlayerEvent", Auth::Ticket, Limit::Event, &Service::WritePlayerEvent},
    };
    return routes;
}

namespace {
// A PostgreSQL URL picks the shared store; anything else is an SQLite file.
StorageResult<std::unique_ptr<Storage>> OpenStorage(const ServerOptions& options) {
    if (IsPostgresUrl(options.dbPath)) {
        Log(LogLevel::Info, "database " + MaskedDatabaseUrl(options.dbPath));
        TL_TRY(auto store, PostgresStorage::Open(options.dbPath, options.durableWrites, options.dbConnections));
        return std::unique_ptr<Storage>(std::make_unique<PageCache>(std::move(store)));
    }
    TL_TRY(auto store, SqliteStorage::Open(options.dbPath, options.durableWrites, options.maxDatabaseBytes));
    return std::unique_ptr<Storage>(std::make_unique<PageCache>(std::move(store)));
}
}  // namespace

Expected<std::unique_ptr<Service>> Service::Create(const ServerOptions& options) {
    if (!InitCrypto())
        return Error{"libsodium failed to initialise"};
    auto storage = OpenStorage(options);
    if (!storage)
        return Error{storage.Error().message};
    std::unique_ptr<GeoLocator> geo;
    std::string geoPath = options.geoipPath;
    if (geoPath.empty() && access(GeoLocator::DebianDatabase, R_OK) == 0)
        geoPath = GeoLocator::DebianDatabase;
    if (!geoPath.empty()) {
        if (auto opened = GeoLocator::Open(geoPath))
            geo = std::move(*opened);
        else
            Log(LogLevel::Warning, opened.Error().message + "; players get no location");
    }
    return std::make_unique<Service>(options, std::move(*storage), std::move(geo));
}

Service::Service(const ServerOptions& options, std::unique_ptr<Storage> storage, std::unique_ptr<GeoLocator> geo)
    : _options(options),
      _clock(options.clock ? options.clock : std::make_shared<SystemClock>()),
      _storage(std::move(storage)),
      _geo(std::move(geo)),
      _hasher(options.passwordOpsLimit, options.passwordMemLimit, options.passwordHelper),
      _limits(_storage->SharedLimits() ? _storage->SharedLimits() : std::make_shared<MemoryLimitState>()),
      _limitsInMemory(!_storage->SharedLimits()),
      _loginLimiter(options.loginBurst, options.loginPerMinute, _limits),
      _registerLimiter(options.registerBurst, options.registerPerMinute, _limits),
      _readLimiter(options.readBurst, options.readPerMinute, _limits),
      _addressReadLimiter(options.addressReadBurst, options.addressReadPerMinute, _limits),
      _eventLimiter(options.eventBurst, options.eventPerMinute, _limits),
      _eventBytesLimiter(options.eventBytesPerHour, options.eventBytesPerHour / 60, _limits) {
    PurgeOldEvents(_clock->NowMs());
}

bool Service::Healthy(std::string* problem) {
    auto ping = _storage->Ping();
    if (!ping) {
        if (problem)
            *problem = "the database cannot be read";
        Log(LogLevel::Error, "health: " + ping.Error().message);
        return false;
    }
    // A test write at most once a second, however often the health is asked.
    std::lock_guard lock(_healthMutex);
    auto now = std::chrono::steady_clock::now();
    if (now - _lastWriteProbe >= std::chrono::seconds(1)) {
        _lastWriteProbe = now;
        auto probe = _storage->ProbeWrite(_clock->NowMs());
        _writeProblem.reset();
        if (!probe) {
            _writeProblem = "the database cannot be written";
            Log(LogLevel::Error, "health: " + probe.Error().message);
        }
    }
    if (_writeProblem && problem)
        *problem = *_writeProblem;
    return !_writeProblem;
}

std::optional<ApiError> Service::Throttle(RateLimiter& limiter, const std::string& key, int64_t nowMs, double cost) {
    int wait = limiter.TryAcquire(key, nowMs, cost);
    if (wait <= 0)
        return std::nullopt;
    ApiError error = MakeError(ApiErrorKind::APIClientRequestRateLimitExceeded,
                               "The client has exceeded the maximum API request rate and is being throttled.");
    error.retryAfterSeconds = wait;
    return error;
}

// Past the free failures each wrong password doubles the wait before the
// next attempt at this account counts, up to the maximum: an attacker gets a
// handful of guesses a minute, the owner waits at most that maximum. The
// attempt is taken, and counted as failed, before the password is hashed, so
// guesses arriving while one is checked find the account waiting: each wait
// lets one guess through however many arrive together.
Expected<void, ApiError> Service::TakeLoginAttempt(const std::string& failuresKey, int64_t nowMs) {
    if (_options.loginFreeFailures <= 0 || _options.loginMaxDelaySeconds <= 0)
        return {};
    const int64_t waitMs = _limits->TakeAttempt(failuresKey, nowMs, LoginFailuresForgetMs, _options.loginFreeFailures,
                                                _options.loginMaxDelaySeconds * 1000LL);
    if (waitMs <= 0)
        return {};
    ApiError error = MakeError(ApiErrorKind::APIClientRequestRateLimitExceeded,
                               "Too many wrong passwords for this account. Try again later.");
    error.retryAfterSeconds = static_cast<int>((waitMs + 999) / 1000);
    return MakeUnexpected(error);
}

// Which count of wrong passwords an attempt goes to. Each address (IPv6 by
// its /64) the account opened a session from in the last months has a count
// of its own, which guesses from elsewhere cannot use up, so the owner gets
// in from home while someone keeps guessing; every other address shares the
// account's count. (The protocol carries no device token to key this by.)
std::string Service::LoginFailuresKey(int64_t playerId, const std::string& clientAddress, int64_t nowMs) {
    const std::string account = "login-failures:" + std::to_string(playerId);
    const std::string address = AddressLimitKey(clientAddress);
    if (_limits->FailuresOf(KnownAddressKey(playerId, address), nowMs, KnownAddressKeepMs).count > 0)
        return account + "@" + address;
    return account;
}

std::string Service::KnownAddressKey(int64_t playerId, const std::string& addressKey) {
    return "login-address:" + std::to_string(playerId) + "@" + addressKey;
}

void Service::PurgeOldEvents(int64_t nowMs) {
    if (_options.eventRetentionDays <= 0)
        return;
    int64_t last = _lastPurgeMs.load();
    if (nowMs - last < EventPurgeIntervalMs || !_lastPurgeMs.compare_exchange_strong(last, nowMs))
        return;
    auto removed = _storage->PurgeEvents(nowMs - _options.eventRetentionDays * DayMs);
    if (!removed)
        Log(LogLevel::Warning, "deleting old events: " + removed.Error().message);
    // A big backlog goes a slice at a time; the next event soon takes the next slice.
    else if (*removed >= 5000)
        _lastPurgeMs = nowMs - EventPurgeIntervalMs + 1000;
}

ApiResponse Service::Handle(const ApiRequest& request, PassedLimits passed) {
    for (const Route& route : Routes())
        if (route.operation == request.operation)
            return *Dispatch(route, request, &passed, false);
    return ErrorResponse(MakeError(ApiErrorKind::InvalidAPIEndpoint, "The requested operation does not exist."),
                         request.reportErrorAsSuccess);
}

std::optional<ApiResponse> Service::HandleAtOnce(const ApiRequest& request, PassedLimits* passed) {
    *passed = {};
    if (!_limitsInMemory)
        return std::nullopt;
    for (const Route& route : Routes())
        if (route.operation == request.operation)
            return route.atOnce ? Dispatch(route, request, passed, true) : std::nullopt;
    return std::nullopt;
}

std::optional<ApiResponse> Service::Dispatch(const Route& route, const ApiRequest& request, PassedLimits* passed,
                                             bool atOnce) {
    const bool asSuccess = request.reportErrorAsSuccess;
    const int64_t nowMs = _clock->NowMs();
    const std::string address = AddressLimitKey(request.clientAddress);
    std::optional<ApiError> throttled;
    if (!passed->address) {
        if (route.limit == Limit::Login)
            throttled = Throttle(_loginLimiter, "login:" + address, nowMs);
        if (route.limit == Limit::Register)
            throttled = Throttle(_registerLimiter, "register:" + address, nowMs);
        if (route.limit == Limit::Read)
            throttled = Throttle(_addressReadLimiter, "read:" + address, nowMs);
        passed->address = true;
    }
    if (throttled)
        return ErrorResponse(*throttled, asSuccess);
    if (!IsJsonContentType(request.contentType))
        return ErrorResponse(MakeError(ApiErrorKind::InvalidContentType, "Content-Type must be application/json."),
                             asSuccess);
    if (request.body.size() > _options.maxBodyBytes)
        return ErrorResponse(MakeError(ApiErrorKind::BodyTooLarge, "The request body is too large."), asSuccess);
    if (NestingDepth(request.body) > MaxJsonDepth)
        return ErrorResponse(MakeError(ApiErrorKind::InvalidParams, "The request body is nested too deeply."),
                             asSuccess);
    std::string_view text = request.body;
    json body = text.find_first_not_of(" \t\r\n") == std::string_view::npos
                    ? json::object()
                    : json::parse(text.begin(), text.end(), nullptr, false);
    if (body.is_discarded() || !body.is_object())
        return ErrorResponse(MakeError(ApiErrorKind::InvalidParams, "The request body is not a JSON object."),
                             asSuccess);

    CallContext call{request, std::nullopt, nowMs, atOnce};
    if (route.auth == Auth::Ticket) {
        auto session = Authenticate(request, nowMs, atOnce);
        if (!session)
            return std::nullopt;  // a ticket this process has not seen yet: the store looks it up
        if (!*session)
            return ErrorResponse(session->Error(), asSuccess);
        call.session = **session;
        const std::string player = std::to_string(call.session->playerId);
        if (!passed->player) {
            if (route.limit == Limit::Read)
                throttled = Throttle(_readLimiter, "read-player:" + player, nowMs);
            if (route.limit == Limit::Event)
                throttled = Throttle(_eventLimiter, "event:" + player, nowMs);
            passed->player = true;
        }
        if (throttled)
            return ErrorResponse(*throttled, asSuccess);
    }
    try {
        Outcome outcome = (this->*route.handler)(call, body);
        if (call.needsStore)
            return std::nullopt;
        if (!outcome)
            return ErrorResponse(outcome.Error(), asSuccess);
        if (call.readyAnswer)
            return ApiResponse{200, {}, 0, std::move(call.readyAnswer)};
        return SuccessResponse(*outcome);
    } catch (const json::exception& e) {
        return ErrorResponse(MakeError(ApiErrorKind::InvalidParams, "Invalid input parameters"), asSuccess);
    }
}

std::optional<Expected<std::optional<SessionRecord>, ApiError>> Service::Authenticate(const ApiRequest& request,
                                                                                      int64_t nowMs, bool atOnce) {
    using Found = Expected<std::optional<SessionRecord>, ApiError>;
    const ApiError anonymous =
        MakeError(ApiErrorKind::NotAuthenticated, "This API method does not allow anonymous callers.");
    if (request.authorization.empty() || request.authorization.size() > 512)
        return Found(MakeUnexpected(anonymous));
    const std::string ticketHash = Sha256Hex(request.authorization);
    std::optional<SessionRecord> session = _sessions.Find(ticketHash);
    if (!session) {
        if (atOnce)
            return std::nullopt;
        auto stored = _storage->FindSession(ticketHash);
        if (!stored)
            return Found(MakeUnexpected(StorageFailure(stored.Error())));
        if (!*stored)
            return Found(MakeUnexpected(anonymous));
        session = std::move(*stored);
        _sessions.Remember(ticketHash, *session);
    }
    if (session->expiresMs <= nowMs)
        return Found(MakeUnexpected(MakeError(ApiErrorKind::InvalidSessionTicket, "The session ticket has expired.")));
    return Found(std::move(session));
}

std::optional<Location> Service::LocationOf(std::string_view address) const {
    if (IsPrivateOrLoopback(address))
        return GeoLocator::ForCountry(_options.defaultCountry);
    if (_geo)
        return _geo->Lookup(address);
    return std::nullopt;
}

bool Service::TitleMatches(std::string_view titleId) const { return Lower(titleId) == Lower(_options.titleId); }

Expected<json, ApiError> Service::OpenSession(const PlayerRecord& player, const CallContext& call,
                                              int64_t* previousLoginMs) {
    std::string ticket = RandomToken(32);
    int64_t expiresMs = call.nowMs + _options.ticketLifetimeMs;
    auto recorded = _storage->RecordLogin(player.id, call.nowMs, LocationOf(call.request.clientAddress),
                                          Sha256Hex(ticket), expiresMs);
    if (!recorded)
        return MakeUnexpected(StorageFailure(recorded.Error()));
    if (previousLoginMs)
        *previousLoginMs = *recorded;
    // The address the account now holds a session from gets its own count of wrong passwords.
    _limits->AddFailure(KnownAddressKey(player.id, AddressLimitKey(call.request.clientAddress)), call.nowMs,
                        KnownAddressKeepMs);
    // Entity tokens are part of the answer the SDKs expect; no operation here takes one.
    json entityToken = {{"EntityToken", RandomToken(32)},
                        {"TokenExpiration", FormatTimestamp(expiresMs)},
                        {"Entity", {{"Id", player.playFabId}, {"Type", "title_player_account"}}}};
    return json{{"SessionTicket", ticket},
                {"PlayFabId", player.playFabId},
                {"SettingsForUser", Settings()},
                {"EntityToken", entityToken}};
}

Service::Outcome Service::RegisterPlayFabUser(const CallContext& call, const json& body) {
    TL_TRY(auto titleId, RequiredString(body, "TitleId"));
    if (!TitleMatches(titleId))
        return MakeUnexpected(MakeError(ApiErrorKind::InvalidTitleId, "Invalid title id."));
    TL_TRY(auto email, OptionalString(body, "Email"));
    TL_TRY(auto password, OptionalString(body, "Password"));
    TL_TRY(auto username, OptionalString(body, "Username"));
    TL_TRY(auto displayName, OptionalString(body, "DisplayName"));
    TL_TRY(auto requireBoth, OptionalBool(body, "RequireBothUsernameAndEmail", true));
    for (const char* name : {"InfoRequestParameters", "CustomTags", "PlayerSecret"})
        if (auto ignored = body.find(name);
            ignored != body.end() && !ignored->is_null() && !ignored->is_object() && !ignored->is_string())
            return MakeUnexpected(InvalidField(name, std::string(name) + " has the wrong type"));

    const std::string emailText = email.value_or(""), usernameText = username.value_or("");
    if (requireBoth && (emailText.empty() || usernameText.empty())) {
        ApiError error = MakeError(ApiErrorKind::InvalidParams, "Invalid input parameters");
        if (emailText.empty())
            error.details["Email"].push_back("The Email field is required.");
        if (usernameText.empty())
            error.details["Username"].push_back("The Username field is required.");
        return MakeUnexpected(error);
    }
    if (emailText.empty() && usernameText.empty())
        return MakeUnexpected(InvalidField("Email", "An e-mail address or a user name is required."));
    if (!emailText.empty() && !IsValidEmail(emailText))
        return MakeUnexpected(MakeError(ApiErrorKind::InvalidEmailAddress, "Email address is not valid."));
    if (!usernameText.empty() && !IsValidUsername(usernameText))
        return MakeUnexpected(
            MakeError(ApiErrorKind::InvalidUsername, "Username must be 3 to 20 letters, digits, '_', '-' or '.'."));
    if (!password || !IsValidPassword(*password))
        return MakeUnexpected(MakeError(ApiErrorKind::InvalidPassword, "Password must be 6 to 100 characters."));
    std::optional<DisplayName> name;
    if (displayName) {
        auto normal = NormalizeDisplayName(*displayName);
        if (!normal)
            return MakeUnexpected(InvalidField("DisplayName", normal.Error()));
        name = *normal;
    }

    // A taken address is turned away before the expensive hash.
    if (!emailText.empty()) {
        auto existing = _storage->FindPlayerByEmail(emailText);
        if (!existing)
            return MakeUnexpected(StorageFailure(existing.Error()));
        if (*existing)
            return MakeUnexpected(MakeError(ApiErrorKind::EmailAddressNotAvailable, "Email address already exists."));
    }
    auto hash = _hasher.Hash(*password);
    if (!hash)
        return MakeUnexpected(MakeError(ApiErrorKind::InternalServerError, "Could not store the password."));

    NewPlayer player;
    player.email = emailText;
    player.username = usernameText;
    if (name) {
        player.displayName = name->text;
        player.displayNameKey = name->key;
    }
    player.passwordHash = *hash;
    player.createdMs = call.nowMs;
    player.location = LocationOf(call.request.clientAddress);
    std::optional<PlayerRecord> created;
    for (int attempt = 0; attempt < 4 && !created; ++attempt) {
        player.playFabId = RandomHex(8, true);
        auto result = _storage->CreatePlayer(player);
        if (result) {
            created = *result;
            break;
        }
        switch (result.Error().kind) {
            case StorageErrorKind::PlayFabIdTaken: continue;  // one in 2^64; draw again
            case StorageErrorKind::EmailTaken:
                return MakeUnexpected(
                    MakeError(ApiErrorKind::EmailAddressNotAvailable, "Email address already exists."));
            case StorageErrorKind::UsernameTaken:
                return MakeUnexpected(MakeError(ApiErrorKind::UsernameNotAvailable, "Username not available."));
            case StorageErrorKind::DisplayNameTaken:
                return MakeUnexpected(MakeError(ApiErrorKind::NameNotAvailable, "Name not available."));
            default: return MakeUnexpected(StorageFailure(result.Error()));
        }
    }
    if (!created)
        return MakeUnexpected(MakeError(ApiErrorKind::InternalServerError, "Could not create the player."));

    TL_TRY(auto session, OpenSession(*created, call, nullptr));
    json data = session;
    if (!usernameText.empty())
        data["Username"] = usernameText;
    Log(LogLevel::Info, "registered player " + created->playFabId);
    return data;
}

Service::Outcome Service::LoginWithEmailAddress(const CallContext& call, const json& body) {
    TL_TRY(auto titleId, RequiredString(body, "TitleId"));
    if (!TitleMatches(titleId))
        return MakeUnexpected(MakeError(ApiErrorKind::InvalidTitleId, "Invalid title id."));
    TL_TRY(auto email, RequiredString(body, "Email"));
    TL_TRY(auto password, RequiredString(body, "Password"));
    if (auto info = body.find("InfoRequestParameters"); info != body.end() && !info->is_null() && !info->is_object())
        return MakeUnexpected(InvalidField("InfoRequestParameters", "InfoRequestParameters must be an object"));
    if (email.size() > 254)
        return MakeUnexpected(MakeError(ApiErrorKind::InvalidEmailOrPassword, "Invalid email address or password"));

    auto player = _storage->FindPlayerByEmail(email);
    if (!player)
        return MakeUnexpected(StorageFailure(player.Error()));
    if (!*player)
        return MakeUnexpected(MakeError(ApiErrorKind::AccountNotFound, "User not found"));
    // A waiting account is refused before the password is looked at, so a guess then tells nothing.
    const std::string failuresKey = LoginFailuresKey((*player)->id, call.request.clientAddress, call.nowMs);
    TL_TRY(TakeLoginAttempt(failuresKey, call.nowMs));
    if (password.size() > 400 || !_hasher.Verify((*player)->passwordHash, password))
        return MakeUnexpected(MakeError(ApiErrorKind::InvalidEmailOrPassword, "Invalid email address or password"));
    _limits->ClearFailures(failuresKey);

    int64_t previousLoginMs = 0;
    TL_TRY(auto session, OpenSession(**player, call, &previousLoginMs));
    json data = session;
    data["NewlyCreated"] = false;  // accounts are only made by RegisterPlayFabUser
    data["LastLoginTime"] = FormatTimestamp(previousLoginMs ? previousLoginMs : (*player)->createdMs);
    return data;
}

Service::Outcome Service::UpdateUserTitleDisplayName(const CallContext& call, const json& body) {
    TL_TRY(auto name, RequiredString(body, "DisplayName"));
    auto normal = NormalizeDisplayName(name);
    if (!normal)
        return MakeUnexpected(InvalidField("DisplayName", normal.Error()));
    auto result = _storage->SetDisplayName(call.session->playerId, normal->text, normal->key);
    if (!result) {
        if (result.Error().kind == StorageErrorKind::DisplayNameTaken)
            return MakeUnexpected(MakeError(ApiErrorKind::NameNotAvailable, "Name not available"));
        return MakeUnexpected(StorageFailure(result.Error()));
    }
    return json{{"DisplayName", normal->text}};
}

Service::Outcome Service::UpdateUserData(const CallContext& call, const json& body) {
    TL_TRY(auto data, OptionalObject(body, "Data"));
    TL_TRY(auto permission, OptionalString(body, "Permission"));
    bool isPublic = false;
    if (permission) {
        std::string level = Lower(*permission);
        if (level != "public" && level != "private")
            return MakeUnexpected(InvalidField("Permission", "Permission must be Private or Public"));
        isPublic = level == "public";
    }
    std::vector<UserDataChange> changes;
    std::set<std::string> seen;
    auto addChange = [&](const std::string& key, std::optional<std::string> value) -> std::optional<ApiError> {
        auto points = CountCodePoints(key);
        if (key.empty() || key.size() > _options.maxUserDataKeyBytes || !points)
            return InvalidField("Data", "Keys must be 1 to " + std::to_string(_options.maxUserDataKeyBytes) + " bytes");
        if (value && value->size() > _options.maxUserDataValueBytes)
            return InvalidField("Data",
                                "Values must be at most " + std::to_string(_options.maxUserDataValueBytes) + " bytes");
        if (!seen.insert(key).second)
            return InvalidField("KeysToRemove", "A key is both set and removed: " + key);
        changes.push_back({key, std::move(value)});
        return std::nullopt;
    };
    for (auto& [key, value] : data.items()) {
        if (!value.is_string() && !value.is_null())
            return MakeUnexpected(InvalidField("Data", "Values must be strings, or null to remove a key"));
        auto problem = addChange(key, value.is_null() ? std::nullopt : std::optional(value.get<std::string>()));
        if (problem)
            return MakeUnexpected(*problem);
    }
    if (auto remove = body.find("KeysToRemove"); remove != body.end() && !remove->is_null()) {
        if (!remove->is_array())
            return MakeUnexpected(InvalidField("KeysToRemove", "KeysToRemove must be a list"));
        for (const auto& key : *remove) {
            if (!key.is_string())
                return MakeUnexpected(InvalidField("KeysToRemove", "Keys must be strings"));
            auto problem = addChange(key.get<std::string>(), std::nullopt);
            if (problem)
                return MakeUnexpected(*problem);
        }
    }
    if (static_cast<int>(changes.size()) > _options.maxUserDataKeysPerRequest)
        return MakeUnexpected(InvalidField(
            "Data", "At most " + std::to_string(_options.maxUserDataKeysPerRequest) + " keys can be changed at once"));
    auto version =
        _storage->UpdateUserData(call.session->playerId, changes, isPublic, _options.maxUserDataKeysPerPlayer);
    if (!version) {
        if (version.Error().kind == StorageErrorKind::TooManyKeys)
            return MakeUnexpected(InvalidField(
                "Data", "A player can keep at most " + std::to_string(_options.maxUserDataKeysPerPlayer) + " keys"));
        return MakeUnexpected(StorageFailure(version.Error()));
    }
    return json{{"DataVersion", *version}};
}

json Service::ProfileOf(const PlayerRecord& player, const json& constraints, bool self) const {
    json profile = {{"PlayerId", player.playFabId}, {"TitleId", _options.titleId}};
    if (Flag(constraints, "ShowDisplayName") && !player.displayName.empty())
        profile["DisplayName"] = player.displayName;
    if (Flag(constraints, "ShowLocations"))
        profile["Locations"] = LocationsJson(player.location);
    // Account times are the owner's business; others see what a leaderboard shows.
    if (self && Flag(constraints, "ShowCreated"))
        profile["Created"] = FormatTimestamp(player.createdMs);
    if (self && Flag(constraints, "ShowLastLogin") && player.lastLoginMs)
        profile["LastLogin"] = FormatTimestamp(player.lastLoginMs);
    return profile;
}

Service::Outcome Service::GetPlayerProfile(const CallContext& call, const json& body) {
    TL_TRY(auto playFabId, OptionalString(body, "PlayFabId"));
    TL_TRY(auto constraints, OptionalObject(body, "ProfileConstraints"));
    std::string id = playFabId.value_or(call.session->playFabId);
    if (id.size() > 64)
        return MakeUnexpected(MakeError(ApiErrorKind::AccountNotFound, "Account not found"));
    auto player = _storage->FindPlayerByPlayFabId(id);
    if (!player)
        return MakeUnexpected(StorageFailure(player.Error()));
    if (!*player)
        return MakeUnexpected(MakeError(ApiErrorKind::AccountNotFound, "Account not found"));
    return json{{"PlayerProfile", ProfileOf(**player, constraints, (*player)->id == call.session->playerId)}};
}

Service::Outcome Service::UpdatePlayerStatistics(const CallContext& call, const json& body) {
    if (!_options.clientMayPostStatistics)
        return MakeUnexpected(MakeError(ApiErrorKind::APINotEnabledForGameClientAccess,
                                        "The game client may not post statistics for this title."));
    auto list = body.find("Statistics");
    if (list == body.end() || list->is_null())
        return MakeUnexpected(InvalidField("Statistics", "The Statistics field is required."));
    if (!list->is_array() || list->empty())
        return MakeUnexpected(InvalidField("Statistics", "Statistics must be a non-empty list"));
    if (static_cast<int>(list->size()) > _options.maxStatisticsPerRequest)
        return MakeUnexpected(InvalidField(
            "Statistics", "At most " + std::to_string(_options.maxStatisticsPerRequest) + " statistics at once"));
    std::vector<StatisticValue> values;
    std::set<std::string> names;
    for (const auto& entry : *list) {
        if (!entry.is_object())
            return MakeUnexpected(InvalidField("Statistics", "Each statistic must be an object"));
        TL_TRY(auto name, RequiredString(entry, "StatisticName"));
        TL_TRY(auto value, OptionalInteger(entry, "Value"));
        if (!value)
            return MakeUnexpected(InvalidField("Value", "The Value field is required."));
        if (*value < INT32_MIN || *value > INT32_MAX)
            return MakeUnexpected(InvalidField("Value", "Value must fit in 32 bits"));
        TL_TRY(OptionalInteger(entry, "Version"));  // checked, not used
        const auto& allowed = _options.allowedStatistics;
        if (std::find(allowed.begin(), allowed.end(), name) == allowed.end())
            return MakeUnexpected(MakeError(ApiErrorKind::StatisticNotFound, "Statistic not found"));
        if (!names.insert(name).second)
            return MakeUnexpected(MakeError(ApiErrorKind::DuplicateStatisticName, "Duplicate statistic name " + name));
        values.push_back({name, static_cast<int32_t>(*value)});
    }
    auto result = _storage->UpdateStatistics(call.session->playerId, call.session->playFabId, values, call.nowMs);
    if (!result)
        return MakeUnexpected(StorageFailure(result.Error()));
    return json::object();
}

Service::Outcome Service::GetLeaderboard(const CallContext& call, const json& body) {
    TL_TRY(auto name, RequiredString(body, "StatisticName"));
    TL_TRY(auto start, OptionalInteger(body, "StartPosition"));
    if (!start)
        return MakeUnexpected(InvalidField("StartPosition", "The StartPosition field is required."));
    if (*start < 0 || *start > MaxLeaderboardStart)
        return MakeUnexpected(
            InvalidField("StartPosition", "StartPosition must be 0 to " + std::to_string(MaxLeaderboardStart)));
    TL_TRY(auto count, OptionalInteger(body, "MaxResultsCount"));
    int64_t results = count.value_or(DefaultLeaderboardResults);
    if (results < 1 || results > _options.maxLeaderboardResults)
        return MakeUnexpected(InvalidField(
            "MaxResultsCount", "MaxResultsCount must be 1 to " + std::to_string(_options.maxLeaderboardResults)));
    TL_TRY(auto constraints, OptionalObject(body, "ProfileConstraints"));
    TL_TRY(OptionalInteger(body, "Version"));  // checked, not used

    const auto& allowed = _options.allowedStatistics;
    if (std::find(allowed.begin(), allowed.end(), name) == allowed.end())
        return json{{"Leaderboard", json::array()}, {"Version", 0}, {"NextReset", nullptr}};
    auto rows = call.atOnce ? StorageResult<std::shared_ptr<const std::vector<LeaderboardRow>>>(
                                  _storage->PageFromMemory(name, *start, static_cast<int>(results)))
                            : _storage->GetLeaderboardPage(name, *start, static_cast<int>(results));
    if (!rows)
        return MakeUnexpected(StorageFailure(rows.Error()));
    if (!*rows) {
        call.needsStore = true;  // only at once: not kept in memory
        return json();
    }
    const bool showName = Flag(constraints, "ShowDisplayName") || constraints.empty();
    const bool showLocations = Flag(constraints, "ShowLocations");
    // The same page shown the same way: its text as made before.
    ReadyKey key(*start, results, showName, showLocations, name);
    {
        std::lock_guard lock(_readyMutex);
        auto found = _readyPages.find(key);
        if (found == _readyPages.end()) {
            auto older = _olderReadyPages.find(key);
            if (older != _olderReadyPages.end() && older->second.rows == *rows) {
                found = _readyPages.emplace(key, std::move(older->second)).first;  // read again: kept on
                _olderReadyPages.erase(older);
            }
        }
        if (found != _readyPages.end() && found->second.rows == *rows) {
            call.readyAnswer = found->second.answer;
            return json();
        }
    }
    auto text = std::make_shared<const std::string>(
        LeaderboardAnswerText(**rows, *start, _options.titleId, showName, showLocations));
    const size_t hash = std::hash<std::string>()(name) ^
                        std::hash<int64_t>()(((*start * 128 + results) * 2 + showName) * 2 + showLocations);
    if (!_readyRead.Again(hash)) {
        call.readyAnswer = std::move(text);
        return json();
    }
    std::map<ReadyKey, ReadyPage> dropped;  // freed after the lock
    std::lock_guard lock(_readyMutex);
    if (_readyPages.size() >= 2048 && !_readyPages.contains(key)) {
        dropped = std::exchange(_olderReadyPages, std::move(_readyPages));
        _readyPages.clear();
    }
    _readyPages[key] = ReadyPage{*rows, text};
    call.readyAnswer = std::move(text);
    return json();
}

Service::Outcome Service::WritePlayerEvent(const CallContext& call, const json& body) {
    auto name = OptionalString(body, "EventName");
    if (!name)
        return MakeUnexpected(MakeError(ApiErrorKind::InvalidEventField, "EventName must be a string"));
    if (!*name || !IsValidEventName(**name))
        return MakeUnexpected(
            MakeError(ApiErrorKind::InvalidEventField, "EventName must be 1 to 64 letters, digits or underscores"));
    auto eventBody = body.find("Body");
    std::string bodyText = "{}";
    if (eventBody != body.end() && !eventBody->is_null()) {
        if (!eventBody->is_object())
            return MakeUnexpected(MakeError(ApiErrorKind::InvalidEventField, "Body must be an object"));
        bodyText = eventBody->dump(-1, ' ', false, json::error_handler_t::replace);
        if (bodyText.size() > MaxEventBodyBytes)
            return MakeUnexpected(MakeError(ApiErrorKind::InvalidEventField, "Body is too large"));
    }
    auto timestamp = OptionalString(body, "Timestamp");
    if (!timestamp || (*timestamp && (*timestamp)->size() > 64))
        return MakeUnexpected(MakeError(ApiErrorKind::InvalidEventField, "Timestamp must be a date-time string"));
    const std::string player = std::to_string(call.session->playerId);
    if (auto throttled = Throttle(_eventBytesLimiter, "event-bytes:" + player, call.nowMs,
                                  static_cast<double>(bodyText.size() + (*name)->size())))
        return MakeUnexpected(*throttled);
    PurgeOldEvents(call.nowMs);
    std::string eventId = RandomHex(16, false);
    auto result =
        _storage->WriteEvent(call.session->playerId, eventId, **name, bodyText, timestamp->value_or(""), call.nowMs);
    if (!result)
        return MakeUnexpected(StorageFailure(result.Error()));
    return json{{"EventId", eventId}};
}

}  // namespace tl::server
