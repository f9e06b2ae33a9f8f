#include "economy/OfferManager.h"

#include <charconv>
#include <cmath>
#include <string>

#include "ads/ApplovinManager.h"
#include "core/AudioManager.h"
#include "core/Params.h"
#include "economy/Rewards.h"
#include "economy/Wallet.h"
#include "platform/Modal.h"
#include "platform/Scene.h"

namespace tl {

TL_CONTROLLER(OfferManager)

namespace {

constexpr float HundredEdge = -0.29f;  // about 33.7 degrees clockwise
constexpr int Offer4Coins = 30, Offer4Hints = 2, Offer5Hints = 5;

// The three sectors: left of the top (40), the narrow one just right of it
// (100, both edges included) and the rest to the right (60).
enum class Sector { Forty, Hundred, Sixty };
Sector SectorAt(float z) {
    if (z > 0)
        return Sector::Forty;
    if (z >= HundredEdge)
        return Sector::Hundred;
    return Sector::Sixty;
}

constexpr float Pi = 3.14159265358979f;

// The needle's turn (degrees clockwise) for a quaternion z, as SetNeedleZ sets it.
float RotationOf(float z) { return -2.0f * std::asin(z) * 180.0f / Pi; }

// With reduced motion the needle steps instead of swinging: the middle of
// each sector in the swing's order (40, 100, 60, 100, and round), within the
// swing's reach as the layout gives it.
Clip NeedleSteps(const Clip& swing) {
    float reach = 0;
    for (const Track& t : swing.tracks)
        if (t.property == TweenProperty::Rotation)
            for (float k : t.keys)
                reach = std::fmax(reach, std::fabs(k));
    const float edge = RotationOf(HundredEdge);
    const float forty = -reach / 2, hundred = edge / 2, sixty = (edge + reach) / 2;
    Clip steps;
    steps.tracks = {{TweenProperty::Rotation, {forty, hundred, sixty, hundred}}};
    return steps;
}

}  // namespace

const char* OfferManager::PrizeLabel(float z) {
    switch (SectorAt(z)) {
        case Sector::Forty: return "+40";
        case Sector::Hundred: return "+100";
        case Sector::Sixty: return "+60";
    }
    return "";
}

int OfferManager::PrizeCoins(float z) {
    switch (SectorAt(z)) {
        case Sector::Forty: return 40;
        case Sector::Hundred: return 100;
        case Sector::Sixty: return 60;
    }
    return 0;
}

void OfferManager::OnCreate() {
    ApplovinManager::OnReward(AdPlacement::RouletteCoins, *this, [this] { AddOfferCoins(); });
    ApplovinManager::OnReward(AdPlacement::Offer4, *this, [this] { AddOffer_4(); });
    ApplovinManager::OnReward(AdPlacement::Offer5, *this, [this] { AddOffer_5(); });
    icons = RewardIcons;
    TL_BIND(offerScreen);
    TL_BIND(rewardScreen);
    TL_BIND(rewardScreenOffer4);
    TL_BIND(offer_1);
    TL_BIND(offer_4);
    TL_BIND(offer_5);
    TL_BIND(rewardCount);
    TL_BIND(rewardImg);
    TL_BIND(arrow);
    TL_BIND(arrowAnim);
    TL_BIND(moneyCountOffer);
    TL_BIND(x2Anim);
    TL_BIND(x3Anim);
    TL_BIND(x5Anim);
    TL_BIND(noTnxBtn);
    TL_BIND(offer5Title);
    TL_BIND(stopBtn);
    TL_BIND(offer4Btn);
    TL_BIND(offer5Btn);
    TL_BIND(offer4NoBtn);
    TL_BIND(offer5NoBtn);
    TL_BIND(rewardOkBtn);
    TL_BIND(rewardOffer4OkBtn);
    TL_FIELD(lastShown);
    TL_HANDLER(ShowRewardedAds50Coins);
    TL_HANDLER(ShowRuletkaRewarded);
    TL_HANDLER(ShowRewardedAdsOffer_4);
    TL_HANDLER(ShowRewardedAdsOffer_5);
    TL_HANDLER(AddOfferCoins);
    TL_HANDLER(AddOffer_4);
    TL_HANDLER(AddOffer_5);
    TL_HANDLER(ShowRewardScreen);
    TL_HANDLER(ShowRewardScreenOffer4);
    TL_HANDLER(CloseRewardScreen);
    TL_HANDLER(ShowNoBtn);
    TL_HANDLER(NoThanks);
    auto number = [](std::string_view arg) {
        float v = 0;
        std::from_chars(arg.data(), arg.data() + arg.size(), v);
        return v;
    };
    Operation("ShowOffer", [this, number](std::string_view arg) { ShowOffer(int(number(arg))); });
    Operation("SetNeedleZ", [this, number](std::string_view arg) { SetNeedleZ(number(arg)); });
    // The needle is the game itself: it swings on however long the player waits.
    arrowAnim->gameplay = true;
    // With reduced motion it steps from sector to sector every half second,
    // so it can still be stopped, on the sector it shows.
    arrowAnim->steps = NeedleSteps(arrowAnim->clip);
    arrowAnim->stepSeconds = 0.5f;
    // Modal: Esc is "no thanks" once it shows, Enter the panel's main button;
    // nothing reaches the result screen beneath.
    Modal::Attach(offerScreen, {.onKey = [this](Key k) {
                      if (k == Key::Escape) {
                          if (Visible(noTnxBtn) || Visible(offer4NoBtn) || Visible(offer5NoBtn))
                              NoThanks();
                      } else if (k == Key::Enter) {
                          if (Visible(offer_1) && stopBtn->interactable)
                              ShowRewardedAds50Coins();
                          else if (Visible(offer_4))
                              ShowRewardedAdsOffer_4();
                          else if (Visible(offer_5))
                              ShowRewardedAdsOffer_5();
                      }
                  }});
    Modal::Attach(rewardScreen, {.back = rewardOkBtn, .ok = rewardOkBtn});
    Modal::Attach(rewardScreenOffer4, {.back = rewardOffer4OkBtn, .ok = rewardOffer4OkBtn});
}

float OfferManager::NeedleZ() const {
    // The pose turns clockwise in degrees; the quaternion's angle is counter-clockwise.
    float counterClockwise = -arrow->pose.rotation * Pi / 180.0f;
    return std::sin(counterClockwise / 2);
}

void OfferManager::SetNeedleZ(float z) {
    z = std::fmax(-1.0f, std::fmin(1.0f, z));
    arrow->pose.rotation = RotationOf(z);
}

void OfferManager::OnFrame() {
    if (Visible(offer_1))
        moneyCountOffer->text = PrizeLabel(NeedleZ());
}

void OfferManager::ShowOffer(int number) {
    lastShown = number;
    ShowEntrance(offerScreen);
    rewardScreen->Hide();
    rewardScreenOffer4->Hide();
    switch (number) {
        case 1:
            offer_1->Show();
            offer_4->Hide();
            offer_5->Hide();
            arrowAnim->Enable();
            for (Animation* a : {x2Anim, x3Anim, x5Anim}) {
                a->ResetToFirstPose();
                a->Disable();
            }
            stopBtn->interactable = true;
            noTnxBtn->Hide();
            Invoke(&OfferManager::ShowNoBtn, 1.5);
            break;
        case 4:
        case 5:
            offer5Title->SetKey("key_offer_5_title");
            offer_1->SetActive(false);
            offer_4->SetActive(number == 4);
            offer_5->SetActive(number == 5);
            break;
        default: break;
    }
}

void OfferManager::ShowOfferToChampion() {
    ShowOffer(5);
    offer5Title->SetKey("key_offer_5_title_champion");
}

void OfferManager::ShowRewardedAds50Coins() {
    // One stop per roulette: the prize is fixed where the needle stopped.
    if (!arrowAnim->enabled)
        return;
    arrowAnim->Disable();
    stopBtn->interactable = false;
    float z = NeedleZ();
    Params::ruletkaOfferCount = PrizeCoins(z);
    switch (SectorAt(z)) {
        case Sector::Forty: x2Anim->Enable(); break;
        case Sector::Hundred: x5Anim->Enable(); break;
        case Sector::Sixty: x3Anim->Enable(); break;
    }
    moneyCountOffer->text = PrizeLabel(z);
    AudioManager::PlayIfLive("coins");
    _rouletteVideo = Invoke(&OfferManager::ShowRuletkaRewarded, 1.0);
}

void OfferManager::ShowRuletkaRewarded() {
    if (!Visible(offer_1))
        return;
    ApplovinManager::ShowRewardedAdIfLive(AdPlacement::RouletteCoins);
}

void OfferManager::ShowRewardedAdsOffer_4() { ApplovinManager::ShowRewardedAdIfLive(AdPlacement::Offer4); }

void OfferManager::ShowRewardedAdsOffer_5() { ApplovinManager::ShowRewardedAdIfLive(AdPlacement::Offer5); }

void OfferManager::AddOfferCoins() {
    rewardCount->text = std::to_string(Params::ruletkaOfferCount);
    rewardImg->picture = icons[size_t(RewardIcon::Coins)];
    Wallet::AddCoins(Params::ruletkaOfferCount);
    ShowRewardScreen();
}

void OfferManager::AddOffer_4() {
    Wallet::AddCoins(Offer4Coins);
    HintStock::Add(Offer4Hints);
    ShowRewardScreenOffer4();
}

void OfferManager::AddOffer_5() {
    rewardCount->text = std::to_string(Offer5Hints);
    rewardImg->picture = icons[size_t(RewardIcon::Hints)];
    HintStock::Add(Offer5Hints);
    ShowRewardScreen();
}

void OfferManager::ShowRewardScreen() {
    ShowEntrance(rewardScreen);
    AudioManager::PlayIfLive("purchase");
}

void OfferManager::ShowRewardScreenOffer4() {
    ShowEntrance(rewardScreenOffer4);
    AudioManager::PlayIfLive("purchase");
}

void OfferManager::CloseRewardScreen() {
    rewardScreen->Hide();
    rewardScreenOffer4->Hide();
    offerScreen->Hide();
    Leave();
}

void OfferManager::NoThanks() {
    // "No thanks" is no: the video the stop asked for is not shown after it.
    _rouletteVideo.Cancel();
    offerScreen->Hide();
    Leave();
}

void OfferManager::Leave() {
    // The roulette stood between two classic questions; offers 4 and 5 on
    // the menu, which is where they leave the player.
    if (lastShown == 1) {
        arrowAnim->Disable();
        if (RouletteLeft())
            RouletteLeft()();
    }
}

std::function<void()>& OfferManager::RouletteLeft() {
    static std::function<void()> hook;
    return hook;
}

void OfferManager::ShowNoBtn() { ShowEntrance(noTnxBtn); }

}  // namespace tl
