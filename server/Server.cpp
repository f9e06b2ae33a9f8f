#include "Server.h"

#include <sys/socket.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <array>
#include <atomic>
#include <cerrno>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "Api.h"
#include "ClientAddress.h"
#include "Log.h"
#include "Service.h"
#include "TlsFiles.h"

namespace tl::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using beast::error_code;

namespace {

bool EqualsIgnoringCase(beast::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Reads one request keeping only what the service looks at: the request
// line, the few headers it reads, and the body. Every other header is counted
// and dropped, so a flood of headers costs nothing but the capped head buffer.
class RequestParser final : public http::basic_parser<true> {
public:
    explicit RequestParser(int maxFields) : _maxFields(maxFields) {}

    http::verb method = http::verb::unknown;
    std::string target, contentType, authorization, forwardedFor, errorAsSuccess, body;

private:
    void on_request_impl(http::verb verb, beast::string_view, beast::string_view path, int, error_code&) override {
        method = verb;
        target.assign(path.data(), path.size());
    }
    void on_response_impl(int, beast::string_view, int, error_code& ec) override { ec = http::error::bad_method; }
    void on_field_impl(http::field name, beast::string_view nameText, beast::string_view value,
                       error_code& ec) override {
        if (++_fields > _maxFields) {
            ec = http::error::header_limit;
            return;
        }
        auto keep = [&](std::string& into) { into.assign(value.data(), value.size()); };
        if (name == http::field::content_type)
            keep(contentType);
        else if (EqualsIgnoringCase(nameText, "X-Authorization"))
            keep(authorization);
        else if (EqualsIgnoringCase(nameText, "X-ReportErrorAsSuccess"))
            keep(errorAsSuccess);
        else if (EqualsIgnoringCase(nameText, "X-Forwarded-For")) {
            // Several X-Forwarded-For lines read as one list, in order.
            if (!forwardedFor.empty())
                forwardedFor += ", ";
            forwardedFor.append(value.data(), value.size());
        }
    }
    void on_header_impl(error_code&) override {}
    void on_body_init_impl(const boost::optional<std::uint64_t>& length, error_code&) override {
        if (length)
            body.reserve(static_cast<size_t>(*length));  // already checked against the body limit
    }
    size_t on_body_impl(beast::string_view data, error_code&) override {
        body.append(data.data(), data.size());
        return data.size();
    }
    void on_chunk_header_impl(std::uint64_t, beast::string_view, error_code&) override {}
    size_t on_chunk_body_impl(std::uint64_t, beast::string_view data, error_code&) override {
        body.append(data.data(), data.size());
        return data.size();
    }
    void on_finish_impl(error_code&) override {}

    int _fields = 0;
    int _maxFields;
};

bool ReportErrorAsSuccess(std::string value) {
    for (char& c : value)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return value == "true";
}

ApiResponse TransportError(ApiErrorKind kind, int status, const char* message, bool asSuccess) {
    ApiResponse response = ErrorResponse(MakeError(kind, message), asSuccess);
    if (!asSuccess)
        response.httpStatus = status;
    return response;
}

std::string HealthBody(bool healthy, const std::string& problem) {
    nlohmann::json body = {{"status", healthy ? "ok" : "unavailable"}, {"service", "touchline-server"}};
    if (!healthy)
        body["problem"] = problem;
    return body.dump();
}

// The head of every answer: always these fields, so it is written as text
// beside the body, which a kept page shares without copying.
std::string ResponseHead(int status, size_t bodyBytes, int retryAfterSeconds, bool keepAlive) {
    const beast::string_view reason = http::obsolete_reason(static_cast<http::status>(status));
    std::string head;
    head.reserve(192);
    head.append("HTTP/1.1 ").append(std::to_string(status)).append(" ").append(reason.data(), reason.size());
    head.append(
        "\r\nServer: touchline-server\r\nContent-Type: application/json; charset=utf-8\r\n"
        "Cache-Control: no-store\r\nContent-Length: ");
    head.append(std::to_string(bodyBytes)).append("\r\n");
    if (retryAfterSeconds > 0)
        head.append("Retry-After: ").append(std::to_string(retryAfterSeconds)).append("\r\n");
    if (!keepAlive)
        head.append("Connection: close\r\n");
    head.append("\r\n");
    return head;
}

using SteadyClock = std::chrono::steady_clock;

}  // namespace

struct Server::Impl {
    ServerOptions options;
    std::unique_ptr<Service> service;
    bool tls = false;
    int port = 0;
    std::once_flag stopped;

    // Declared before the I/O context: connections, which the context's
    // queued handlers own, count themselves out of these when destroyed.
    std::mutex connectionsMutex;
    std::map<std::string, int> connectionsByAddress;  // by AddressLimitKey (IPv6 by /64)
    int connections = 0;

    // Every connection's slot, for making room when the table is full: what
    // the connection is doing, since when, and how to close it.
    enum class Phase {
        Closing,  // our last answer is out; lingering for the client's last bytes
        Head,     // waiting for a request head (a new or kept-alive connection)
        Body,     // reading a body
        Busy,     // the request is being served or its answer written: never closed to make room
    };
    struct Slot {
        Phase phase = Phase::Head;
        SteadyClock::time_point since;
        std::function<void()> evict;  // set once the connection exists
        bool evicting = false;
    };
    using SlotRef = std::list<Slot>::iterator;
    std::list<Slot> slots;
    int evicting = 0;
    std::atomic<int> waitingRequests{0};

    // Before the I/O context too: TLS streams die with the context's handlers.
    std::optional<asio::ssl::context> tlsContext;
    // One I/O context a thread, each connection on one of them: its steps
    // run on that thread in turn, with no strand and no lock between the
    // threads. The first also accepts.
    std::vector<std::unique_ptr<asio::io_context>> ios;
    size_t nextIo = 0;  // the acceptor's alone
    std::optional<tcp::acceptor> acceptor;
    std::unique_ptr<asio::thread_pool> workers;
    std::vector<std::thread> ioThreads;

    bool Trusted(const std::string& address) const {
        for (const auto& entry : options.trustedProxies)
            if (AddressMatches(address, entry))
                return true;
        return false;
    }

    // Counts a new connection in; nothing when it would pass its address's
    // cap. When the table is full the connection that has sent the least
    // makes room (lingering ones first, then idle heads, then bodies, the
    // oldest first), so no handful of addresses can hold every slot; a
    // connection being served or answered is never closed for it.
    std::optional<SlotRef> Admit(const std::string& peer) {
        const std::string address = AddressLimitKey(peer);
        std::lock_guard lock(connectionsMutex);
        const bool perAddress = options.maxConnectionsPerAddress > 0 && !Trusted(peer);
        auto fromThere = connectionsByAddress.find(address);
        if (perAddress && fromThere != connectionsByAddress.end() &&
            fromThere->second >= options.maxConnectionsPerAddress)
            return std::nullopt;
        if (connections - evicting >= options.maxConnections && !MakeRoom())
            return std::nullopt;
        ++connectionsByAddress[address];
        ++connections;
        return slots.insert(slots.end(), Slot{Phase::Head, SteadyClock::now(), nullptr, false});
    }

    bool MakeRoom() {
        SlotRef victim = slots.end();
        for (auto it = slots.begin(); it != slots.end(); ++it) {
            if (it->phase == Phase::Busy || it->evicting || !it->evict)
                continue;
            if (victim == slots.end() || std::tie(it->phase, it->since) < std::tie(victim->phase, victim->since))
                victim = it;
        }
        if (victim == slots.end())
            return false;
        victim->evicting = true;
        ++evicting;
        victim->evict();
        return true;
    }

    // Called on the connection's thread: whether it may still be closed to make room.
    bool ConfirmEviction(SlotRef slot) {
        std::lock_guard lock(connectionsMutex);
        if (slot->phase != Phase::Busy)
            return true;
        slot->evicting = false;
        --evicting;
        return false;
    }

    void SetPhase(SlotRef slot, Phase phase) {
        std::lock_guard lock(connectionsMutex);
        slot->phase = phase;
        slot->since = SteadyClock::now();
    }

    void SetEvict(SlotRef slot, std::function<void()> evict) {
        std::lock_guard lock(connectionsMutex);
        slot->evict = std::move(evict);
    }

    void Release(const std::string& peer, SlotRef slot) {
        std::lock_guard lock(connectionsMutex);
        --connections;
        if (slot->evicting)
            --evicting;
        slots.erase(slot);
        auto it = connectionsByAddress.find(AddressLimitKey(peer));
        if (it != connectionsByAddress.end() && --it->second <= 0)
            connectionsByAddress.erase(it);
    }

    // The request as the service takes it; nothing when the path is no operation.
    std::optional<ApiRequest> ApiRequestOf(const RequestParser& request, const std::string& peer,
                                           bool asSuccess) const {
        constexpr std::string_view prefix = "/Client/";
        std::string_view path = request.target;
        path = path.substr(0, path.find('?'));  // SDKs append ?sdk=...
        if (request.method != http::verb::post || path.substr(0, prefix.size()) != prefix)
            return std::nullopt;
        ApiRequest api;
        api.operation = std::string(path.substr(prefix.size()));
        api.body = request.body;
        api.contentType = request.contentType;
        api.authorization = request.authorization;
        api.reportErrorAsSuccess = asSuccess;
        api.clientAddress = ResolveClientAddress(peer, request.forwardedFor, options.trustedProxies);
        return api;
    }

    ApiResponse Answer(const RequestParser& request, const std::string& peer, PassedLimits passed) {
        const bool asSuccess = ReportErrorAsSuccess(request.errorAsSuccess);
        std::string_view path = request.target;
        path = path.substr(0, path.find('?'));
        if (path == "/health" && request.method == http::verb::get) {
            std::string problem;
            bool healthy = service->Healthy(&problem);
            return {healthy ? 200 : 503, HealthBody(healthy, problem), 0, nullptr};
        }
        auto api = ApiRequestOf(request, peer, asSuccess);
        if (!api)
            return TransportError(ApiErrorKind::InvalidAPIEndpoint, 404, "The requested operation does not exist.",
                                  asSuccess);
        try {
            return service->Handle(*api, passed);
        } catch (const std::exception& e) {
            Log(LogLevel::Error, "request " + std::string(path) + " failed: " + e.what());
        }
        return TransportError(ApiErrorKind::InternalServerError, 500, "An internal error occurred.", asSuccess);
    }

    // The answer at once, on the connection's own thread, when the service
    // has it in memory (a kept leaderboard page for a known session);
    // otherwise nothing, and the request goes to a worker.
    std::optional<ApiResponse> AnswerAtOnce(const RequestParser& request, const std::string& peer,
                                            PassedLimits* passed) {
        auto api = ApiRequestOf(request, peer, ReportErrorAsSuccess(request.errorAsSuccess));
        if (!api)
            return std::nullopt;
        try {
            return service->HandleAtOnce(*api, passed);
        } catch (const std::exception&) {
            return std::nullopt;  // the worker meets it again and answers it
        }
    }

    void LogAccess(const RequestParser& request, const std::string& peer, int status) const {
        if (!options.accessLog)
            return;
        // Path without query; no headers (tickets) and no bodies (passwords).
        std::string path = request.target.substr(0, request.target.find('?'));
        Log(LogLevel::Info,
            std::string(http::to_string(request.method)) + " " + path + " " + std::to_string(status) + " " + peer);
    }

    void Accept();
};

namespace {

// One client connection. Everything it does is an asynchronous step on its
// own I/O thread with a deadline, so a client that sends nothing, or a byte a
// second, costs a socket and a small buffer, never a thread.
template <class Stream>
class Connection : public std::enable_shared_from_this<Connection<Stream>> {
public:
    using Phase = Server::Impl::Phase;
    Connection(Server::Impl& server, Stream stream, std::string peer, Server::Impl::SlotRef slot)
        : _server(server),
          _stream(std::move(stream)),
          _peer(std::move(peer)),
          _slot(slot),
          _buffer(server.options.maxHeadBytes + 4096) {}
    ~Connection() { _server.Release(_peer, _slot); }

    void Start() {
        // Closing to make room runs on the connection's own thread, and only
        // while it is not being served.
        _server.SetEvict(_slot, [weak = this->weak_from_this()] {
            if (auto self = weak.lock())
                asio::post(self->_stream.get_executor(), [self] {
                    if (!self->_server.ConfirmEviction(self->_slot))
                        return;
                    error_code ignored;
                    self->Layer().socket().close(ignored);
                });
        });
        Layer().expires_after(std::chrono::seconds(_server.options.headTimeoutSeconds));
        if constexpr (std::is_same_v<Stream, beast::ssl_stream<beast::tcp_stream>>) {
            _stream.async_handshake(asio::ssl::stream_base::server, [self = this->shared_from_this()](error_code ec) {
                if (!ec)
                    self->ReadHead(std::chrono::seconds(0));
            });
        } else {
            ReadHead(std::chrono::seconds(0));
        }
    }

private:
    beast::tcp_stream& Layer() { return beast::get_lowest_layer(_stream); }

    // The whole head, from the first byte we wait for to the blank line,
    // has one deadline; a kept-alive connection first gets its idle time.
    void ReadHead(std::chrono::seconds idle) {
        _server.SetPhase(_slot, Phase::Head);
        _parser.emplace(_server.options.maxHeaderFields);
        _parser->header_limit(static_cast<std::uint32_t>(_server.options.maxHeadBytes));
        _parser->body_limit(_server.options.maxBodyBytes);
        Layer().expires_after(idle + std::chrono::seconds(_server.options.headTimeoutSeconds));
        http::async_read_header(_stream, _buffer, *_parser,
                                [self = this->shared_from_this()](error_code ec, size_t) { self->OnHead(ec); });
    }

    void OnHead(error_code ec) {
        const bool asSuccess = ReportErrorAsSuccess(_parser->errorAsSuccess);
        if (ec == http::error::header_limit || ec == http::error::buffer_overflow)
            return Refuse(TransportError(ApiErrorKind::HeadTooLarge, 431,
                                         "The request head has too many or too large headers.", asSuccess));
        if (ec == http::error::body_limit)
            return Refuse(TransportError(ApiErrorKind::BodyTooLarge, 413, "The request body is too large.", asSuccess));
        // A head the parser could not read (a bad request line, field or
        // length): answered, so the client learns why, before hanging up.
        if (ec && ec.category() == http::make_error_code(http::error::bad_method).category() &&
            ec != http::error::end_of_stream && ec != http::error::partial_message)
            return Refuse(
                TransportError(ApiErrorKind::InvalidParams, 400, "The request head is malformed.", asSuccess));
        if (ec)
            return Close(ec == http::error::end_of_stream || ec == beast::error::timeout ? error_code() : ec);
        _bodyStart = SteadyClock::now();
        _server.SetPhase(_slot, Phase::Body);
        ReadBody();
    }

    // The body must keep up a minimum rate: its deadline moves on with
    // every byte that arrives, never further than the rate allows.
    void ReadBody() {
        if (_parser->is_done())
            return Dispatch();
        const auto& o = _server.options;
        const double received = static_cast<double>(_parser->body.size());
        auto allowed =
            std::chrono::seconds(o.bodyGraceSeconds) +
            std::chrono::milliseconds(static_cast<int64_t>(1000.0 * received / std::max(1, o.bodyMinBytesPerSecond)));
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(_bodyStart + allowed - SteadyClock::now());
        if (left.count() <= 0)
            return Close({});
        Layer().expires_after(left);
        http::async_read_some(_stream, _buffer, *_parser, [self = this->shared_from_this()](error_code ec, size_t) {
            if (ec == http::error::body_limit)
                return self->Refuse(TransportError(ApiErrorKind::BodyTooLarge, 413, "The request body is too large.",
                                                   ReportErrorAsSuccess(self->_parser->errorAsSuccess)));
            if (ec)
                return self->Close({});
            self->ReadBody();
        });
    }

    // The request runs on a worker; the connection waits without a thread.
    void Dispatch() {
        _server.SetPhase(_slot, Phase::Busy);
        Layer().expires_never();
        _buffer.shrink_to_fit();
        _keepAlive = _parser->keep_alive();
        if (auto answer = _server.AnswerAtOnce(*_parser, _peer, &_passed)) {
            _server.LogAccess(*_parser, _peer, answer->httpStatus);
            return Write(std::move(*answer));
        }
        if (_server.waitingRequests.fetch_add(1) >= _server.options.pendingConnections) {
            _server.waitingRequests.fetch_sub(1);
            ApiResponse busy =
                TransportError(ApiErrorKind::ServiceUnavailable, 503, "The service is busy. Try again later.",
                               ReportErrorAsSuccess(_parser->errorAsSuccess));
            busy.retryAfterSeconds = 1;
            return Write(std::move(busy));
        }
        asio::post(*_server.workers, [self = this->shared_from_this()] {
            self->_server.waitingRequests.fetch_sub(1);
            ApiResponse response = self->_server.Answer(*self->_parser, self->_peer, self->_passed);
            self->_server.LogAccess(*self->_parser, self->_peer, response.httpStatus);
            asio::post(self->_stream.get_executor(),
                       [self, response = std::move(response)]() mutable { self->Write(std::move(response)); });
        });
    }

    // A request we will not read to its end: answer and hang up.
    void Refuse(ApiResponse response) {
        _server.SetPhase(_slot, Phase::Busy);
        _keepAlive = false;
        _buffer.clear();
        _buffer.shrink_to_fit();
        Write(std::move(response));
    }

    void Write(ApiResponse response) {
        _response = std::move(response);
        const std::string_view body = _response.Body();
        _head = ResponseHead(_response.httpStatus, body.size(), _response.retryAfterSeconds, _keepAlive);
        const std::array<asio::const_buffer, 2> buffers{asio::buffer(_head), asio::buffer(body.data(), body.size())};
        Layer().expires_after(std::chrono::seconds(_server.options.writeTimeoutSeconds));
        asio::async_write(_stream, buffers, [self = this->shared_from_this()](error_code ec, size_t) {
            if (ec)
                return self->Close(ec);
            self->_response = ApiResponse();
            if (!self->_keepAlive)
                return self->Close({});
            self->ReadHead(std::chrono::seconds(self->_server.options.keepAliveSeconds));
        });
    }

    void Close(error_code) {
        _server.SetPhase(_slot, Phase::Closing);
        error_code ignored;
        Layer().expires_after(std::chrono::seconds(1));  // one deadline for the whole goodbye
        if constexpr (std::is_same_v<Stream, beast::ssl_stream<beast::tcp_stream>>) {
            _stream.async_shutdown([self = this->shared_from_this()](error_code) { self->Linger(); });
        } else {
            Layer().socket().shutdown(tcp::socket::shutdown_send, ignored);
            Linger();
        }
    }

    // After our last answer, read (and drop) what the client still sends for a
    // moment, so that closing does not reset the connection under the answer.
    void Linger() {
        _buffer.clear();
        Layer().async_read_some(_buffer.prepare(4096), [self = this->shared_from_this()](error_code ec, size_t n) {
            if (!ec && (self->_lingered += n) < 256 * 1024)
                return self->Linger();
            error_code ignored;
            self->Layer().socket().close(ignored);
        });
    }

    Server::Impl& _server;
    Stream _stream;
    std::string _peer;
    Server::Impl::SlotRef _slot;
    beast::flat_buffer _buffer;
    std::optional<RequestParser> _parser;
    PassedLimits _passed;   // what the request met on this thread before it went to a worker
    ApiResponse _response;  // the answer being written, and its head
    std::string _head;
    SteadyClock::time_point _bodyStart;
    bool _keepAlive = false;
    size_t _lingered = 0;
};

}  // namespace

void Server::Impl::Accept() {
    // Each new connection on the next I/O thread in turn.
    asio::io_context& next = *ios[nextIo++ % ios.size()];
    acceptor->async_accept(next.get_executor(), [this](error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || !acceptor->is_open())
            return;
        if (!ec) {
            error_code addressError;
            auto remote = socket.remote_endpoint(addressError);
            std::string peer = addressError ? std::string() : remote.address().to_string();
            std::optional<SlotRef> slot;
            if (!addressError)
                slot = Admit(peer);
            if (!slot) {
                socket.close(addressError);  // over its address's cap: the client may try again later
            } else {
                // Answers are small; without this Nagle holds each one for the peer's delayed ACK.
                socket.set_option(tcp::no_delay(true), addressError);
                auto executor = socket.get_executor();
                beast::tcp_stream stream(std::move(socket));
                // The connection starts on its own thread, where all its steps run.
                if (tlsContext) {
                    auto connection = std::make_shared<Connection<beast::ssl_stream<beast::tcp_stream>>>(
                        *this, beast::ssl_stream<beast::tcp_stream>(std::move(stream), *tlsContext), peer, *slot);
                    asio::post(executor, [connection] { connection->Start(); });
                } else {
                    auto connection =
                        std::make_shared<Connection<beast::tcp_stream>>(*this, std::move(stream), peer, *slot);
                    asio::post(executor, [connection] { connection->Start(); });
                }
            }
        }
        Accept();
    });
}

Expected<std::unique_ptr<Server>> Server::Start(const ServerOptions& options) {
    auto impl = std::make_unique<Impl>();
    impl->options = options;

    impl->tls = !options.tlsCert.empty() || !options.tlsKey.empty();
    if (impl->tls) {
        if (options.tlsCert.empty() || options.tlsKey.empty())
            return Error{"TLS needs both a certificate (--tls-cert) and a key (--tls-key)"};
        impl->tlsContext.emplace(asio::ssl::context::tls_server);
        impl->tlsContext->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                                      asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                                      asio::ssl::context::no_tlsv1_1);
        TL_TRY(LoadTlsFiles(impl->tlsContext->native_handle(), options.tlsCert, options.tlsKey));
    }

    TL_TRY(impl->service, Service::Create(options));

    error_code ec;
    auto address = asio::ip::make_address(options.listenHost == "localhost" ? "127.0.0.1" : options.listenHost, ec);
    if (ec)
        return Error{"cannot listen on " + options.listenHost + ": not an address"};
    tcp::endpoint endpoint(address, static_cast<unsigned short>(options.port));
    const int ioThreads =
        options.ioThreads > 0 ? options.ioThreads : static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
    for (int i = 0; i < ioThreads; ++i)
        impl->ios.push_back(std::make_unique<asio::io_context>(1));
    impl->acceptor.emplace(*impl->ios.front());
    impl->acceptor->open(endpoint.protocol(), ec);
    if (!ec)
        impl->acceptor->set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec && options.reusePort) {
        int on = 1;
        if (::setsockopt(impl->acceptor->native_handle(), SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0)
            ec = error_code(errno, asio::error::get_system_category());
    }
    if (!ec)
        impl->acceptor->bind(endpoint, ec);
    if (!ec)
        impl->acceptor->listen(asio::socket_base::max_listen_connections, ec);
    if (ec)
        return Error{"cannot listen on " + options.listenHost + ":" + std::to_string(options.port) + ": " +
                     ec.message()};
    impl->port = impl->acceptor->local_endpoint().port();
    impl->workers = std::make_unique<asio::thread_pool>(static_cast<size_t>(std::max(1, options.workerThreads)));
    impl->Accept();
    for (auto& io : impl->ios)
        impl->ioThreads.emplace_back([&io = *io] {
            auto work = asio::make_work_guard(io);  // idle until the server stops
            io.run();
        });
    Log(LogLevel::Info, std::string("listening on ") + (impl->tls ? "https://" : "http://") + options.listenHost + ":" +
                            std::to_string(impl->port));
    return std::unique_ptr<Server>(new Server(std::move(impl)));
}

Server::Server(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

int Server::Port() const { return _impl->port; }

void Server::Stop() {
    std::call_once(_impl->stopped, [this] {
        // No new connections; requests already running finish their writes.
        asio::post(*_impl->ios.front(), [impl = _impl.get()] {
            error_code ignored;
            impl->acceptor->close(ignored);
        });
        _impl->workers->join();
        for (auto& io : _impl->ios)
            io->stop();
        for (auto& thread : _impl->ioThreads)
            thread.join();
        _impl->service.reset();
    });
}

Server::~Server() { Stop(); }

}  // namespace tl::server
