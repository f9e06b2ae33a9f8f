#include "modes/classic/ModeClassicManager.h"

#include <array>

#include "core/GameManager.h"
#include "core/Params.h"
#include "core/PrefKeys.h"
#include "data/CsvClubsManager.h"
#include "data/CsvComboManager.h"
#include "data/CsvCountryManager.h"
#include "data/CsvFifaManager.h"
#include "data/CsvGoldenBallManager.h"
#include "data/CsvGoldenBallMembersManager.h"
#include "data/CsvManager.h"
#include "data/CsvStadiumManager.h"
#include "data/CsvUefaManager.h"
#include "data/CsvUefaMembersManager.h"
#include "menu/MenuManager.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "shell/AudioManager.h"

namespace tl {

TL_CONTROLLER(ModeClassicManager)

namespace {

// The row of a table by its id; a missing row is a data error, logged once.
template <class Table>
const typename Table::Row* RowOf(int id) {
    const auto* row = Table::Find_id(std::to_string(id));
    if (!row)
        Log::WarningOnce("Classic question: no row " + std::to_string(id) + " in table " + std::string(Table::TableName));
    return row;
}

template <class Table, class Field>
std::string CellOf(int id, Field field) {
    const auto* row = RowOf<Table>(id);
    return row ? row->*field : std::string();
}

std::string PlayerName(int id) { return CellOf<CsvManager>(id, &CsvManager::Row::name); }
std::string ClubName(int id) { return CellOf<CsvClubsManager>(id, &CsvClubsManager::Row::name); }
std::string ComboName(int id) { return CellOf<CsvComboManager>(id, &CsvComboManager::Row::name); }
std::string StadiumName(int id) { return CellOf<CsvStadiumManager>(id, &CsvStadiumManager::Row::name); }
std::string CountryName(int id) { return CellOf<CsvCountryManager>(id, &CsvCountryManager::Row::country); }
std::string UefaMemberName(int id) { return CellOf<CsvUefaMembersManager>(id, &CsvUefaMembersManager::Row::name); }
std::string GoldenMemberName(int id) {
    return CellOf<CsvGoldenBallMembersManager>(id, &CsvGoldenBallMembersManager::Row::name);
}

void SetShown(Object* o, bool shown) {
    if (o)
        o->SetActive(shown);
}

// Plays every one-shot animation under an object from its start again.
void Replay(Object* o) {
    if (!o)
        return;
    for (auto& c : o->Components())
        if (auto* a = dynamic_cast<Animation*>(c.get()))
            a->ResetToFirstPose();
    for (auto& child : o->Children())
        Replay(child.get());
}

// The expert's roll range by level; the expert names the right answer
// outright when the roll is 50 or less.
constexpr std::array<int, 7> JoeRange = {150, 120, 100, 80, 70, 60, 50};

// The two answers the fifty-fifty hides, by the right answer's slot (1 to 4)
// and the coin b: always two wrong ones.
constexpr int FiftyHides[4][2][2] = {
    {{2, 4}, {3, 4}},
    {{1, 3}, {3, 4}},
    {{1, 4}, {1, 2}},
    {{2, 3}, {2, 3}},
};

}  // namespace

void ModeClassicManager::OnCreate() {
    Bind(gameScreen, "gameScreen");
    Bind(answer_1, "answer_1");
    Bind(answer_2, "answer_2");
    Bind(answer_3, "answer_3");
    Bind(answer_4, "answer_4");
    Bind(questionImage, "questionImage");
    Bind(questionText, "questionText");
    Bind(questionText2, "questionText2");
    Bind(questionText2Obj, "questionText2Obj");
    Bind(buttonAnswer_1, "buttonAnswer_1");
    Bind(buttonAnswer_2, "buttonAnswer_2");
    Bind(buttonAnswer_3, "buttonAnswer_3");
    Bind(buttonAnswer_4, "buttonAnswer_4");
    Bind(answerImg_1, "answerImg_1");
    Bind(answerImg_2, "answerImg_2");
    Bind(answerImg_3, "answerImg_3");
    Bind(answerImg_4, "answerImg_4");
    Bind(answerObj_1, "answerObj_1");
    Bind(answerObj_2, "answerObj_2");
    Bind(answerObj_3, "answerObj_3");
    Bind(answerObj_4, "answerObj_4");
    Bind(plashka, "plashka");
    Bind(plashkaText, "plashkaText");
    Bind(plashkaSprite, "plashkaSprite");
    Bind(photoAnim, "photoAnim");
    Bind(fxCorrect, "fxCorrect");
    Bind(fxWrong, "fxWrong");
    Bind(hintObj, "hintObj");
    Bind(lampObj, "lampObj");
    Bind(coinsObj, "coinsObj");
    Bind(hintFx, "hintFx");
    Bind(joeObj, "joeObj");
    Bind(joePopup, "joePopup");
    Bind(joeText, "joeText");
    Bind(ballsText, "ballsText");

    Field("index1", index1);
    Field("index2", index2);
    Field("index3", index3);
    Field("index4", index4);
    Field("correctAnswer", correctAnswer);
    Field("max", max);
    Field("chooseAnswer", chooseAnswer);
    Field("answerCount", answerCount);
    Field("joeHint", joeHint);
    Field("joeChance", joeChance);

    TL_HANDLER(ChooseMode);
    TL_HANDLER(ChooseAnswer_1);
    TL_HANDLER(ChooseAnswer_2);
    TL_HANDLER(ChooseAnswer_3);
    TL_HANDLER(ChooseAnswer_4);
    TL_HANDLER(ShowPlashka);
    TL_HANDLER(CheckLives);
    TL_HANDLER(CheckAnswersCount);
    TL_HANDLER(ShowCorrectAnswer);
    TL_HANDLER(HidePlashka);
    TL_HANDLER(IdlePhoto);
    TL_HANDLER(ShowResultScreen);
    TL_HANDLER(RestoreAll);
    TL_HANDLER(CheckHints);
    TL_HANDLER(HintFifty);
    TL_HANDLER(UseJoe);
    TL_HANDLER(CheckJoeLevelPlayers);
    TL_HANDLER(CheckJoeLevelClubs);
    TL_HANDLER(CheckJoeLevelPuzzle);
    TL_HANDLER(CheckJoeLevelChampionat);
    // A question of a given kind, for tests and screenshots.
    Operation("Prepare", [this](std::string_view arg) {
        int kind = 0;
        for (char c : arg)
            if (c >= '0' && c <= '9')
                kind = kind * 10 + (c - '0');
        if (kind >= 1 && kind <= 11) {
            CheckHints();
            PrepareQuestion(kind);
        }
    });

    Input::TakeKeys(gameScreen, {.onKey = [this](Key key) { OnKey(key); }});
}

void ModeClassicManager::OnStart() {
    gameManager = Find<GameManager>();
    ChooseMode();
}

void ModeClassicManager::OnFrame() {
    if (ballsText)
        ballsText->text = std::to_string(Params::currentBalls);
}

void ModeClassicManager::OnKey(Key key) {
    Object* target = nullptr;
    switch (key) {
    case Key::Digit1: target = answerObj_1; break;
    case Key::Digit2: target = answerObj_2; break;
    case Key::Digit3: target = answerObj_3; break;
    case Key::Digit4: target = answerObj_4; break;
    case Key::H: target = hintObj; break;
    case Key::E: target = joeObj; break;
    default: return;
    }
    // As a finger would: only a shown, enabled button.
    if (target && Input::WhyNotTappable(target).empty())
        Input::Activate(target);
}

// ---- Question generation ----

void ModeClassicManager::ChooseMode() {
    CheckHints();
    int kind = 1;
    // A new player gets player portraits only.
    if (Params::currentBalls >= 6) {
        int r = Random::Range(0, 10);
        kind = r <= 2 ? 1 : Random::Range(2, 12);
    }
    PrepareQuestion(kind);
}

void ModeClassicManager::PrepareQuestion(int kind) {
    Params::currentMode = kind;
    Params::currentCorrectIndex = 0;
    switch (kind) {
    case 1:
    case 3: PreparePlayerQuestion(); break;
    case 2: PrepareClubsQuestion(); break;
    case 4: PrepareComboQuestion(); break;
    case 5: PrepareUniformQuestion(); break;
    case 6: PreparePlayerCountryQuestion(); break;
    case 7: PrepareClubCountryQuestion(); break;
    case 8: PrepareStadiumQuestion(); break;
    case 9: PrepareUefaQuestion(); break;
    case 10: PrepareFifaQuestion(); break;
    case 11: PrepareGoldenBallQuestion(); break;
    default: Log::Warning("Classic question: unknown kind " + std::to_string(kind)); break;
    }
}

void ModeClassicManager::GetRandomIndex() {
    int size = 0;
    switch (Params::currentMode) {
    case 1:
    case 3: size = Params::maxPlayers; break;
    case 2: size = Params::maxClubs; break;
    case 4: size = Params::maxCombo; break;
    case 5: size = Params::maxUniform; break;
    case 6:
    case 7:
    case 10: size = Params::maxCountry; break;
    case 8: size = Params::maxStadium; break;
    case 9: size = Params::maxUefaMembers; break;
    case 11: size = Params::maxGoldenMembers; break;
    default: break;
    }
    numbers.clear();
    for (int i = 0; i < size; ++i)
        numbers.push_back(i);
    max = size;
    std::array<int*, 4> out = {&index1, &index2, &index3, &index4};
    for (int* index : out) {
        if (numbers.empty()) {
            // A pool smaller than four: a data error; the slot keeps row 0.
            Log::WarningOnce("Classic question: fewer than four rows to draw from");
            *index = 0;
            continue;
        }
        int j = Random::Range(0, int(numbers.size()));
        *index = numbers[size_t(j)];
        numbers.erase(numbers.begin() + j);
    }
}

int ModeClassicManager::IndexOfSlot(int slot) const {
    switch (slot) {
    case 0: return index1;
    case 1: return index2;
    case 2: return index3;
    default: return index4;
    }
}

void ModeClassicManager::ShowQuestionPicture(const std::vector<Picture>* pictures, int id) {
    if (!questionImage)
        return;
    if (pictures && id >= 0 && size_t(id) < pictures->size())
        questionImage->picture = (*pictures)[size_t(id)];
    else
        Log::WarningOnce("Classic question: no picture " + std::to_string(id));
}

void ModeClassicManager::PlaceCorrectAnswer(const std::vector<Picture>* pictures) {
    correctAnswer = Random::Range(0, 4);
    ShowQuestionPicture(pictures, IndexOfSlot(correctAnswer));
}

void ModeClassicManager::GetRandomCorrectAnswer() {
    PlaceCorrectAnswer(gameManager ? &gameManager->players : nullptr);
    Params::currentCorrectIndex = IndexOfSlot(correctAnswer);
    Log::Info("Classic question: player " + std::to_string(Params::currentCorrectIndex));
}

void ModeClassicManager::GetRandomCorrectAnswerClubs() {
    PlaceCorrectAnswer(gameManager ? &gameManager->clubs : nullptr);
    Params::currentCorrectIndex = IndexOfSlot(correctAnswer);
}

void ModeClassicManager::GetRandomCorrectAnswerCombo() {
    PlaceCorrectAnswer(gameManager ? &gameManager->combos : nullptr);
    Params::currentCorrectIndex = IndexOfSlot(correctAnswer);
}

void ModeClassicManager::GetRandomCorrectAnswerUniform() {
    PlaceCorrectAnswer(gameManager ? &gameManager->uniform : nullptr);
}

void ModeClassicManager::GetRandomCorrectAnswerStadium() {
    PlaceCorrectAnswer(gameManager ? &gameManager->stadium : nullptr);
}

void ModeClassicManager::FillPictureAnswers(std::string (*answerOf)(int id)) {
    for (int slot = 0; slot < 4; ++slot) {
        if (Text* t = AnswerText(slot + 1)) {
            t->key.clear();
            t->text = answerOf(IndexOfSlot(slot));
        }
    }
}

void ModeClassicManager::SetQuestion(std::string_view key, bool showYear) {
    if (questionText)
        questionText->SetKey(std::string(key));
    SetShown(questionText2Obj, showYear);
}

void ModeClassicManager::PreparePlayerQuestion() {
    GetRandomIndex();
    GetRandomCorrectAnswer();
    FillPictureAnswers(PlayerName);
    SetQuestion("key_guess_player", false);
}

void ModeClassicManager::PrepareClubsQuestion() {
    GetRandomIndex();
    GetRandomCorrectAnswerClubs();
    FillPictureAnswers(ClubName);
    SetQuestion("key_guess_club", false);
}

void ModeClassicManager::PrepareComboQuestion() {
    GetRandomIndex();
    GetRandomCorrectAnswerCombo();
    FillPictureAnswers(ComboName);
    SetQuestion("key_guess_player", false);
}

void ModeClassicManager::PrepareUniformQuestion() {
    GetRandomIndex();
    GetRandomCorrectAnswerUniform();
    FillPictureAnswers(ClubName);
    SetQuestion("key_guess_uniform", false);
}

void ModeClassicManager::PrepareStadiumQuestion() {
    GetRandomIndex();
    GetRandomCorrectAnswerStadium();
    FillPictureAnswers(StadiumName);
    SetQuestion("key_stadium", false);
}

void ModeClassicManager::PreparePlayerCountryQuestion() { PrepareFactQuestion(FactKind::PlayerCountry); }
void ModeClassicManager::PrepareClubCountryQuestion() { PrepareFactQuestion(FactKind::ClubCountry); }
void ModeClassicManager::PrepareUefaQuestion() { PrepareFactQuestion(FactKind::Uefa); }
void ModeClassicManager::PrepareFifaQuestion() { PrepareFactQuestion(FactKind::Fifa); }
void ModeClassicManager::PrepareGoldenBallQuestion() { PrepareFactQuestion(FactKind::GoldenBall); }

void ModeClassicManager::PrepareFactQuestion(FactKind kind) {
    std::string right;
    std::array<std::string, 4> candidates;
    for (int attempt = 0;; ++attempt) {
        std::string year;
        switch (kind) {
        case FactKind::PlayerCountry: {
            SetQuestion("key_national", false);
            int p = Random::Range(0, Params::maxPlayers);
            right = CellOf<CsvManager>(p, &CsvManager::Row::country);
            ShowQuestionPicture(gameManager ? &gameManager->players : nullptr, p);
            Params::currentCorrectIndex = p;
            break;
        }
        case FactKind::ClubCountry: {
            SetQuestion("key_club_country", false);
            int p = Random::Range(0, Params::maxClubs);
            right = CellOf<CsvClubsManager>(p, &CsvClubsManager::Row::country);
            ShowQuestionPicture(gameManager ? &gameManager->clubs : nullptr, p);
            break;
        }
        case FactKind::Uefa: {
            int p = Random::Range(0, Params::maxUefa);
            year = CellOf<CsvUefaManager>(p, &CsvUefaManager::Row::year);
            right = CellOf<CsvUefaManager>(p, &CsvUefaManager::Row::club);
            ShowQuestionPicture(gameManager ? &gameManager->uefa : nullptr, 0);
            SetQuestion("key_uefa", true);
            break;
        }
        case FactKind::Fifa: {
            int p = Random::Range(0, Params::maxFifa);
            year = CellOf<CsvFifaManager>(p, &CsvFifaManager::Row::year);
            right = CellOf<CsvFifaManager>(p, &CsvFifaManager::Row::country);
            ShowQuestionPicture(gameManager ? &gameManager->fifa : nullptr, 0);
            SetQuestion("key_fifa", true);
            break;
        }
        case FactKind::GoldenBall: {
            int p = Random::Range(0, Params::maxGoldenBall);
            year = CellOf<CsvGoldenBallManager>(p, &CsvGoldenBallManager::Row::year);
            right = CellOf<CsvGoldenBallManager>(p, &CsvGoldenBallManager::Row::name);
            ShowQuestionPicture(gameManager ? &gameManager->golden_ball : nullptr, 0);
            SetQuestion("key_golden_ball", true);
            break;
        }
        }
        if (!year.empty() && questionText2) {
            questionText2->key.clear();
            questionText2->text = year;
        }

        GetRandomIndex();
        auto candidate = kind == FactKind::Uefa         ? UefaMemberName
                         : kind == FactKind::GoldenBall ? GoldenMemberName
                                                        : CountryName;
        bool clash = false;
        for (int slot = 0; slot < 4; ++slot) {
            candidates[size_t(slot)] = candidate(IndexOfSlot(slot));
            clash = clash || candidates[size_t(slot)] == right;
        }
        if (!clash)
            break;
        // Tables where every subject's answer is among every draw would
        // otherwise hold the game here for ever.
        if (attempt + 1 >= MaxRedraws) {
            Log::Error("Classic question: every draw of kind " + std::to_string(Params::currentMode) +
                       " holds its right answer; check the tables");
            break;
        }
    }

    // Three placements only: slot 3 (0-based 2) for the club's country, slot 4
    // (0-based 3) for the others.
    int r = Random::Range(0, 3);
    correctAnswer = r == 2 ? (kind == FactKind::ClubCountry ? 2 : 3) : r;
    candidates[size_t(correctAnswer)] = right;
    for (int slot = 0; slot < 4; ++slot) {
        if (Text* t = AnswerText(slot + 1)) {
            t->key.clear();
            t->text = candidates[size_t(slot)];
        }
    }
}

// ---- Answering ----

Text* ModeClassicManager::AnswerText(int slot) const {
    switch (slot) {
    case 1: return answer_1;
    case 2: return answer_2;
    case 3: return answer_3;
    case 4: return answer_4;
    default: return nullptr;
    }
}

Button* ModeClassicManager::AnswerButton(int slot) const {
    switch (slot) {
    case 1: return buttonAnswer_1;
    case 2: return buttonAnswer_2;
    case 3: return buttonAnswer_3;
    case 4: return buttonAnswer_4;
    default: return nullptr;
    }
}

Image* ModeClassicManager::AnswerImage(int slot) const {
    switch (slot) {
    case 1: return answerImg_1;
    case 2: return answerImg_2;
    case 3: return answerImg_3;
    case 4: return answerImg_4;
    default: return nullptr;
    }
}

Object* ModeClassicManager::AnswerObject(int slot) const {
    switch (slot) {
    case 1: return answerObj_1;
    case 2: return answerObj_2;
    case 3: return answerObj_3;
    case 4: return answerObj_4;
    default: return nullptr;
    }
}

void ModeClassicManager::ShowAnswerLook(int slot, const Picture& sprite, float alpha, bool judged) {
    if (Image* img = AnswerImage(slot)) {
        img->picture = sprite;
        img->color = Color::White(alpha);
    }
    // Navy on the light neutral face, white on the green and red ones.
    if (Text* t = AnswerText(slot))
        t->color = judged ? Color::White() : Color{0.055f, 0.118f, 0.271f, 1};
    if (Text* t = AnswerText(slot))
        t->shadow = judged;
}

void ModeClassicManager::ChooseAnswer(int slot) {
    chooseAnswer = slot - 1;
    SetShown(joePopup, false);
    GameManager* gm = gameManager ? gameManager : Find<GameManager>();
    if (chooseAnswer == correctAnswer) {
        Params::guess = true;
        AudioManager::PlayIfLive("correct");
        ShowPlashka();
        ShowAnswerLook(slot, correctSprite, 1, true);
        if (gm)
            gm->VibroLight();
    } else {
        Params::guess = false;
        if (Button* b = AnswerButton(slot))
            b->interactable = false;
        AudioManager::PlayIfLive("wrong");
        ShowPlashka();
        ShowAnswerLook(slot, wrongSprite, 1, true);
        if (gm)
            gm->VibroMedium();
    }
}

void ModeClassicManager::SpawnVerdictEffect(Object* effectTemplate) {
    Scene* scene = GetObject() ? GetObject()->GetScene() : nullptr;
    Object* photo = scene ? scene->FindWithTag("Photo") : nullptr;
    SpawnEffect(effectTemplate, photo, 3.0);
}

void ModeClassicManager::ShowPlashka() {
    GameManager* gm = gameManager ? gameManager : Find<GameManager>();
    if (Params::guess) {
        // No further input until the result screen unblocks it.
        if (gm)
            gm->CanvasBlock();
        SetShown(plashka, true);
        if (plashkaSprite) {
            plashkaSprite->picture = correctPlashka;
            plashkaSprite->color = correctColor;
        }
        if (plashkaText)
            plashkaText->SetKey("key_correct");
        if (photoAnim)
            photoAnim->SetTrigger("correct");
        Invoke(&ModeClassicManager::IdlePhoto, 0.5);
        answerCount = 0;
        SpawnVerdictEffect(fxCorrect);
        Invoke(&ModeClassicManager::ShowResultScreen, 3.0);
    } else {
        CheckLives();
        SetShown(plashka, true);
        if (plashkaSprite) {
            plashkaSprite->picture = wrongPlashka;
            plashkaSprite->color = wrongColor;
        }
        if (plashkaText)
            plashkaText->SetKey("key_wrong");
        if (photoAnim)
            photoAnim->SetTrigger("wrong");
        Invoke(&ModeClassicManager::IdlePhoto, 0.5);
        SpawnVerdictEffect(fxWrong);
        Invoke(&ModeClassicManager::HidePlashka, 2.0);
        CheckAnswersCount();
    }
    if (plashka)
        if (auto* pop = plashka->Get<Animator>())
            pop->SetTrigger("show");
}

void ModeClassicManager::CheckLives() {
    Params::lives -= 1;
    if (Params::lives <= 0)
        Params::lives = 0;
    Prefs::SetInt(PrefKeys::Lives, Params::lives);
    if (Params::lives > 0)
        return;
    // The last life: the restore countdown takes over after the result screen.
    Params::isTimer = true;
    if (GameManager* gm = gameManager ? gameManager : Find<GameManager>())
        gm->CanvasBlock();
    answerCount = 0;
    Params::guess = false;
    Invoke(&ModeClassicManager::ShowResultScreen, 2.0);
}

void ModeClassicManager::CheckAnswersCount() {
    int before = answerCount;
    answerCount += 1;
    if (before != 2)
        return;
    // The third wrong answer: reveal the right one, then the result screen.
    if (GameManager* gm = gameManager ? gameManager : Find<GameManager>())
        gm->CanvasBlock();
    Invoke(&ModeClassicManager::ShowCorrectAnswer, 0.2);
    answerCount = 0;
    Params::guess = false;
    Invoke(&ModeClassicManager::ShowResultScreen, 3.0);
}

void ModeClassicManager::ShowCorrectAnswer() { ShowAnswerLook(correctAnswer + 1, correctSprite, 0.9f, true); }

void ModeClassicManager::HidePlashka() { SetShown(plashka, false); }

void ModeClassicManager::IdlePhoto() {
    if (photoAnim)
        photoAnim->SetTrigger("idle");
}

void ModeClassicManager::ShowResultScreen() {
    RestoreAll();
    if (auto* menu = Find<MenuManager>())
        menu->ShowResultScreen();
}

void ModeClassicManager::RestoreAll() {
    for (int slot = 1; slot <= 4; ++slot) {
        ShowAnswerLook(slot, defaultSprite, 0.5f, false);
        if (Button* b = AnswerButton(slot))
            b->interactable = true;
        SetShown(AnswerObject(slot), true);
    }
    SetShown(plashka, false);
    SetShown(hintObj, true);
    SetShown(joeObj, true);
    SetShown(hintFx, false);
}

// ---- Hints ----

void ModeClassicManager::CheckHints() {
    bool owned = Params::hints != 0;
    SetShown(lampObj, owned);
    SetShown(coinsObj, !owned);
}

void ModeClassicManager::HintFifty() {
    // With no hint owned, one is bought on the spot and spent at once.
    while (Params::hints <= 0) {
        if (Params::money < Params::hintFiftyCost)
            return;
        Params::money -= Params::hintFiftyCost;
        Prefs::SetInt(PrefKeys::Money, Params::money);
        Params::hints += 1;
    }
    Params::hints -= 1;
    SetShown(hintFx, true);
    Replay(hintFx);
    Prefs::SetInt(PrefKeys::Hints, Params::hints);
    // Neither hint again for this question.
    SetShown(hintObj, false);
    SetShown(joeObj, false);
    AudioManager::PlayIfLive("hint");
    CheckHints();

    int b = Random::Range(0, 2);
    int right = correctAnswer >= 0 && correctAnswer < 4 ? correctAnswer : 0;
    for (int slot : FiftyHides[right][b])
        SetShown(AnswerObject(slot), false);
}

void ModeClassicManager::UseJoe() {
    if (Params::money < Params::joeHintCost)
        return;
    SetShown(joePopup, true);
    if (joePopup)
        if (auto* pop = joePopup->Get<Animator>())
            pop->SetTrigger("show");
    Params::money -= Params::joeHintCost;
    Prefs::SetInt(PrefKeys::Money, Params::money);
    switch (Params::currentMode) {
    case 1:
    case 6: CheckJoeLevelPlayers(); break;
    case 2:
    case 3:
    case 5:
    case 7: CheckJoeLevelClubs(); break;
    case 4: CheckJoeLevelPuzzle(); break;
    case 8:
    case 9:
    case 10:
    case 11: CheckJoeLevelChampionat(); break;
    default: break;
    }
    if (joeText) {
        joeText->key.clear();
        joeText->text = Localization::Get("key_joe_hint") + " " + joeHint;
    }
}

void ModeClassicManager::CheckJoeLevelPlayers() { CheckJoeLevel(PrefKeys::ExpertPlayers); }
void ModeClassicManager::CheckJoeLevelClubs() { CheckJoeLevel(PrefKeys::ExpertClubs); }
void ModeClassicManager::CheckJoeLevelPuzzle() { CheckJoeLevel(PrefKeys::ExpertPuzzle); }
void ModeClassicManager::CheckJoeLevelChampionat() { CheckJoeLevel(PrefKeys::ExpertStadium); }

void ModeClassicManager::CheckJoeLevel(std::string_view prefKey) {
    int level = Prefs::GetInt(prefKey, 0);
    // An unknown level rolls nothing new: the previous roll decides.
    if (level >= 0 && level < int(JoeRange.size()))
        joeChance = Random::Range(0, JoeRange[size_t(level)]);
    int slot = correctAnswer;
    if (joeChance > 50)
        slot = Random::Range(0, 4);
    Text* t = AnswerText(slot + 1);
    joeHint = t ? t->text : std::string();
}

}  // namespace tl
