#include "Server.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "Api.h"
#include "ClientAddress.h"
#include "Log.h"
#include "Service.h"

namespace tl::server {

namespace {

// A fixed set of worker threads with a bounded line of accepted connections.
// When the line is full the accepting thread waits, so further clients queue
// in the kernel's backlog instead of in our memory.
class BoundedTaskQueue final : public httplib::TaskQueue {
public:
    BoundedTaskQueue(int threads, int pending) : _pendingLimit(static_cast<size_t>(std::max(1, pending))) {
        for (int i = 0; i < std::max(1, threads); ++i) _workers.emplace_back([this] { Work(); });
    }

    void enqueue(std::function<void()> fn) override {
        std::unique_lock lock(_mutex);
        _roomFree.wait(lock, [this] { return _jobs.size() < _pendingLimit || _shutdown; });
        _jobs.push_back(std::move(fn));
        _jobReady.notify_one();
    }

    void shutdown() override {
        {
            std::lock_guard lock(_mutex);
            _shutdown = true;
        }
        _jobReady.notify_all();
        _roomFree.notify_all();
        for (auto& worker : _workers) worker.join();
    }

private:
    void Work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(_mutex);
                _jobReady.wait(lock, [this] { return _shutdown || !_jobs.empty(); });
                if (_jobs.empty()) return; // shut down, and every accepted connection served
                job = std::move(_jobs.front());
                _jobs.pop_front();
                _roomFree.notify_one();
            }
            job();
        }
    }

    size_t _pendingLimit;
    std::mutex _mutex;
    std::condition_variable _jobReady, _roomFree;
    std::deque<std::function<void()>> _jobs;
    std::vector<std::thread> _workers;
    bool _shutdown = false;
};

bool ReportErrorAsSuccess(const httplib::Request& req) {
    std::string value = req.get_header_value("X-ReportErrorAsSuccess");
    for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return value == "true";
}

void Reply(httplib::Response& res, const ApiResponse& response) {
    res.status = response.httpStatus;
    if (response.retryAfterSeconds > 0) res.set_header("Retry-After", std::to_string(response.retryAfterSeconds));
    res.set_header("Cache-Control", "no-store");
    res.set_content(response.body, "application/json; charset=utf-8");
}

} // namespace

struct Server::Impl {
    ServerOptions options;
    std::unique_ptr<Service> service;
    std::unique_ptr<httplib::Server> http;
    std::thread listener;
    int port = 0;
    std::once_flag stopped;

    ApiRequest MakeApiRequest(const httplib::Request& req, std::string_view operation) const {
        ApiRequest request;
        request.operation = std::string(operation);
        request.body = req.body;
        request.contentType = req.get_header_value("Content-Type");
        request.authorization = req.get_header_value("X-Authorization");
        request.reportErrorAsSuccess = ReportErrorAsSuccess(req);
        request.clientAddress =
            ResolveClientAddress(req.remote_addr, req.get_header_value("X-Forwarded-For"), options.trustedProxies);
        return request;
    }

    void Health(httplib::Response& res) const {
        bool healthy = service->Healthy();
        nlohmann::json body = {{"status", healthy ? "ok" : "unavailable"}, {"service", "touchline-server"}};
        res.status = healthy ? 200 : 503;
        res.set_header("Cache-Control", "no-store");
        res.set_content(body.dump(), "application/json; charset=utf-8");
    }

    // Answers for requests that never reached an operation: unknown paths,
    // wrong methods, bodies over the cap.
    void TransportError(const httplib::Request& req, httplib::Response& res) const {
        ApiError error = res.status == 413
                             ? MakeError(ApiErrorKind::BodyTooLarge, "The request body is too large.")
                         : res.status == 404 || res.status == 405
                             ? MakeError(ApiErrorKind::InvalidAPIEndpoint, "The requested operation does not exist.")
                             : MakeError(ApiErrorKind::InvalidParams, "The request could not be read.");
        ApiResponse response = ErrorResponse(error, ReportErrorAsSuccess(req));
        if (res.status != 404 && res.status != 413 && res.status != 405) response.httpStatus = res.status;
        Reply(res, response);
    }

    void RegisterRoutes() {
        for (const auto& route : Service::Routes()) {
            std::string_view operation = route.operation;
            http->Post("/Client/" + std::string(operation), [this, operation](const httplib::Request& req, httplib::Response& res) {
                Reply(res, service->Handle(MakeApiRequest(req, operation)));
            });
        }
        http->Get("/health", [this](const httplib::Request&, httplib::Response& res) { Health(res); });
    }

    void Configure() {
        const int threads = options.workerThreads, pending = options.pendingConnections;
        http->new_task_queue = [threads, pending] { return new BoundedTaskQueue(threads, pending); };
        http->set_payload_max_length(options.maxBodyBytes);
        http->set_read_timeout(options.readTimeoutSeconds, 0);
        http->set_write_timeout(options.writeTimeoutSeconds, 0);
        http->set_keep_alive_timeout(options.keepAliveSeconds);
        http->set_keep_alive_max_count(1000);
        // Answers are small; without this Nagle holds each one for the peer's delayed ACK.
        http->set_tcp_nodelay(true);
        http->set_exception_handler([this](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
            std::string what = "unknown exception";
            try {
                if (ep) std::rethrow_exception(ep);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            Log(LogLevel::Error, "request " + req.path + " failed: " + what);
            Reply(res, ErrorResponse(MakeError(ApiErrorKind::InternalServerError, "An internal error occurred."),
                                     ReportErrorAsSuccess(req)));
        });
        http->set_error_handler(httplib::Server::HandlerWithResponse(
            [this](const httplib::Request& req, httplib::Response& res) {
                if (res.body.empty()) TransportError(req, res);
                return httplib::Server::HandlerResponse::Handled;
            }));
        if (options.accessLog) {
            http->set_logger([](const httplib::Request& req, const httplib::Response& res) {
                // Path without query; no headers (tickets) and no bodies (passwords).
                Log(LogLevel::Info, req.method + " " + req.path + " " + std::to_string(res.status) + " " + req.remote_addr);
            });
        }
    }
};

Expected<std::unique_ptr<Server>> Server::Start(const ServerOptions& options) {
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    TL_TRY(impl->service, Service::Create(options));

    const bool tls = !options.tlsCert.empty() || !options.tlsKey.empty();
    if (tls) {
        if (options.tlsCert.empty() || options.tlsKey.empty())
            return Error{"TLS needs both a certificate and a key"};
        auto secure = std::make_unique<httplib::SSLServer>(options.tlsCert.c_str(), options.tlsKey.c_str());
        if (!secure->is_valid())
            return Error{"cannot load TLS certificate " + options.tlsCert + " or key " + options.tlsKey};
        impl->http = std::move(secure);
    } else {
        impl->http = std::make_unique<httplib::Server>();
    }
    impl->Configure();
    impl->RegisterRoutes();

    if (options.port == 0) {
        impl->port = impl->http->bind_to_any_port(options.listenHost);
    } else if (impl->http->bind_to_port(options.listenHost, options.port)) {
        impl->port = options.port;
    } else {
        impl->port = -1;
    }
    if (impl->port <= 0)
        return Error{"cannot listen on " + options.listenHost + ":" + std::to_string(options.port)};
    Impl* raw = impl.get();
    impl->listener = std::thread([raw] { raw->http->listen_after_bind(); });
    for (int i = 0; i < 500 && !impl->http->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    Log(LogLevel::Info, std::string("listening on ") + (tls ? "https://" : "http://") + options.listenHost + ":" +
                            std::to_string(impl->port));
    return std::unique_ptr<Server>(new Server(std::move(impl)));
}

Server::Server(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

int Server::Port() const { return _impl->port; }

void Server::Stop() {
    std::call_once(_impl->stopped, [this] {
        // stop() only works once the listener runs; it may still be starting.
        for (int i = 0; i < 500 && !_impl->http->is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        _impl->http->stop();
        if (_impl->listener.joinable()) _impl->listener.join();
        _impl->service.reset();
    });
}

Server::~Server() { Stop(); }

} // namespace tl::server
