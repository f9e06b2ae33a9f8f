#pragma once
#include "platform/Controller.h"

namespace tl {

// Offers shown after results and tournaments. Until the offer screens exist,
// showing an offer is logged and the caller's path goes on.
class OfferManager : public Controller {
    TL_CLASS(OfferManager)
public:
    int lastShown = 0;
    void ShowOffer(int number);

protected:
    void OnCreate() override;
};

}  // namespace tl
