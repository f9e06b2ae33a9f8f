#include "economy/OfferManager.h"

#include <charconv>

#include "platform/Log.h"

namespace tl {

TL_CONTROLLER(OfferManager)

void OfferManager::OnCreate() {
    TL_FIELD(lastShown);
    Operation("ShowOffer", [this](std::string_view arg) {
        int n = 0;
        std::from_chars(arg.data(), arg.data() + arg.size(), n);
        ShowOffer(n);
    });
}

void OfferManager::ShowOffer(int number) {
    lastShown = number;
    Log::Info("Offer " + std::to_string(number));
}

}  // namespace tl
