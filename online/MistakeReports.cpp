#include "online/MistakeReports.h"

#include "core/PrefKeys.h"
#include "platform/Backend.h"
#include "platform/Log.h"
#include "platform/Prefs.h"

namespace tl {

namespace {

// One report at a time: the next waits for the reply to the last.
bool sending = false;

Json Outbox() {
    Json list = Json::parse(Prefs::GetString(PrefKeys::ReportOutbox, "[]"), nullptr, false);
    return list.is_array() ? list : Json::array();
}

void Store(const Json& list) {
    if (list.empty())
        Prefs::DeleteKey(PrefKeys::ReportOutbox);
    else
        Prefs::SetString(PrefKeys::ReportOutbox, list.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace

bool MistakeReports::Queue(const Json& report) {
    Json list = Outbox();
    if (list.size() >= MaxWaiting) {
        Log::Warning("Mistake report: " + std::to_string(list.size()) + " reports wait already; this one is not kept");
        return false;
    }
    list.push_back(report);
    Store(list);
    Flush();
    return true;
}

size_t MistakeReports::Waiting() { return Outbox().size(); }

void MistakeReports::Flush() {
    if (sending || !Backend::Get().IsClientLoggedIn())
        return;
    Json list = Outbox();
    if (list.empty())
        return;
    sending = true;
    Json request = {{"EventName", std::string(EventName)}, {"Body", list.front()}};
    Backend::Get().Call("WritePlayerEvent", std::move(request), [](const BackendReply& reply) {
        sending = false;
        // A report the backend refuses as malformed would block the others
        // for ever; a failure of the connection or the session keeps it.
        const bool refused = !reply.ok && reply.error.httpStatus == 400;
        if (!reply.ok && !refused) {
            Log::Warning("Mistake report: not sent yet: " + reply.error.Report());
            return;
        }
        if (refused)
            Log::Error("Mistake report: refused by the backend: " + reply.error.Report());
        Json rest = Outbox();
        if (!rest.empty())
            rest.erase(rest.begin());
        Store(rest);
        Flush();
    });
}

}  // namespace tl
