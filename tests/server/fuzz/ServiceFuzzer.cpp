// libFuzzer target over touchline-server's request handling: the bytes of
// one input become one request to Service::Handle, no sockets involved.
//
// Input layout: byte 0 picks the operation (past the last one: an unknown
// name), byte 1 the request's flags (ticket, content type, error-as-success),
// the rest is the body.
//
// ctest runs it briefly. To run it long (stop with Ctrl-C; crashes land in
// the current directory as crash-*):
//   mkdir -p /tmp/fuzz-corpus && cp tests/server/fuzz/corpus/* /tmp/fuzz-corpus/
//   build-server/tests/touchline_server_fuzzer -max_len=4096 -jobs=8 -workers=8 /tmp/fuzz-corpus
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "server/Log.h"
#include "server/Service.h"

namespace {

using tl::server::ApiRequest;
using tl::server::Service;

struct Fixture {
    std::unique_ptr<Service> service;
    std::string ticket;
    std::string dir;
};

Fixture* fixture = nullptr;

[[noreturn]] void Fail(const char* why, const std::string& body) {
    std::fprintf(stderr, "fuzzer: %s\nresponse: %s\n", why, body.substr(0, 500).c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tl::server::SetLogQuiet(true);
    fixture = new Fixture;
    std::string pattern = (std::filesystem::temp_directory_path() / "touchline-fuzz-XXXXXX").string();
    fixture->dir = mkdtemp(pattern.data());
    tl::server::ServerOptions options;
    options.dbPath = fixture->dir + "/fuzz.db";
    options.titleId = "A1B2C";
    options.passwordOpsLimit = 1;
    options.passwordMemLimit = 8192;
    options.durableWrites = false;
    options.geoipPath = "/nonexistent";
    options.loginBurst = options.loginPerMinute = 0;
    options.registerBurst = options.registerPerMinute = 0;
    options.readBurst = options.readPerMinute = 0;
    options.addressReadBurst = options.addressReadPerMinute = 0;
    options.eventBurst = options.eventPerMinute = 0;
    auto created = Service::Create(options);
    if (!created)
        Fail("cannot create the service", created.Error().message);
    fixture->service = std::move(*created);
    ApiRequest reg;
    reg.operation = "RegisterPlayFabUser";
    std::string body =
        R"({"TitleId":"A1B2C","Email":"fuzz@example.com","Password":"secret1","RequireBothUsernameAndEmail":false})";
    reg.body = body;
    reg.contentType = "application/json";
    reg.clientAddress = "127.0.0.1";
    auto reply = nlohmann::json::parse(fixture->service->Handle(reg).body);
    fixture->ticket = reply["data"]["SessionTicket"];
    std::atexit([] {
        fixture->service.reset();
        std::filesystem::remove_all(fixture->dir);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    auto routes = Service::Routes();
    ApiRequest request;
    size_t pick = data[0] % (routes.size() + 1);
    request.operation = pick < routes.size() ? std::string(routes[pick].operation) : std::string("GetTitleData");
    const uint8_t flags = data[1];
    request.authorization = (flags & 1) ? fixture->ticket : (flags & 8) ? std::string("forged-ticket") : std::string();
    request.contentType = (flags & 2)    ? "text/plain"
                          : (flags & 16) ? "Application/JSON; charset=utf-8"
                                         : "application/json";
    request.reportErrorAsSuccess = (flags & 4) != 0;
    request.clientAddress = (flags & 32) ? "8.8.8.8" : "127.0.0.1";
    std::string body(reinterpret_cast<const char*>(data) + 2, size - 2);
    request.body = body;

    auto response = fixture->service->Handle(request);
    const std::string text(response.Body());
    auto envelope = nlohmann::json::parse(text, nullptr, false);
    if (envelope.is_discarded() || !envelope.is_object())
        Fail("response is not a JSON object", text);
    if (!envelope.contains("code") || !envelope["code"].is_number_integer())
        Fail("response has no code", text);
    const bool failed = envelope.contains("error");
    if (failed && (!envelope["errorCode"].is_number_integer() || !envelope["errorMessage"].is_string()))
        Fail("error without errorCode or errorMessage", text);
    if (!failed && !envelope.contains("data"))
        Fail("success without data", text);
    if (request.reportErrorAsSuccess && response.httpStatus != 200)
        Fail("error-as-success not honoured", text);
    if (!request.reportErrorAsSuccess && envelope["code"] != response.httpStatus)
        Fail("code differs from HTTP status", text);
    return 0;
}
