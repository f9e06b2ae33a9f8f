#pragma once
#include <string>
#include <string_view>

#include "core/Params.h"
#include "platform/Ui.h"

namespace tl {

class AnswerBoard;

// What differs between the modes' two hints, as data; the rules themselves
// are one (Hints.cpp).
struct HintRules {
    int* fiftyCost = &Params::hintFiftyCost;  // the price of a fifty-fifty bought on the spot
    int* expertCost = &Params::joeHintCost;   // the price of each expert press
    // The fifty-fifty hides the expert button too for the rest of the question.
    bool fiftyHidesExpert = true;
    // Restoring the screen for the next question shows the expert button
    // again (the tournament leaves that to its start-of-question money check).
    bool restoreShowsExpert = true;
};

// The classic mode's, the tournament's and the Top League's differences.
inline const HintRules ClassicHints{};
inline const HintRules TournamentHints{.restoreShowsExpert = false};
inline const HintRules TopLeagueHints{.fiftyHidesExpert = false, .restoreShowsExpert = false};

// The fifty-fifty and expert buttons of a question screen, with the rules
// every mode shares: a fifty-fifty spends an owned hint or buys one on the
// spot, and hides two wrong answers; the expert costs coins on every press
// and names the right answer with a chance that grows with the level of the
// question kind's expert. A press that cannot be paid does nothing at all.
//
// How a mode uses it:
//   HintButtons hints{TournamentHints};              // a member of the mode
//   // in OnCreate, with the mode's own Bind (see AnswerBoard.h):
//   hints.BindFifty(bind);    // hintObj, lampObj, coinsObj, hintFx
//   hints.BindExpert(bind);   // joeObj, joePopup, joeText (not in a mode without the expert)
//   // handlers: hints.HintFifty(rightSlot, answers);  hints.UseJoe(Params::currentMode, rightSlot, answers);
//   // each question: hints.CheckHints(); after it: hints.Restore();
//   // each frame: hints.ShowAffordability();
// `joeHint` and `joeChance` are plain fields a mode registers under its name.
class HintButtons {
public:
    explicit HintButtons(const HintRules& rules = ClassicHints) : rules(rules) {}

    HintRules rules;

    Object* hintObj = nullptr;   // the fifty-fifty button
    Object* lampObj = nullptr;   // its face while hints are owned
    Object* coinsObj = nullptr;  // its face with the coin price
    Text* fiftyPrice = nullptr;  // that price, in figures on the face
    Object* hintFx = nullptr;    // the flash when it is used
    Object* joeObj = nullptr;    // the expert button
    Object* joePopup = nullptr;  // the expert's bubble
    Text* joeText = nullptr;
    Text* joePrice = nullptr;       // the expert's price on its button, when the layout binds one
    Image* joeFace = nullptr;       // the expert's face on the button
    Image* joePopupFace = nullptr;  // and in the bubble
    std::string joeHint;            // the answer the expert named last
    int joeChance = 0;              // the expert's last roll; 0 before the first

    template <class BindFn>
    void BindFifty(BindFn&& bind) {
        bind(hintObj, "hintObj");
        bind(lampObj, "lampObj");
        bind(coinsObj, "coinsObj");
        bind(fiftyPrice, "fiftyPrice");
        bind(hintFx, "hintFx");
    }
    template <class BindFn>
    void BindExpert(BindFn&& bind) {
        bind(joeObj, "joeObj");
        bind(joePopup, "joePopup");
        bind(joeText, "joeText");
    }

    // The expert's faces ("joeFace", "joePopupFace"), set per question by ShowExpertOf.
    template <class BindFn>
    void BindFaces(BindFn&& bind) {
        bind(joeFace, "joeFace");
        bind(joePopupFace, "joePopupFace");
    }

    // The expert's price label ("joePrice"), for a layout that shows one.
    template <class BindFn>
    void BindPrices(BindFn&& bind) {
        bind(joePrice, "joePrice");
    }

    // Each frame: what cannot be paid looks greyed, its price in red (a
    // press still does nothing, as the rules say); greyed, it still says
    // its price.
    void ShowAffordability();
    // The fifty-fifty's face: the lamp while hints are owned, else the
    // price; the prices read as the rules set them.
    void CheckHints();
    // At a question's start: the expert shows only when it can be paid, and
    // with no hint owned so does the fifty-fifty (the tournament's check).
    void CheckMoneyForHints();
    // Pays (an owned hint, or one bought on the spot), then hides two wrong
    // answers of `answers` by the right slot (0 to 3). False, with nothing
    // changed, when there is no hint and too few coins.
    bool HintFifty(int rightSlot, AnswerBoard& answers);
    // Pays the expert and shows the bubble naming an answer for a question
    // of `kind`. False, with nothing changed, when the coins are short.
    bool UseJoe(int kind, int rightSlot, const AnswerBoard& answers);
    // The expert's roll for one category (its level's store key): sets
    // `joeChance` and `joeHint`.
    void CheckJoeLevel(std::string_view expertKey, int rightSlot, const AnswerBoard& answers);
    void HidePopup();
    // The faces show the expert of the question kind's category (each of
    // the four has his or her own picture, "ui/" and the level's key).
    void ShowExpertOf(int kind);
    // For the next question: the fifty-fifty shown (and the expert, by the
    // rules), its flash hidden.
    void Restore();

    // The answers the fifty-fifty hides, 0-based, by the right slot and the coin b.
    static const int (&FiftyHides(int rightSlot, int coin))[2];
    // The expert's roll range by level, or 0 for a level outside 0 to 6.
    static int ExpertRange(int level);
};

}  // namespace tl
