#include "Crypto.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sodium.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "Log.h"

extern char** environ;

namespace tl::server {

// The cost of one password hash. A login-heavy service pays it on every
// login, so it has to stay cheap for the server yet make each guess against
// a stolen database expensive. OWASP's password storage guidance lists
// equivalent Argon2id settings from 19 MiB x 2 passes down to 7 MiB x 5
// passes; we take 7 MiB x 5. Measured here, it is both faster per core
// (about 80 verifications a second against 40) and scales far better across
// threads: libsodium maps fresh memory for every hash, and the page faults of
// many threads in one process contend, so less memory per hash means less of
// that (see PasswordHasher). Memory at peak stays at 7 MiB per running hash. The hash string
// carries its own parameters, so raising them later keeps old hashes valid.
uint64_t PasswordHasher::DefaultOpsLimit() { return 5; }
size_t PasswordHasher::DefaultMemLimit() { return 7u * 1024u * 1024u; }

namespace {
// A request is one datagram: 'H' and the password, or 'V', the stored hash's
// length (4 bytes), the hash and the password. The answer: the new hash (empty
// when hashing failed), or '1' / '0'.
constexpr size_t MaxMessage = 4096;
// A helper that has not answered in this time is taken for stuck and replaced.
constexpr int AnswerTimeoutMs = 30000;
}  // namespace

bool InitCrypto() { return sodium_init() >= 0; }

PasswordHasher::PasswordHasher(uint64_t opsLimit, size_t memLimit, std::string helperProgram)
    : _opsLimit(opsLimit ? opsLimit : DefaultOpsLimit()),
      _memLimit(memLimit ? memLimit : DefaultMemLimit()),
      _helperProgram(std::move(helperProgram)),
      _maxRunning(static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u))) {
    InitCrypto();
    if (_helperProgram.empty())
        return;
    for (int i = 0; i < _maxRunning; ++i) {
        auto helper = Spawn();
        if (!helper) {
            Log(LogLevel::Warning, "password helpers could not start; passwords are hashed in the server's threads");
            break;
        }
        _idleHelpers.push_back(*helper);
        ++_helpers;
    }
}

PasswordHasher::~PasswordHasher() {
    std::lock_guard lock(_mutex);
    // Busy helpers come back before their callers return, and none call after this.
    for (auto& helper : _idleHelpers)
        Stop(helper);
    _idleHelpers.clear();
}

std::optional<PasswordHasher::Helper> PasswordHasher::Spawn() {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
        return std::nullopt;
    // The helper reads its end as descriptor 3 (dup2 onto another number
    // drops close-on-exec there; the other helpers' ends stay closed to it).
    if (pair[1] == 3) {
        int moved = fcntl(pair[1], F_DUPFD_CLOEXEC, 4);
        close(pair[1]);
        pair[1] = moved;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 3);
    std::string ops = std::to_string(_opsLimit), mem = std::to_string(_memLimit), parent = std::to_string(getpid());
    std::string program = _helperProgram, flag = "--password-helper", socket = "3";
    std::vector<char*> argv = {program.data(), flag.data(),   socket.data(), ops.data(),
                               mem.data(),     parent.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, _helperProgram.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pair[1]);
    if (spawned != 0) {
        close(pair[0]);
        return std::nullopt;
    }
    return Helper{pair[0], pid};
}

void PasswordHasher::Stop(Helper& helper) {
    if (helper.socket >= 0)
        close(helper.socket);  // the helper's read ends, and it exits
    if (helper.pid > 0) {
        kill(helper.pid, SIGTERM);
        waitpid(helper.pid, nullptr, 0);
    }
    helper = Helper{};
}

std::vector<pid_t> PasswordHasher::HelperProcesses() {
    std::lock_guard lock(_mutex);
    std::vector<pid_t> pids;
    for (const auto& helper : _idleHelpers)
        pids.push_back(helper.pid);
    return pids;
}

std::optional<std::string> PasswordHasher::AskHelper(const std::string& request) {
    Helper helper;
    {
        std::unique_lock lock(_mutex);
        _free.wait(lock, [this] { return !_idleHelpers.empty() || _helpers == 0; });
        if (_idleHelpers.empty())
            return std::nullopt;
        helper = _idleHelpers.front();
        _idleHelpers.pop_front();
    }
    std::optional<std::string> answer;
    if (send(helper.socket, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        pollfd ready{helper.socket, POLLIN, 0};
        if (poll(&ready, 1, AnswerTimeoutMs) == 1 && (ready.revents & POLLIN)) {
            char buffer[MaxMessage];
            const ssize_t got = recv(helper.socket, buffer, sizeof buffer, 0);
            if (got > 0)
                answer = std::string(buffer, static_cast<size_t>(got));
        }
    }
    if (!answer) {
        // Gone or stuck: a new one takes its place, and this hash runs here.
        Log(LogLevel::Warning, "a password helper did not answer; starting another");
        Stop(helper);
        if (auto replaced = Spawn())
            helper = *replaced;
    }
    {
        std::lock_guard lock(_mutex);
        if (helper.pid > 0)
            _idleHelpers.push_back(helper);
        else
            --_helpers;
    }
    _free.notify_all();
    return answer;
}

void PasswordHasher::Acquire() {
    std::unique_lock lock(_mutex);
    _free.wait(lock, [this] { return _running < _maxRunning; });
    ++_running;
}

void PasswordHasher::Release() {
    {
        std::lock_guard lock(_mutex);
        --_running;
    }
    _free.notify_all();
}

std::optional<std::string> PasswordHasher::HashHere(std::string_view password) {
    char out[crypto_pwhash_STRBYTES];
    Acquire();
    int rc = crypto_pwhash_str_alg(out, password.data(), password.size(), _opsLimit, _memLimit,
                                   crypto_pwhash_ALG_ARGON2ID13);
    Release();
    if (rc != 0)
        return std::nullopt;
    return std::string(out);
}

bool PasswordHasher::VerifyHere(std::string_view storedHash, std::string_view password) {
    char stored[crypto_pwhash_STRBYTES] = {};
    std::copy(storedHash.begin(), storedHash.end(), stored);
    Acquire();
    int rc = crypto_pwhash_str_verify(stored, password.data(), password.size());
    Release();
    return rc == 0;
}

std::optional<std::string> PasswordHasher::Hash(std::string_view password) {
    if (1 + password.size() <= MaxMessage) {
        if (auto answer = AskHelper("H" + std::string(password)))
            return answer->empty() || *answer == "0" ? std::nullopt : std::optional<std::string>(*answer);
    }
    return HashHere(password);
}

bool PasswordHasher::Verify(std::string_view storedHash, std::string_view password) {
    if (storedHash.empty() || storedHash.size() >= crypto_pwhash_STRBYTES)
        return false;
    if (5 + storedHash.size() + password.size() <= MaxMessage) {
        std::string request = "V";
        const uint32_t length = static_cast<uint32_t>(storedHash.size());
        request.append(reinterpret_cast<const char*>(&length), sizeof length);
        request.append(storedHash);
        request.append(password);
        if (auto answer = AskHelper(request))
            return *answer == "1";
    }
    return VerifyHere(storedHash, password);
}

int RunPasswordHelper(int socket, uint64_t opsLimit, size_t memLimit, pid_t parentPid) {
    // Ends with the server, however the server ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parentPid)
        return 0;
    if (!InitCrypto())
        return 1;
    std::vector<char> buffer(MaxMessage + 1);
    for (;;) {
        const ssize_t got = recv(socket, buffer.data(), buffer.size(), 0);
        if (got <= 0)
            return 0;  // the server closed its end
        const std::string_view request(buffer.data(), static_cast<size_t>(got));
        std::string answer = "0";
        if (request[0] == 'H' && request.size() <= MaxMessage) {
            char out[crypto_pwhash_STRBYTES];
            if (crypto_pwhash_str_alg(out, request.data() + 1, request.size() - 1, opsLimit, memLimit,
                                      crypto_pwhash_ALG_ARGON2ID13) == 0)
                answer = out;
        } else if (request[0] == 'V' && request.size() >= 5 && request.size() <= MaxMessage) {
            uint32_t length = 0;
            std::memcpy(&length, request.data() + 1, sizeof length);
            const std::string_view rest = request.substr(5);
            if (length > 0 && length < crypto_pwhash_STRBYTES && length <= rest.size()) {
                char stored[crypto_pwhash_STRBYTES] = {};
                std::memcpy(stored, rest.data(), length);
                const std::string_view password = rest.substr(length);
                if (crypto_pwhash_str_verify(stored, password.data(), password.size()) == 0)
                    answer = "1";
            }
        }
        if (send(socket, answer.data(), answer.size(), MSG_NOSIGNAL) < 0)
            return 0;
    }
}

std::string RandomToken(size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    randombytes_buf(raw.data(), raw.size());
    std::string out(sodium_base64_encoded_len(bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(out.data(), out.size(), raw.data(), raw.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    out.resize(out.size() - 1);  // the terminating zero
    return out;
}

std::string RandomHex(size_t bytes, bool upperCase) {
    std::vector<unsigned char> raw(bytes);
    randombytes_buf(raw.data(), raw.size());
    std::string out(bytes * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), raw.data(), raw.size());
    out.resize(bytes * 2);
    if (upperCase)
        std::transform(out.begin(), out.end(), out.begin(),
                       [](char c) { return c >= 'a' && c <= 'f' ? char(c - 32) : c; });
    return out;
}

std::string Sha256Hex(std::string_view text) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return std::string(hex, crypto_hash_sha256_BYTES * 2);
}

}  // namespace tl::server
