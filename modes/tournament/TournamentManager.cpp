#include "modes/tournament/TournamentManager.h"

#include <algorithm>
#include <array>

#include "core/AudioManager.h"
#include "core/MenuScreens.h"
#include "core/Params.h"
#include "core/PrefKeys.h"
#include "data/CsvParser.h"
#include "economy/CounterBars.h"
#include "economy/Statistics.h"
#include "economy/Tasks.h"
#include "economy/Wallet.h"
#include "modes/tournament/Rounds.h"
#include "modes/tournament/TournamentAnswerManager.h"
#include "modes/tournament/TournamentQuestionManager.h"
#include "online/PostToLeaderboard.h"
#include "online/UILeaderboardItem.h"
#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Modal.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Settings.h"

namespace tl {

TL_CONTROLLER(TournamentManager)

namespace {

using Rounds::IsFinal;
using Rounds::Round;

void SetCaption(Text* label, std::string_view key) {
    if (key == " ") {
        label->key.clear();
        label->text = " ";
    } else {
        label->SetKey(std::string(key));
    }
}

void SetShown(Object* o, bool shown) {
    if (o)
        o->SetActive(shown);
}

}  // namespace

std::string TournamentManager::DrawPlace(int round) {
    const Round& r = Rounds::Of(round);
    if (!r.place.empty())
        return std::string(r.place);
    return std::to_string(Random::Range(r.placeFrom, r.placeTo));
}

std::string TournamentManager::ConnectivityUrl() {
    std::string url = Settings::Get("connectivity_url");
    if (!url.empty())
        return url;
    std::string base = Backend::Get().BaseUrl();
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base.empty() ? std::string() : base + "/health";
}

Picture TournamentManager::PlayerFlag() {
    std::string code = Prefs::GetString(PrefKeys::CountryCode);
    Picture flag = UILeaderboardItem::FlagOf(code);
    if (code.empty() || !Resources::LocatePicture(flag.path))
        return {"flags/0"};
    return flag;
}

void TournamentManager::OnCreate() {
    TL_BIND(loadingScreen);
    TL_BIND(playerCountScreen);
    TL_BIND(versusScreen);
    TL_BIND(gameScreen);
    TL_BIND(pauseObj);
    TL_BIND(resultScreen);
    TL_BIND(winTournamentScreen);
    TL_BIND(noInternet);
    TL_BIND(gameScreenAnim);
    TL_BIND(playerCountText);
    TL_BIND(text_1);
    TL_BIND(text_2);
    TL_BIND(playerName_1);
    TL_BIND(playerName_2);
    TL_BIND(playerFlag_1);
    TL_BIND(playerFlag_2);
    TL_BIND(winText);
    TL_BIND(loseText);
    TL_BIND(drawText);
    TL_BIND(leaveText);
    TL_BIND(placeText);
    TL_BIND(countObj);
    TL_BIND(countText);
    TL_BIND(backButton);
    TL_BIND(waitObj);
    TL_BIND(winFx);
    TL_BIND(loseFx);
    TL_BIND(rewardFx);
    TL_BIND(winButton);
    TL_BIND(retryButton);
    TL_BIND(noInternetText);
    TL_BIND(connectingLine);
    TL_BIND(menuButton);
    TL_BIND(versusRoundText);
    TL_BIND(resultPlayerFlag);
    TL_BIND(resultBotFlag);
    TL_BIND(resultScoreText);
    TL_BIND_LIST(relaxedMarks);
    continueButtons = BindObjects("continueButtons");
    TL_FIELD(index);
    Field("trying", _trying);

    TL_HANDLER(ShowLoading);
    TL_HANDLER(ShowPlayerCountScreen);
    TL_HANDLER(ShowVersusScreen);
    TL_HANDLER(ShowGameScreen);
    TL_HANDLER(ShowResultScreen);
    TL_HANDLER(NextTournamentRoud);
    TL_HANDLER(AddTournamentReward);
    TL_HANDLER(SetTaskProgress);
    TL_HANDLER(StartCountDown);
    TL_HANDLER(StopCountDown);
    TL_HANDLER(TryAgain);
    TL_HANDLER(BackToMenu);
    TL_HANDLER(Continue);

    LoadOpponents(Setting("Opponents", "tables/opponents"));
    // Esc leaves where a way back shows; Enter takes the main button.
    Modal::Attach(noInternet, {.back = menuButton, .ok = retryButton});
    Input::TakeKeys(resultScreen, {.back = backButton});
    for (Object* go : continueButtons)
        Hide(go);
    Input::TakeKeys(winTournamentScreen, {.back = winButton, .ok = winButton});
}

void TournamentManager::OnStart() { tournamentQuestionManager = Find<TournamentQuestionManager>(); }

void TournamentManager::LoadOpponents(std::string_view resource) {
    botNames.clear();
    botFlags.clear();
    std::optional<std::string> text = Resources::LoadText(resource);
    if (!text)
        return;
    CsvRows rows = CsvParser::Parse(*text);
    // Columns: id, name, code (the flag's code, lower case).
    for (size_t r = 1; r < rows.size(); ++r) {
        if (rows[r].size() < 3) {
            Log::WarningOnce("Tournament: opponents row " + std::to_string(r) + " has too few cells");
            continue;
        }
        botNames.push_back(rows[r][1]);
        botFlags.push_back(Picture{"flags/" + rows[r][2]});
    }
}

// ---- The screens of a round ----

void TournamentManager::ShowLoading() {
    for (Image* mark : relaxedMarks)
        SetShown(mark->GetObject(), Params::tournamentRelaxed);
    Hide(noInternet);
    SetTrying(false);
    ShowEntrance(loadingScreen);
    SetShown(connectingLine, true);
    checkInternetConnection([this](bool connected) {
        if (connected)
            Connected();
        else
            NotConnected();
    });
}

void TournamentManager::Connected() {
    Hide(noInternet);
    SetTrying(false);
    SetShown(connectingLine, true);
    Invoke(&TournamentManager::ShowPlayerCountScreen, 3.0);
}

void TournamentManager::NotConnected() {
    // The flow stops here until the player tries again or leaves; the panel
    // says why, and the loading screen's line beneath it goes.
    SetTrying(false);
    SetShown(connectingLine, false);
    if (!Visible(noInternet))
        ShowEntrance(noInternet);
}

void TournamentManager::SetTrying(bool trying) {
    _trying = trying;
    if (noInternetText)
        noInternetText->SetKey(trying ? "key_tournament_connecting" : "key_noconnection_text");
    if (Button* retry = retryButton ? retryButton->Get<Button>() : nullptr)
        retry->interactable = !trying;
}

void TournamentManager::checkInternetConnection(std::function<void(bool connected)> callback) {
    int check = ++_check;
    Handle<TournamentManager> self(this, Life());
    std::string url = ConnectivityUrl();
    if (url.empty()) {
        Log::Warning("Tournament: no address to check the connection with");
        callback(false);
        return;
    }
    Backend::Get().Get(url, [self, check, callback = std::move(callback)](const WebReply& reply) {
        // A screen rebuilt meanwhile, or a check asked again, takes no answer.
        if (!self || self->_check != check)
            return;
        if (!reply.ok)
            Log::Info("Tournament: no connection (" + reply.error + ")");
        callback(reply.ok);
    });
}

void TournamentManager::TryAgain() {
    if (!Visible(noInternet) || _trying)
        return;
    // The panel stays and shows the try, for long enough to be seen however
    // soon the answer comes.
    SetTrying(true);
    double shownUntil = GameClock::Time() + TryShownSeconds;
    checkInternetConnection([this, shownUntil](bool connected) {
        auto outcome = connected ? &TournamentManager::Connected : &TournamentManager::NotConnected;
        Invoke(outcome, std::max(0.0, shownUntil - GameClock::Time()));
    });
}

void TournamentManager::BackToMenu() {
    // Left in the middle: the tournament ends in the round it stood in.
    Statistics::TournamentLeft(StatisticsTable());
    if (auto* menu = Find<MenuScreens>())
        menu->BackFromTournament();
}

void TournamentManager::ShowPlayerCountScreen() {
    Hide(loadingScreen);
    ShowEntrance(playerCountScreen);
    if (tournamentQuestionManager)
        tournamentQuestionManager->CanvasBlock();
    playerCountText->text = std::to_string(Params::tournamentPlayerCount);
    const Round& round = Rounds::Of(Params::tournamentRound);
    SetCaption(text_1, round.caption_1);
    SetCaption(text_2, round.caption_2);
    if (round.countsDown)
        StartCountDown();
    AudioManager::PlayIfLive("whistle");
    MoveOn(playerCountScreen, 0, &TournamentManager::ShowVersusScreen, 4.0);
}

void TournamentManager::MoveOn(Object* screen, size_t button, void (TournamentManager::*next)(), double seconds) {
    Object* go = button < continueButtons.size() ? continueButtons[button] : nullptr;
    if (!Params::tournamentRelaxed || !go) {
        Hide(go);
        Invoke(next, seconds);
        return;
    }
    _waiting = next;
    _waitingScreen = screen;
    Show(go);
    Input::TakeKeys(screen, {.ok = go});
    // The screens before a match keep the match's canvas blocked until its
    // question opens; the press that moves on is taken meanwhile.
    if (tournamentQuestionManager)
        tournamentQuestionManager->CanvasUnBlock();
}

void TournamentManager::Continue() {
    if (!_waiting || !Visible(_waitingScreen))
        return;
    auto next = _waiting;
    Object* screen = _waitingScreen;
    _waiting = nullptr;
    _waitingScreen = nullptr;
    if (screen != resultScreen && tournamentQuestionManager)
        tournamentQuestionManager->CanvasBlock();
    (this->*next)();
}

void TournamentManager::StartCountDown() {
    countDown.Stop();
    countDown = StartSequence(CountDown());
}

void TournamentManager::StopCountDown() { countDown.Stop(); }

Sequence TournamentManager::CountDown() {
    int end = Params::tournamentPlayerCount / 2;
    int x = Params::tournamentPlayerCount;
    co_await Wait(1.0);
    for (;;) {
        if (end >= x) {
            // The field is halved only when the number has arrived.
            Params::tournamentPlayerCount /= 2;
            Log::Info("COUNT " + std::to_string(Params::tournamentPlayerCount));
            co_return;
        }
        x -= 1;
        playerCountText->text = std::to_string(x);
        co_await Wait(0.01);
    }
}

void TournamentManager::ShowVersusScreen() {
    Hide(playerCountScreen);
    ShowEntrance(versusScreen);
    int count = int(std::min(botNames.size(), botFlags.size()));
    // A new opponent every round; the same one may come again.
    index = count > 0 ? Random::Range(0, count) : 0;
    std::string name = index < count ? botNames[size_t(index)] : std::string();
    playerName_2->key.clear();
    playerName_2->text = name;
    Params::tournamentBotName = name;
    playerFlag_1->picture = PlayerFlag();
    playerFlag_2->picture = index < count ? botFlags[size_t(index)] : Picture{"flags/0"};
    Params::tournamentBotFlag = index;
    if (IsFinal(Rounds::Of(Params::tournamentRound))) {
        versusRoundText->SetKey("key_final");
    } else {
        versusRoundText->SetKey("key_tournament_round", " " + std::to_string(Params::tournamentRound));
    }
    MoveOn(versusScreen, 1, &TournamentManager::ShowGameScreen, 5.0);
}

void TournamentManager::ShowGameScreen() {
    Hide(versusScreen);
    Show(gameScreen);
    Show(pauseObj);
    if (gameScreenAnim)
        gameScreenAnim->SetTrigger("show");
    // A match starts with neither side answered, also after a tournament
    // left in the middle of a question.
    Params::playerAnswered = false;
    Params::tournamentBotAnswered = false;
    Statistics::TournamentMatch(StatisticsTable(), Params::tournamentRound);
    if (tournamentQuestionManager)
        tournamentQuestionManager->StartQuestion_1();
    if (auto* answers = Find<TournamentAnswerManager>())
        answers->CheckHintsTournament();
}

// ---- The match's end ----

void TournamentManager::ShowResultScreen() {
    SettleMatch();
    Hide(gameScreen);
    Hide(pauseObj);
    ShowEntrance(resultScreen);
    float p = Params::tournamentPlayerScore;
    float b = float(Params::tournamentBotScore);
    bool won = p > b, lost = p < b;
    SetShown(winText, won);
    SetShown(winFx, won);
    SetShown(loseText, lost);
    SetShown(loseFx, lost);
    SetShown(drawText, !won && !lost);
    SetShown(leaveText, lost);
    SetShown(placeText, lost);
    SetShown(countObj, lost);
    SetShown(backButton, lost);
    // After the final nothing more is prepared: a won one is the champion's.
    SetShown(waitObj, !lost && !IsFinal(Rounds::Of(Params::tournamentRound)));
    resultScoreText->text = std::to_string(int(p)) + " : " + std::to_string(Params::tournamentBotScore);
    resultPlayerFlag->picture = PlayerFlag();
    resultBotFlag->picture = playerFlag_2->picture;
    if (won)
        AudioManager::PlayIfLive("goal_2");
    if (lost) {
        AudioManager::PlayIfLive("lose");
        Params::isTournamentWin = false;
        countText->text = DrawPlace(Params::tournamentRound);
    } else {
        // A draw goes through like a win.
        Params::isTournamentWin = true;
        // Relaxed, "Continue" stands where the next round's wait would.
        if (Params::tournamentRelaxed)
            Hide(waitObj);
        MoveOn(resultScreen, 2, &TournamentManager::NextTournamentRoud, 5.0);
    }
}

void TournamentManager::NextTournamentRoud() {
    if (IsFinal(Rounds::Of(Params::tournamentRound))) {
        Hide(resultScreen);
        ShowEntrance(winTournamentScreen);
        Params::isTournamentEnd = true;
        AudioManager::PlayIfLive("firework");
        AudioManager::PlayIfLive("goal_3");
        // The final was stored when it was decided; only the coins' arrival
        // on the screen waits.
        SettleMatch();
        Invoke(&TournamentManager::AddTournamentReward, 2.0);
        return;
    }
    Hide(resultScreen);
    Params::tournamentBotScore = 0;
    Params::tournamentPlayerScore = 0;
    Params::tournamentRound += 1;
    SceneManager::Load("Main");
}

void TournamentManager::SettleMatch() {
    // Called when the match's last question ends, and again by the screens
    // that show its outcome: what it earns is stored the first time only.
    if (MatchSettled())
        return;
    _settledRound = Params::tournamentRound;
    const Round& round = Rounds::Of(Params::tournamentRound);
    bool lost = Params::tournamentPlayerScore < float(Params::tournamentBotScore);
    if (lost) {
        Statistics::TournamentEnded(StatisticsTable(), Params::tournamentRound, Statistics::End::Out);
        if (round.raisesTask)
            SetTaskProgress();
        return;
    }
    if (!IsFinal(round)) {
        Statistics::TournamentAdvanced(StatisticsTable(), Params::tournamentRound);
        return;
    }
    Statistics::TournamentEnded(StatisticsTable(), Params::tournamentRound, Statistics::End::Won);
    // The leaderboard's wins are the ranked ones: a relaxed final pays as a
    // ranked one, but its win is counted only in its own statistics.
    if (!Params::tournamentRelaxed) {
        int wins = Prefs::GetInt(PrefKeys::TournamentWins, 0) + 1;
        Prefs::SetInt(PrefKeys::TournamentWins, wins);
        if (auto* post = Find<PostToLeaderboard>())
            post->PostValueOnLeaderboardTournament(wins, false);
    }
    SetTaskProgress();
    Wallet::AddCoins(TournamentReward);
    // Stored now; the counter shows them when the champion screen pays out.
    MoneyBarManager::coinsOnTheWay = TournamentReward;
}

void TournamentManager::AddTournamentReward() {
    // The prize was stored with the win; here it arrives on the screen.
    AudioManager::PlayIfLive("coins");
    MoneyBarManager::coinsOnTheWay = 0;
    ShowEntrance(rewardFx);
}

void TournamentManager::SetTaskProgress() { Tasks::Step(TaskCounter::TournamentsDeep); }

}  // namespace tl
