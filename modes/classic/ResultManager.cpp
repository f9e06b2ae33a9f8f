#include "modes/classic/ResultManager.h"

#include <algorithm>
#include <cmath>

#include "ads/ApplovinManager.h"
#include "core/AudioManager.h"
#include "core/GameManager.h"
#include "core/GoogleInAppReview.h"
#include "core/MenuScreens.h"
#include "core/Params.h"
#include "core/PrefKeys.h"
#include "economy/LeaguesManager.h"
#include "economy/Lives.h"
#include "economy/OfferManager.h"
#include "economy/Tasks.h"
#include "economy/Wallet.h"
#include "modes/classic/ModeClassicManager.h"
#include "modes/questions/QuestionKinds.h"
#include "online/PostToLeaderboard.h"
#include "platform/Analytics.h"
#include "platform/Animator.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Modal.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"

namespace tl {

TL_CONTROLLER(ResultManager)

namespace {

MenuScreens* Menu() { return Find<MenuScreens>(); }

// The roulette stood between two classic questions: leaving it continues.
const bool rouletteLeads = [] {
    OfferManager::RouletteLeft() = [] {
        if (auto* result = Find<ResultManager>())
            result->Continue();
    };
    return true;
}();

void ChooseNextQuestion() {
    if (auto* classic = Find<ModeClassicManager>())
        classic->ChooseMode();
}

}  // namespace

void ResultManager::OnCreate() {
    ColorSetting("correctColor", correctColor);
    ColorSetting("wrongColor", wrongColor);
    TL_BIND(title);
    TL_BIND(nextBtn);
    TL_BIND(restartBtn);
    TL_BIND(livesOutBtn);
    TL_BIND(backBtn);
    TL_BIND(rewardObj);
    TL_BIND(progressObj);
    TL_BIND(livesObj);
    TL_BIND(completeObj);
    TL_BIND(failObj);
    TL_BIND(lives);
    TL_BIND(progressBar);
    TL_BIND(newLeagueWindow);
    TL_BIND(confetiFX);
    TL_BIND(confetiFXSmall);
    // rateUs, SocialNetwork and offerScreen are the layout's business; no step here uses them.
    report.Bind([this](auto& ref, const std::string& name) { Bind(ref, name); });
    Field("reportProblem", report.reportProblem);
    TL_BIND(progressLeagueImg);
    TL_BIND(progressLeagueName);
    TL_BIND(progressLeagueCount);
    TL_BIND(coinsFlyFX);
    TL_BIND(resultScreen);
    TL_FIELD(currentLeagueProgressCount);
    TL_FIELD(targetLeagueProgressCount);
    Field("progressFill", progressBar->fillAmount);
    TL_HANDLER(ShowResult);
    TL_HANDLER(SendToAppmetricaBalls);
    TL_HANDLER(ShowLeagueProgress);
    TL_HANDLER(AddMoney);
    TL_HANDLER(CheckOffer);
    TL_HANDLER(ShowOfferScreen);
    TL_HANDLER(Continue);
    TL_HANDLER(Restart);
    TL_HANDLER(OpenCountdown);
    TL_HANDLER(BackMenu);
    TL_HANDLER(ShowNewLeagueScreen);
    TL_HANDLER(ShowReport);
    TL_HANDLER(SendReport);
    TL_HANDLER(CloseReport);
    TL_HANDLER(ReportChoice_1);
    TL_HANDLER(ReportChoice_2);
    TL_HANDLER(ReportChoice_3);
    TL_HANDLER(ReportChoice_4);
    // Enter takes the screen's main button (next, try again, or the countdown
    // with the lives out), Esc its way back.
    Input::TakeKeys(resultScreen, {.back = backBtn, .ok = nextBtn, .onKey = [this](Key k) {
                                       if (k == Key::Enter && Visible(restartBtn))
                                           Restart();
                                       else if (k == Key::Enter && Visible(livesOutBtn))
                                           OpenCountdown();
                                   }});
    Modal::Attach(report.reportScreen, {.onKey = [this](Key k) {
                      if (k == Key::Escape)
                          CloseReport();
                      else if (k == Key::Enter && Visible(report.reportObj))
                          SendReport();
                      else if (k == Key::Enter && Visible(report.thanksObj))
                          CloseReport();
                  }});
    Modal::Attach(newLeagueWindow, {.onKey = [this](Key k) {
                      if (k == Key::Enter || k == Key::Escape)
                          Continue();
                  }});
}

void ResultManager::ShowResult() {
    if (auto* game = Find<GameManager>())
        game->CanvasUnBlock();
    report.reportScreen->Hide();
    if (!Params::guess) {
        nextBtn->Hide();
        // No try again without lives: the way on is the countdown.
        restartBtn->SetActive(Lives::CanPlay());
        livesOutBtn->SetActive(!Lives::CanPlay());
        completeObj->Hide();
        progressObj->Hide();
        failObj->Show();
        PlayEntrance(failObj, Entrance::WithParts);
        title->SetKey("key_result_fail");
        title->color = wrongColor;
        rewardObj->Hide();
        ShowEntrance(livesObj, Entrance::WithParts);
        lives->text = std::to_string(Params::lives);
        confetiFXSmall->Hide();
        AudioManager::PlayIfLive("whistle");
        return;
    }

    nextBtn->Show();
    restartBtn->Hide();
    livesOutBtn->Hide();
    ShowEntrance(completeObj, Entrance::WithParts);
    failObj->Hide();
    progressObj->Show();
    title->SetKey("key_result_complete");
    title->color = correctColor;
    ShowEntrance(rewardObj, Entrance::WithParts);
    livesObj->Hide();
    ShowEntrance(confetiFXSmall, Entrance::WithParts);
    AudioManager::PlayIfLive("ball");
    SendToAppmetricaBalls();
    switch (Random::Range(0, 3)) {
        case 0: AudioManager::PlayIfLive("goal_1"); break;
        case 1: AudioManager::PlayIfLive("goal_2"); break;
        default: AudioManager::PlayIfLive("goal_3"); break;
    }
    Params::currentBalls += 1;
    Prefs::SetInt(PrefKeys::CurrentBalls, Params::currentBalls);
    if (auto* post = Find<PostToLeaderboard>())
        post->PostValueOnLeaderboard(Params::currentBalls, false);
    // Task 1 counts every right answer, also after it was claimed.
    Tasks::Step(TaskCounter::RightAnswers);
    AudioManager::PlayIfLive("coins");
    // The coins are the player's now; only their flight waits for the screen.
    AddMoney();
    Invoke(&ResultManager::FlyCoins, 2.1);
    ShowLeagueProgress();
}

void ResultManager::SendToAppmetricaBalls() { Analytics::First().ProfileIncrement("Player Balls", 1); }

void ResultManager::AddMoney() { Wallet::AddCoins(Params::rewardClassicMode); }

void ResultManager::FlyCoins() {
    SpawnEffect(coinsFlyFX, coinsFlyFX->Parent() ? coinsFlyFX->Parent() : rewardObj, 1.2);
}

void ResultManager::ShowLeagueProgress() {
    _fill.Stop();
    if (Params::currentLeague > LeaguesManager::LastLeague - 1) {
        progressObj->Hide();
        return;
    }
    progressLeagueImg->picture = LeaguesManager::Cup(Params::currentLeague);
    progressLeagueName->SetKey(std::string(LeaguesManager::NameKey(Params::currentLeague)));
    // In 32-bit floats, as the ladder counts: ten steps of 1/10 reach 1.0000001,
    // twelve steps of 1/12 stay just below 1.
    int need = Params::needBalls > 0 ? Params::needBalls : 1;
    currentLeagueProgressCount = float(Prefs::GetFloat(PrefKeys::LeagueProgress, 0.0));
    float step = 1.0f / float(need);
    targetLeagueProgressCount = currentLeagueProgressCount + step;
    // Stored at once: leaving before the bar has filled loses nothing, and a
    // fill still running when the new-league window resets the progress
    // cannot write its old target over the reset.
    Prefs::SetFloat(PrefKeys::LeagueProgress, double(targetLeagueProgressCount));
    progressBar->fillAmount = std::clamp(currentLeagueProgressCount, 0.0f, 1.0f);
    ShowLeagueCount(currentLeagueProgressCount);
    _fill = StartSequence(FillBar(currentLeagueProgressCount, targetLeagueProgressCount));
    if (targetLeagueProgressCount >= 1.0f) {
        Params::isNewLeague = true;
        // Stored when reached: a quit before the window still finds the
        // player in the new league, and no later answer is spent on it.
        reachedLeague = std::min(Prefs::GetInt(PrefKeys::League, 0) + 1, LeaguesManager::LastLeague);
        Prefs::SetInt(PrefKeys::League, reachedLeague);
        Prefs::SetFloat(PrefKeys::LeagueProgress, 0.0);
    }
}

Sequence ResultManager::FillBar(float from, float to) {
    co_await Wait(2.2);
    const double duration = 0.5;
    double t = 0;
    progressBar->fillAmount = std::clamp(from, 0.0f, 1.0f);
    for (;;) {
        co_await NextFrame();
        t += GameClock::DeltaTime();
        if (t > duration)
            break;
        float k = float(std::clamp(t / duration, 0.0, 1.0));
        progressBar->fillAmount = std::clamp(from + k * (to - from), 0.0f, 1.0f);
    }
    progressBar->fillAmount = std::clamp(to, 0.0f, 1.0f);
    ShowLeagueCount(to);
}

void ResultManager::ShowLeagueCount(float progress) {
    if (!progressLeagueCount)
        return;
    // The balls of this league, read back from the stored share of it.
    int need = Params::needBalls > 0 ? Params::needBalls : 1;
    int balls = std::clamp(int(std::lround(progress * float(need))), 0, need);
    progressLeagueCount->text = std::to_string(balls) + " / " + std::to_string(need);
}

void ResultManager::CheckOffer() {
    if (!Lives::CanPlay()) {
        Lives::OpenCountdown();
        return;
    }
    ShowOfferScreen();
}

namespace {
// The roulette offer comes at every this many continues (when a video is ready).
constexpr int OfferEvery = 8;
}  // namespace

void ResultManager::ShowOfferScreen() {
    Params::offerCounter += 1;
    // The roulette pays through a video: it waits, from the 8th continue on,
    // for one that can be shown, so its stop never does nothing.
    if (Params::offerCounter >= OfferEvery && ApplovinManager::VideoReady()) {
        if (auto* offers = Find<OfferManager>())
            offers->ShowOffer(1);
        Params::offerCounter = 0;
        return;
    }
    Continue();
}

void ResultManager::Continue() {
    if (Params::isNewLeague) {
        ShowNewLeagueScreen();
        return;
    }
    newLeagueWindow->Hide();
    confetiFX->Hide();
    Restart();
}

void ResultManager::Restart() {
    if (!Lives::CanPlay()) {
        Lives::OpenCountdown();
        return;
    }
    if (auto* menu = Menu())
        menu->StartGame();
    ChooseNextQuestion();
    Params::guess = false;
}

void ResultManager::OpenCountdown() { Lives::OpenCountdown(); }

void ResultManager::BackMenu() {
    if (Params::isNewLeague) {
        ShowNewLeagueScreen();
        return;
    }
    if (auto* menu = Menu())
        menu->BackMenu();
}

void ResultManager::ShowNewLeagueScreen() {
    ShowEntrance(newLeagueWindow, Entrance::WithParts);
    Params::isNewLeague = false;
    // Entered when it was reached (stored then); the last league is never
    // left, whatever the stored progress says.
    int league = reachedLeague >= 0 ? reachedLeague
                                    : std::min(Prefs::GetInt(PrefKeys::League, 0) + 1, LeaguesManager::LastLeague);
    reachedLeague = -1;
    Params::currentLeague = league;
    Prefs::SetInt(PrefKeys::League, league);
    if (auto* leagues = Find<LeaguesManager>()) {
        leagues->ShowLeague();
        // The new league counts its own balls from its first answer on.
        Params::needBalls = leagues->NeedBallsOf(league);
    }
    ShowEntrance(confetiFX, Entrance::WithParts);
    AudioManager::PlayIfLive("firework");
    AudioManager::PlayIfLive("goal_3");
    currentLeagueProgressCount = 0;
    Prefs::SetFloat(PrefKeys::LeagueProgress, 0.0);
    // Once for every league reached, as the league is entered.
    if (auto* review = Find<GoogleInAppReview>())
        review->RatingRequest();
}

// The classic mode's question of the moment, for the report.
const Question* ResultManager::Reported() const {
    auto* classic = Find<ModeClassicManager>();
    return classic ? &classic->question : nullptr;
}

void ResultManager::ShowReport() { report.Show(Reported()); }

// What the sending says (thanks, or that too many wait) stays until the
// player closes it.
void ResultManager::SendReport() { report.Send(Reported()); }

void ResultManager::CloseReport() { report.Close(); }

}  // namespace tl
