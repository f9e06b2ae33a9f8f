#pragma once
#include <string_view>

#include "platform/Json.h"

namespace tl {

// The mistake reports on their way to the game backend, where the people who
// keep the questions read them (player events named "question_report"). A
// report is kept in the preference store until the backend has taken it, so
// a report made offline, or before a quit, is sent at a later login.
class MistakeReports {
public:
    static constexpr std::string_view EventName = "question_report";
    // Reports waiting at most; a full outbox takes no more.
    static constexpr size_t MaxWaiting = 30;

    // Keeps the report for sending and starts sending. False (nothing kept)
    // when the outbox is full.
    static bool Queue(const Json& report);
    // Sends the waiting reports one by one while the client is logged in.
    static void Flush();
    static size_t Waiting();
};

}  // namespace tl
