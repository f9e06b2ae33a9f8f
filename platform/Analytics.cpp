#include "platform/Analytics.h"

#include <filesystem>

#include "platform/DateTime.h"
#include "platform/Log.h"

namespace tl {
namespace {

std::unique_ptr<IAnalytics>& FirstService() {
    static std::unique_ptr<IAnalytics> service = std::make_unique<RecordingAnalytics>();
    return service;
}

std::unique_ptr<IAnalytics>& SecondService() {
    static std::unique_ptr<IAnalytics> service = std::make_unique<NoAnalytics>();
    return service;
}

}  // namespace

Json AnalyticsRecord(std::string_view kind, std::string_view name) {
    Json record;
    record["kind"] = kind;
    if (!name.empty())
        record["name"] = name;
    return record;
}

FileAnalytics::~FileAnalytics() {
    if (_file)
        std::fclose(_file);
}

void FileAnalytics::Start() { Append(AnalyticsRecord("start", "")); }

void FileAnalytics::Event(std::string_view name) { Append(AnalyticsRecord("event", name)); }

void FileAnalytics::Event(std::string_view name, const Json& params) {
    Json record = AnalyticsRecord("event", name);
    record["params"] = params;
    Append(std::move(record));
}

void FileAnalytics::ProfileIncrement(std::string_view name, int by) {
    Json record = AnalyticsRecord("profile_increment", name);
    record["by"] = by;
    Append(std::move(record));
}

void FileAnalytics::ProfileSet(std::string_view name, std::string_view text) {
    Json record = AnalyticsRecord("profile_set", name);
    record["value"] = text;
    Append(std::move(record));
}

void FileAnalytics::Append(Json record) {
    Json line;
    line["time"] = DateTime::Now().ToLocalIso();
    for (auto& [key, value] : record.items())
        line[key] = std::move(value);
    // Names come from the game and the player: broken UTF-8 is replaced, not thrown.
    std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";

    std::lock_guard lock(_mutex);
    if (!_file) {
        // One older file is kept; the reports never grow without end.
        std::error_code ec;
        if (std::filesystem::file_size(_path, ec) > 4 * 1024 * 1024 && !ec)
            std::filesystem::rename(_path, _path + ".1", ec);
        _file = std::fopen(_path.c_str(), "a");
    }
    bool written = _file && std::fputs(text.c_str(), _file) >= 0 && std::fflush(_file) == 0;
    if (!written && !_failureLogged) {
        _failureLogged = true;
        Log::Error("Analytics: cannot write " + _path + "; reports are dropped");
    }
}

void RecordingAnalytics::Event(std::string_view name, const Json& params) {
    Json record = AnalyticsRecord("event", name);
    record["params"] = params;
    records.push_back(std::move(record));
}

void RecordingAnalytics::ProfileIncrement(std::string_view name, int by) {
    Json record = AnalyticsRecord("profile_increment", name);
    record["by"] = by;
    records.push_back(std::move(record));
}

void RecordingAnalytics::ProfileSet(std::string_view name, std::string_view text) {
    Json record = AnalyticsRecord("profile_set", name);
    record["value"] = text;
    records.push_back(std::move(record));
}

bool RecordingAnalytics::HasEvent(std::string_view name) const {
    for (const auto& r : records)
        if (r["kind"] == "event" && r.contains("name") && r["name"] == name)
            return true;
    return false;
}

IAnalytics& Analytics::First() { return *FirstService(); }
IAnalytics& Analytics::Second() { return *SecondService(); }

void Analytics::SetFirst(std::unique_ptr<IAnalytics> service) {
    FirstService() = service ? std::move(service) : std::make_unique<RecordingAnalytics>();
}

void Analytics::SetSecond(std::unique_ptr<IAnalytics> service) {
    SecondService() = service ? std::move(service) : std::make_unique<NoAnalytics>();
}

}  // namespace tl
