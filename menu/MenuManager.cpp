#include "menu/MenuManager.h"

#include <algorithm>

#include "core/AudioManager.h"
#include "core/Params.h"
#include "core/PrefKeys.h"
#include "economy/Lives.h"
#include "economy/OfferManager.h"
#include "economy/TaskManager.h"
#include "economy/TimerCount.h"
#include "menu/TournamentChoiceManager.h"
#include "modes/classic/ModeClassicManager.h"
#include "modes/classic/ResultManager.h"
#include "modes/daily/DailyPuzzleManager.h"
#include "modes/questions/CoachMarks.h"
#include "modes/topleague/TopLeagueManager.h"
#include "modes/tournament/Rounds.h"
#include "modes/tournament/TournamentManager.h"
#include "platform/Clock.h"
#include "platform/Modal.h"
#include "platform/OpenUrl.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/Settings.h"

namespace tl {

TL_CONTROLLER(MenuManager)

namespace {

void Trigger(Animator* animator, std::string_view trigger) {
    if (animator)
        animator->SetTrigger(trigger);
}

}  // namespace

void MenuManager::OnCreate() {
    GameClock::SetTargetFrameRate(600);
    TL_BIND(mainScreen);
    TL_BIND(gameScreen);
    TL_BIND(resultScreen);
    TL_BIND(timerScreen);
    TL_BIND(gdprScreen);
    TL_BIND(taskScreen);
    TL_BIND(mainScreenAnim);
    TL_BIND(gameScreenAnim);
    TL_BIND(resultScreenAnim);
    TL_BIND(canvasClassic);
    TL_BIND(canvasTournament);
    TL_BIND(canvasTopLeague);
    TL_BIND(canvasDaily);
    TL_BIND(menu_1);
    TL_BIND(menu_2);
    TL_BIND(settingsBtn);
    TL_BIND(backBtn);
    TL_BIND(comingSoonScreen);

    TL_HANDLER(StartGame);
    TL_HANDLER(ShowResultScreen);
    TL_HANDLER(BackMenu);
    TL_HANDLER(IdleMenu);
    TL_HANDLER(ShowModesMenu);
    TL_HANDLER(ShowTimer);
    TL_HANDLER(StartTournament);
    TL_HANDLER(StartTopLeague);
    TL_HANDLER(BackFromTournament);
    TL_HANDLER(BackFromTopLeague);
    TL_HANDLER(StartDaily);
    TL_HANDLER(BackFromDaily);
    TL_HANDLER(ShowOfferAfterTournament);
    TL_HANDLER(OpenPrivacy);
    TL_HANDLER(Accept);
    TL_HANDLER(ShowComingSoon);
    TL_HANDLER(ClosePanels);

    // The consent panel takes every key until it is answered.
    Modal::Attach(gdprScreen, {.onKey = [](Key) {}});
    Modal::Attach(comingSoonScreen, {.onKey = [this](Key key) {
                      if (key == Key::Escape || key == Key::Enter)
                          ClosePanels();
                  }});
    Input::TakeKeys(menu_1, {.onKey = [this](Key key) {
                        if (key == Key::Enter)
                            ShowModesMenu();
                    }});
    Input::TakeKeys(menu_2, {.back = backBtn});
}

void MenuManager::OnStart() {
    // Consent is asked once; the panel stays until it is given.
    gdprScreen->SetActive(!Prefs::HasKey(PrefKeys::GdprAccept));

    // A won or drawn round reloads the scene to play the next one.
    if (Params::isTournamentWin && !Params::isTournamentEnd) {
        OpenTournament();
        return;
    }
    // A tournament resumes only between the rounds of one run: once it is
    // over, a later reload (a classic question's) must not start another.
    _afterChampion = Params::isTournamentEnd;
    Params::isTournamentWin = false;
    Params::isTournamentEnd = false;
    Trigger(mainScreenAnim, "show");
    ShowOfferAfterTournament();
}

// The door to a classic question (the mode list, try again, continue): with
// the lives out it opens the countdown instead.
void MenuManager::StartGame() {
    if (!Lives::CanPlay()) {
        Lives::OpenCountdown();
        return;
    }
    mainScreen->Hide();
    resultScreen->Hide();
    gameScreen->Show();
    Trigger(gameScreenAnim, "show");
}

void MenuManager::ShowResultScreen() {
    resultScreen->Show();
    gameScreen->Hide();
    if (auto* result = Find<ResultManager>())
        result->ShowResult();
    Trigger(resultScreenAnim, "show");
}

void MenuManager::BackMenu() {
    mainScreen->Show();
    gameScreen->Hide();
    resultScreen->Hide();
    IdleMenu();
    // An open question waits for the next Play: leaving it is no free skip.
    if (auto* classic = Find<ModeClassicManager>(); classic && !classic->QuestionOpen())
        classic->ChooseMode();
    // The tasks panel opens by itself only while a claim waits there.
    if (TaskManager::ClaimWaiting()) {
        if (auto* tasks = Find<TaskManager>())
            tasks->ShowTasks();
    }
}

void MenuManager::IdleMenu() {
    settingsBtn->Show();
    menu_1->Show();
    backBtn->Hide();
    menu_2->Hide();
}

void MenuManager::ShowModesMenu() {
    settingsBtn->Hide();
    menu_1->Hide();
    backBtn->Show();
    menu_2->Show();
    Trigger(menu_2->Get<Animator>(), "show");
}

void MenuManager::ShowTimer() {
    canvasTopLeague->Hide();
    canvasClassic->Show();
    timerScreen->Show();
    Trigger(timerScreen->Get<Animator>(), "show");
    if (auto* timer = Find<TimerCount>())
        timer->ShowTime();
    mainScreen->Hide();
    gameScreen->Hide();
    resultScreen->Hide();
    AudioManager::PlayIfLive("lose");
}

void MenuManager::StartTournament() {
    // A new tournament plays the way last chosen, every round of it.
    Params::tournamentRelaxed = TournamentChoiceManager::RelaxedChosen();
    OpenTournament();
}

void MenuManager::OpenTournament() {
    // Until the tournament's screens are part of the scene, the mode is announced.
    auto* tournament = Find<TournamentManager>();
    if (!tournament) {
        ShowComingSoon();
        return;
    }
    canvasClassic->Hide();
    canvasTournament->Show();
    tournament->ShowLoading();
}

void MenuManager::StartTopLeague() {
    CoachMarks::CardFirst(FirstTime::Help::TopLeague, [this] { OpenTopLeague(); });
}

void MenuManager::OpenTopLeague() {
    canvasClassic->Hide();
    canvasTopLeague->Show();
    if (auto* ladder = Find<TopLeagueManager>())
        ladder->ShowCurrentProgress();
}

void MenuManager::BackFromTournament() {
    canvasTournament->Hide();
    // Leaving ends the tournament: the reload shows the menu, not the next round.
    Params::isTournamentWin = false;
    Params::tournamentBotScore = 0;
    Params::tournamentPlayerScore = 0;
    Params::tournamentPlayerCount = 32;
    SceneManager::Load("Main");
}

void MenuManager::BackFromTopLeague() {
    canvasTopLeague->Hide();
    // Leaving starts a level not yet won over; a won level keeps its prize
    // waiting on the ladder, as a quit of the game does.
    if (Prefs::GetInt(PrefKeys::Stage, 1) < TopLeagueManager::PrizeStage)
        Prefs::SetInt(PrefKeys::Stage, 1);
    SceneManager::Load("Main");
}

void MenuManager::StartDaily() {
    CoachMarks::CardFirst(FirstTime::Help::Daily, [this] { OpenDaily(); });
}

void MenuManager::OpenDaily() {
    canvasClassic->Hide();
    canvasDaily->Show();
    if (auto* puzzle = Find<DailyPuzzleManager>())
        puzzle->ShowDaily();
}

void MenuManager::BackFromDaily() {
    // The puzzle keeps what it stored at each guess; the reload shows the menu.
    canvasDaily->Hide();
    SceneManager::Load("Main");
}

void MenuManager::WhenIdle(Waiting panel, std::weak_ptr<void> owner, std::function<void()> show) {
    _waiting.push_back({panel, std::move(owner), std::move(show)});
    // In their order, whatever order they asked in.
    std::stable_sort(_waiting.begin(), _waiting.end(),
                     [](const Request& a, const Request& b) { return a.panel < b.panel; });
}

bool MenuManager::MenuIdle() const {
    // The keys would reach the menu's first page: no panel is over it, the
    // privacy panel and the countdown are gone, no other mode shows.
    return Visible(menu_1) && Input::KeyScreen() == menu_1;
}

void MenuManager::OnFrame() {
    if (_waiting.empty() || !MenuIdle())
        return;
    Request next = std::move(_waiting.front());
    _waiting.erase(_waiting.begin());
    if (!next.owner.expired() && next.show)
        next.show();
}

void MenuManager::ShowOfferAfterTournament() {
    // The further the last tournament went, the better the offer after it
    // (the round table's); none after a first round.
    const Rounds::Round* reached = Rounds::Find(Params::tournamentRound);
    int offer = reached ? reached->offerAfter : 0;
    if (offer == 0)
        return;
    // A won final greets the champion as one, not as a near miss.
    if (auto* offers = Find<OfferManager>())
        WhenIdle(Waiting::Offer, offers->Life(), [offers, offer, champion = _afterChampion] {
            if (offer == 5 && champion)
                offers->ShowOfferToChampion();
            else
                offers->ShowOffer(offer);
        });
    Params::tournamentRound = 1;
}

void MenuManager::OpenPrivacy() { OpenUrl::Open(Settings::Get("privacy_url")); }

void MenuManager::Accept() {
    Prefs::SetInt(PrefKeys::GdprAccept, 1);
    Prefs::SetInt(PrefKeys::GdprOn, 1);
    gdprScreen->Hide();
}

void MenuManager::ShowComingSoon() {
    comingSoonScreen->Show();
    Trigger(comingSoonScreen->Get<Animator>(), "show");
}

void MenuManager::ClosePanels() {
    comingSoonScreen->Hide();
    taskScreen->Hide();
}

}  // namespace tl
