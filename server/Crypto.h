#pragma once

#include <sys/types.h>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tl::server {

// Argon2id password hashes through libsodium. With a helper program (the
// server's own binary, which RunPasswordHelper serves when started with
// --password-helper) the hashes run in single-threaded processes of their
// own, one per core: libsodium maps and unmaps each hash's memory, and the
// threads of one process queue on that, so a process of hashing threads
// stops well short of its cores. Without one (or while no helper answers)
// they run in the calling threads, at most one per core at a time, so a
// burst of logins queues instead of exhausting memory.
class PasswordHasher {
public:
    // 0, 0: the service defaults.
    PasswordHasher(uint64_t opsLimit, size_t memLimit, std::string helperProgram = "");
    ~PasswordHasher();
    PasswordHasher(const PasswordHasher&) = delete;
    PasswordHasher& operator=(const PasswordHasher&) = delete;

    std::optional<std::string> Hash(std::string_view password);
    bool Verify(std::string_view storedHash, std::string_view password);

    uint64_t OpsLimit() const { return _opsLimit; }
    size_t MemLimit() const { return _memLimit; }
    static uint64_t DefaultOpsLimit();
    static size_t DefaultMemLimit();
    // The helper processes running now (for the tests).
    std::vector<pid_t> HelperProcesses();

private:
    struct Helper {
        int socket = -1;
        pid_t pid = -1;
    };
    std::optional<Helper> Spawn();
    static void Stop(Helper& helper);
    // A request to a free helper and its answer; nullopt when none could answer.
    std::optional<std::string> AskHelper(const std::string& request);
    std::optional<std::string> HashHere(std::string_view password);
    bool VerifyHere(std::string_view storedHash, std::string_view password);
    void Acquire();
    void Release();

    uint64_t _opsLimit;
    size_t _memLimit;
    std::string _helperProgram;
    std::mutex _mutex;
    std::condition_variable _free;
    int _running = 0;
    int _maxRunning;
    std::deque<Helper> _idleHelpers;  // the longest idle first
    int _helpers = 0;                 // started and not yet stopped, idle or busy
};

// The helper process's loop: answers requests on socket until it closes
// (or the server, parentPid, is gone). Returns the process's exit code.
int RunPasswordHelper(int socket, uint64_t opsLimit, size_t memLimit, pid_t parentPid);

bool InitCrypto();
std::string RandomToken(size_t bytes);  // URL-safe base64, no padding
std::string RandomHex(size_t bytes, bool upperCase);
std::string Sha256Hex(std::string_view text);

}  // namespace tl::server
