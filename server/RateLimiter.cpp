#include "RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace tl::server {

namespace {
constexpr int64_t SweepIntervalMs = 60'000;
}

int RateLimiter::TryAcquire(const std::string& address, int64_t nowMs) {
    if (_burst <= 0 || _perMinute <= 0) return 0; // limiting switched off
    const double perMs = _perMinute / 60'000.0;
    std::lock_guard lock(_mutex);
    if (nowMs - _lastSweepMs > SweepIntervalMs) ForgetFullBuckets(nowMs);
    auto [it, added] = _buckets.try_emplace(address, Bucket{static_cast<double>(_burst), nowMs});
    Bucket& bucket = it->second;
    if (!added) {
        double elapsed = static_cast<double>(std::max<int64_t>(0, nowMs - bucket.lastMs));
        bucket.tokens = std::min<double>(_burst, bucket.tokens + elapsed * perMs);
        bucket.lastMs = nowMs;
    }
    if (bucket.tokens >= 1.0) {
        bucket.tokens -= 1.0;
        return 0;
    }
    double waitMs = (1.0 - bucket.tokens) / perMs;
    return std::max(1, static_cast<int>(std::ceil(waitMs / 1000.0)));
}

void RateLimiter::ForgetFullBuckets(int64_t nowMs) {
    _lastSweepMs = nowMs;
    const double perMs = _perMinute / 60'000.0;
    for (auto it = _buckets.begin(); it != _buckets.end();) {
        double tokens = it->second.tokens + static_cast<double>(nowMs - it->second.lastMs) * perMs;
        it = tokens >= _burst ? _buckets.erase(it) : std::next(it);
    }
}

} // namespace tl::server
