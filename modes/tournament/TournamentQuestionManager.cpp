#include "modes/tournament/TournamentQuestionManager.h"

#include <string>

#include "core/GameManager.h"
#include "core/Params.h"
#include "modes/questions/QuestionKinds.h"
#include "modes/tournament/Timer.h"
#include "modes/tournament/TournamentAnswerManager.h"
#include "modes/tournament/TournamentBotManager.h"
#include "modes/tournament/TournamentManager.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"

namespace tl {

TL_CONTROLLER(TournamentQuestionManager)

void TournamentQuestionManager::OnCreate() {
    TL_BIND(gameScreenAnim);
    TL_BIND(botName);
    TL_BIND(playerFlag);
    TL_BIND(botFlag);
    TL_BIND(questionText);
    TL_BIND(questionText2);
    TL_BIND(questionText2Obj);
    TL_BIND(roundText);
    TL_BIND(answer_1);
    TL_BIND(answer_2);
    TL_BIND(answer_3);
    TL_BIND(answer_4);
    TL_BIND(questionImage);
    TL_BIND(canvasUI);
    TL_BIND(joeObj);
    TL_BIND(hintObj);
    _hintCheck.joeObj = joeObj;
    _hintCheck.hintObj = hintObj;
    _hintCheck.BindFaces([this](auto& ref, const std::string& name) { Bind(ref, name); });
    TL_FIELD(index1);
    TL_FIELD(index2);
    TL_FIELD(index3);
    TL_FIELD(index4);
    TL_FIELD(max);
    TL_HANDLER(StartQuestion_1);
    TL_HANDLER(StartQuestion_2);
    TL_HANDLER(StartQuestion_3);
    TL_HANDLER(StartQuestion_4);
    TL_HANDLER(StartQuestion_5);
    TL_HANDLER(StartQuestion_6);
    TL_HANDLER(StartTimer);
    TL_HANDLER(CheckMoneyForHints);
    TL_HANDLER(CanvasBlock);
    TL_HANDLER(CanvasUnBlock);
    // A question of a given kind on the screen, for tests and screenshots.
    Operation("Prepare", [this](std::string_view arg) { Prepare(std::atoi(std::string(arg).c_str())); });
}

void TournamentQuestionManager::OnStart() {
    timer = Find<Timer>();
    tournamentBotManager = Find<TournamentBotManager>();
    tournamentManager = Find<TournamentManager>();
    gameManager = Find<GameManager>();
}

void TournamentQuestionManager::StartQuestion(int number) {
    if (number < 1 || number > int(Kinds.size())) {
        Log::Warning("Tournament: no question " + std::to_string(number));
        return;
    }
    gameScreenAnim->SetTrigger("show");
    Params::tournamentQuestion = number;
    CheckMoneyForHints();
    if (number == 1) {
        botName->key.clear();
        botName->text = Params::tournamentBotName;
        playerFlag->picture = TournamentManager::PlayerFlag();
        const auto* flags = tournamentManager ? &tournamentManager->botFlags : nullptr;
        if (flags && Params::tournamentBotFlag >= 0 && size_t(Params::tournamentBotFlag) < flags->size())
            botFlag->picture = (*flags)[size_t(Params::tournamentBotFlag)];
    }
    int kind = Kinds[size_t(number - 1)];
    if (const QuestionKind* k = FindKind(kind))
        questionText->SetKey(std::string(k->questionKey));
    roundText->SetKey("key_question", " " + std::to_string(number));
    Prepare(kind);
    // The answers stay blocked (by the verdict, or by the count screen) until
    // then, and look it; the clock shows this question's whole time, not
    // what the last one left.
    if (auto* answers = Find<TournamentAnswerManager>()) {
        answers->OpenAnswers(false);
        answers->answers.ReadAloud(question.year.empty() ? questionText->text
                                                         : questionText->text + " " + question.year);
    }
    if (timer)
        timer->ShowFullTime();
    _startTimer.Cancel();
    _startTimer = Invoke(&TournamentQuestionManager::StartTimer, WaitBeforeCountdown);
}

void TournamentQuestionManager::Prepare(int kind) {
    // Asked for by name (a test, a screenshot): still never a kit.
    if (kind == KitKind) {
        Log::Warning("Tournament: no kit questions");
        return;
    }
    Params::currentMode = kind;
    std::optional<Question> q = DrawQuestion(kind, _draw, gameManager);
    if (!q)
        return;
    index1 = _draw.index[0];
    index2 = _draw.index[1];
    index3 = _draw.index[2];
    index4 = _draw.index[3];
    max = _draw.max;
    std::array<Text*, 4> texts = AnswerTexts();
    for (size_t s = 0; s < texts.size(); ++s) {
        texts[s]->key.clear();
        texts[s]->text = q->answers[s];
    }
    questionImage->picture = q->picture;
    if (!q->questionKey.empty())
        questionText->SetKey(q->questionKey);
    _hintCheck.ShowExpertOf(kind);
    Params::correctTournamentAnswer = q->correctSlot;
    // Only the award questions use the year line; the screen is built anew
    // for every round, so it is never hidden again.
    if (!q->year.empty()) {
        Show(questionText2Obj);
        questionText2->key.clear();
        questionText2->text = q->year;
    }
    question = std::move(*q);
}

void TournamentQuestionManager::StartTimer() {
    if (timer) {
        timer->ResetTimer();
        timer->StartTimer();
    }
    if (tournamentBotManager)
        tournamentBotManager->BotChooseAnswer();
    if (auto* answers = Find<TournamentAnswerManager>())
        answers->OpenAnswers(true);
    CanvasUnBlock();
}

void TournamentQuestionManager::CheckMoneyForHints() { _hintCheck.CheckMoneyForHints(); }

void TournamentQuestionManager::CanvasBlock() { canvasUI->blocksInput = true; }
void TournamentQuestionManager::CanvasUnBlock() { canvasUI->blocksInput = false; }

}  // namespace tl
