#include "modes/questions/Hints.h"

#include <array>

#include "core/AudioManager.h"
#include "core/Looks.h"
#include "economy/Wallet.h"
#include "modes/questions/AnswerBoard.h"
#include "modes/questions/QuestionKinds.h"
#include "platform/Animator.h"
#include "platform/Prefs.h"
#include "platform/Random.h"

namespace tl {

namespace {

// The two answers the fifty-fifty hides, by the right answer's slot and the
// coin b: always two wrong ones.
constexpr int Hides[4][2][2] = {
    {{1, 3}, {2, 3}},
    {{0, 2}, {2, 3}},
    {{0, 3}, {0, 1}},
    {{1, 2}, {1, 2}},
};

// The expert's roll range by level; the expert names the right answer
// outright when the roll is 50 or less.
constexpr std::array<int, 7> JoeRange = {150, 120, 100, 80, 70, 60, 50};
constexpr int SureRoll = 50;

void SetShown(Object* o, bool shown) {
    if (o)
        o->SetActive(shown);
}

}  // namespace

const int (&HintButtons::FiftyHides(int rightSlot, int coin))[2] {
    const int right = rightSlot >= 0 && rightSlot < 4 ? rightSlot : 0;
    return Hides[right][coin == 1 ? 1 : 0];
}

int HintButtons::ExpertRange(int level) {
    return level >= 0 && level < int(JoeRange.size()) ? JoeRange[size_t(level)] : 0;
}

void HintButtons::ShowAffordability() {
    ShowAffordable(hintObj, Params::hints > 0 || Params::money >= *rules.fiftyCost, fiftyPrice);
    ShowAffordable(joeObj, Params::money >= *rules.expertCost, joePrice);
}

void HintButtons::CheckHints() {
    const bool owned = Params::hints != 0;
    SetShown(lampObj, owned);
    SetShown(coinsObj, !owned);
    if (fiftyPrice)
        fiftyPrice->text = std::to_string(*rules.fiftyCost);
    if (joePrice)
        joePrice->text = std::to_string(*rules.expertCost);
}

void HintButtons::CheckMoneyForHints() {
    SetShown(joeObj, Params::money >= *rules.expertCost);
    // Owned hints keep the fifty-fifty as it is.
    if (Params::hints == 0)
        SetShown(hintObj, Params::money >= *rules.fiftyCost);
}

bool HintButtons::HintFifty(int rightSlot, AnswerBoard& answers) {
    // With no hint owned, one is bought on the spot and spent at once.
    if (!HintStock::UseOrBuy(*rules.fiftyCost))
        return false;
    ShowEntrance(hintFx, Entrance::WithParts);
    // No fifty-fifty again for this question, and by the rules no expert.
    SetShown(hintObj, false);
    if (rules.fiftyHidesExpert)
        SetShown(joeObj, false);
    AudioManager::PlayIfLive("hint");
    CheckHints();

    const int b = Random::Range(0, 2);
    for (int slot : FiftyHides(rightSlot, b))
        answers.HideSlot(slot);
    return true;
}

bool HintButtons::UseJoe(int kind, int rightSlot, const AnswerBoard& answers) {
    if (!Wallet::Spend(*rules.expertCost))
        return false;
    ShowEntrance(joePopup);
    // A kind without an expert has taken the coins and names nothing.
    const QuestionKind* k = FindKind(kind);
    if (!k)
        return true;
    CheckJoeLevel(k->expertKey, rightSlot, answers);
    if (joeText)
        joeText->SetKey("key_joe_hint", " " + joeHint);
    return true;
}

void HintButtons::CheckJoeLevel(std::string_view expertKey, int rightSlot, const AnswerBoard& answers) {
    // An unknown level rolls nothing new: the previous roll decides.
    if (int range = ExpertRange(Prefs::GetInt(expertKey, 0)))
        joeChance = Random::Range(0, range);
    const int slot = joeChance <= SureRoll ? rightSlot : Random::Range(0, 4);
    joeHint = answers.TextOf(slot);
}

void HintButtons::HidePopup() { SetShown(joePopup, false); }

void HintButtons::ShowExpertOf(int kind) {
    const QuestionKind* k = FindKind(kind);
    if (!k)
        return;
    Picture face{"ui/" + std::string(k->expertKey)};
    for (Image* image : {joeFace, joePopupFace})
        if (image)
            image->picture = face;
}

void HintButtons::Restore() {
    SetShown(hintObj, true);
    if (rules.restoreShowsExpert)
        SetShown(joeObj, true);
    SetShown(hintFx, false);
}

}  // namespace tl
