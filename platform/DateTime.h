#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tl {

// A moment in the stored form the game keeps in the preference store: a
// signed 64-bit value with 100-ns ticks since 0001-01-01 in the low 62 bits
// and the top bit marking a local time. Local moments keep their UTC ticks,
// and read back as local time in the process's time zone.
struct DateTime {
    int64_t utcTicks = 0;

    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

    static DateTime Now();  // from the wall clock
    static DateTime FromUnixSeconds(double seconds);
    double ToUnixSeconds() const;

    // The stored binary form of a local moment, and back. A value without the
    // local bit is taken as UTC ticks.
    int64_t ToBinary() const;
    static DateTime FromBinary(int64_t binary);
    std::string ToBinaryText() const { return std::to_string(ToBinary()); }
    static std::optional<DateTime> FromBinaryText(std::string_view text);

    // Seconds from `earlier` to this moment.
    double SecondsSince(const DateTime& earlier) const {
        return double(utcTicks - earlier.utcTicks) / double(TicksPerSecond);
    }
    // The next 00:00 of the local calendar after this moment.
    DateTime NextLocalMidnight() const;
    // "2026-12-23T10:00:00" in local time.
    std::string ToLocalIso() const;
    // Parses a local "YYYY-MM-DDTHH:MM[:SS]" in the process's time zone.
    static std::optional<DateTime> FromLocalIso(std::string_view text);
};

// Reals as text in the invariant format, read back exactly.
std::string RealToText(double value);
std::optional<double> TextToReal(std::string_view text);

}  // namespace tl
