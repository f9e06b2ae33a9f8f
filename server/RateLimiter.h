#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tl::server {

// A token bucket per client address: `burst` attempts at once, refilled at
// `perMinute`. Buckets that have filled up again are forgotten, so the map
// stays as small as the set of addresses that are busy right now.
class RateLimiter {
public:
    RateLimiter(int burst, int perMinute) : _burst(burst), _perMinute(perMinute) {}

    // 0 when the attempt may go ahead; otherwise the seconds to wait.
    int TryAcquire(const std::string& address, int64_t nowMs);

private:
    struct Bucket {
        double tokens;
        int64_t lastMs;
    };
    void ForgetFullBuckets(int64_t nowMs);

    int _burst;
    int _perMinute;
    std::mutex _mutex;
    std::unordered_map<std::string, Bucket> _buckets;
    int64_t _lastSweepMs = 0;
};

} // namespace tl::server
