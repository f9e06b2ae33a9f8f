#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tl::server {

// One request as the service sees it, whatever carried it (HTTP, TLS, a fuzzer).
struct ApiRequest {
    std::string operation;  // "LoginWithEmailAddress", from the path /Client/{operation}
    std::string_view body;
    std::string contentType;
    std::string authorization;  // X-Authorization
    bool reportErrorAsSuccess = false;
    std::string clientAddress;
};

struct ApiResponse {
    int httpStatus = 200;
    std::string body;
    int retryAfterSeconds = 0;  // > 0: send Retry-After
    // An answer kept ready (a leaderboard page), shared instead of copied; when set, body is empty.
    std::shared_ptr<const std::string> readyBody;

    std::string_view Body() const { return readyBody ? std::string_view(*readyBody) : std::string_view(body); }
};

// The protocol's error names, numeric codes and HTTP statuses.
enum class ApiErrorKind {
    InvalidParams,
    AccountNotFound,
    InvalidTitleId,
    InvalidEmailAddress,
    EmailAddressNotAvailable,
    InvalidUsername,
    InvalidPassword,
    UsernameNotAvailable,
    NameNotAvailable,
    BodyTooLarge,
    HeadTooLarge,  // too many headers or too long a head: HTTP 431
    NotAuthenticated,
    APINotEnabledForGameClientAccess,
    InvalidSessionTicket,
    InternalServerError,
    ServiceUnavailable,
    InvalidAPIEndpoint,
    InvalidEmailOrPassword,
    InvalidContentType,
    StatisticNotFound,
    APIClientRequestRateLimitExceeded,
    InvalidEventField,
    DuplicateStatisticName,
};

struct ApiErrorInfo {
    std::string_view name;
    int errorCode;
    int httpStatus;
};

ApiErrorInfo Describe(ApiErrorKind kind);

struct ApiError {
    ApiErrorKind kind = ApiErrorKind::InvalidParams;
    std::string message;
    std::map<std::string, std::vector<std::string>> details;  // errorDetails, when it applies
    int retryAfterSeconds = 0;
};

ApiError MakeError(ApiErrorKind kind, std::string message);
ApiError InvalidField(std::string_view field, std::string message);

std::string_view StatusText(int httpStatus);
ApiResponse SuccessResponse(const nlohmann::json& data);
// The same answer from its data already as text (see DataText).
ApiResponse SuccessResponseFromText(std::string_view dataText);
std::string DataText(const nlohmann::json& data);
ApiResponse ErrorResponse(const ApiError& error, bool reportErrorAsSuccess);

}  // namespace tl::server
