#pragma once
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Json.h"

namespace tl {

// An analytics service: named events with optional parameters, and a user
// profile of counters and text attributes.
class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    virtual void Start() = 0;
    virtual void Event(std::string_view name) = 0;
    virtual void Event(std::string_view name, const Json& params) = 0;
    virtual void ProfileIncrement(std::string_view name, int by) = 0;
    virtual void ProfileSet(std::string_view name, std::string_view text) = 0;
};

// One JSON object per report, the same for every implementation:
// {"kind":"event","name":"SHOP Buy Lives","params":{...}},
// {"kind":"profile_increment","name":"Player Balls","by":1}, ...
Json AnalyticsRecord(std::string_view kind, std::string_view name);

// Keeps the reports on the device: one JSON line each, with the local time,
// appended to a file (analytics.jsonl in the data dir). A file that cannot
// be written is logged once and the reports are dropped; nothing throws.
class FileAnalytics : public IAnalytics {
public:
    explicit FileAnalytics(std::string path) : _path(std::move(path)) {}
    ~FileAnalytics() override;
    FileAnalytics(const FileAnalytics&) = delete;
    FileAnalytics& operator=(const FileAnalytics&) = delete;

    void Start() override;
    void Event(std::string_view name) override;
    void Event(std::string_view name, const Json& params) override;
    void ProfileIncrement(std::string_view name, int by) override;
    void ProfileSet(std::string_view name, std::string_view text) override;

private:
    void Append(Json record);
    std::string _path;
    std::mutex _mutex;
    FILE* _file = nullptr;
    bool _failureLogged = false;
};

// A service that is switched on and ignores everything.
class NoAnalytics : public IAnalytics {
public:
    void Start() override {}
    void Event(std::string_view) override {}
    void Event(std::string_view, const Json&) override {}
    void ProfileIncrement(std::string_view, int) override {}
    void ProfileSet(std::string_view, std::string_view) override {}
};

// Keeps every report in memory, for tests and the test driver.
class RecordingAnalytics : public IAnalytics {
public:
    void Start() override { ++starts; }
    void Event(std::string_view name) override { records.push_back(AnalyticsRecord("event", name)); }
    void Event(std::string_view name, const Json& params) override;
    void ProfileIncrement(std::string_view name, int by) override;
    void ProfileSet(std::string_view name, std::string_view text) override;
    bool HasEvent(std::string_view name) const;

    int starts = 0;
    std::vector<Json> records;
};

// The game's two analytics services. Until set, the first records in memory
// and the second ignores everything.
class Analytics {
public:
    static IAnalytics& First();
    static IAnalytics& Second();
    static void SetFirst(std::unique_ptr<IAnalytics> service);
    static void SetSecond(std::unique_ptr<IAnalytics> service);
};

}  // namespace tl
