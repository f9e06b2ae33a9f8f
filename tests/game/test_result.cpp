// The result screen's mistake report: which question kinds are reported
// under which event, with what parameters.
#include <gtest/gtest.h>

#include "core/Params.h"
#include "economy/ResultManager.h"
#include "platform/Analytics.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"

namespace tl {
namespace {

TEST(ResultReport, EventByQuestionKind) {
    struct Case { int kind; const char* event; bool logged; };
    for (Case c : {Case{1, "Report mistake player name", true}, {2, "Report mistake club", true},
                   {3, "Report mistake player name", false}, {4, "Report mistake combo", false},
                   {5, "", false}, {6, "Report mistake player country", false}, {7, "", false},
                   {11, "", false}, {0, "", false}}) {
        auto recorder = std::make_unique<RecordingAnalytics>();
        RecordingAnalytics* analytics = recorder.get();
        Analytics::SetFirst(std::move(recorder));
        Log::ClearMemory();
        Params::currentMode = c.kind;
        Params::currentCorrectIndex = 17;
        {
            ResultManager result;
            result.Create();
            result.SendReport();
        }
        Scheduler::Clear();
        EXPECT_EQ(ResultManager::ReportEventName(c.kind), c.event);
        if (*c.event) {
            ASSERT_EQ(analytics->records.size(), 1u) << c.kind;
            const Json& r = analytics->records[0];
            EXPECT_EQ(r["kind"], "event");
            EXPECT_EQ(r["name"], c.event);
            EXPECT_EQ(r["params"].dump(), R"({"name":"","index":17})");
        } else {
            EXPECT_TRUE(analytics->records.empty()) << c.kind;
        }
        EXPECT_EQ(Log::Contains("report 17"), c.logged) << c.kind;
    }
    Analytics::SetFirst(std::make_unique<RecordingAnalytics>());
    Params::ResetToInitial();
}

TEST(ResultReport, ParamsSerialiseNameFirst) {
    EXPECT_EQ((ResultManager::ParamsForReport{.name = {}, .index = 0}).ToJson(), R"({"name":"","index":0})");
    EXPECT_EQ((ResultManager::ParamsForReport{.name = {}, .index = 364}).ToJson(), R"({"name":"","index":364})");
}

}  // namespace
}  // namespace tl
