// The game read aloud: what the recording speech service hears as screens
// open, questions show and answers are judged, how each frame's text cuts
// the last one, and the silence in the background. First the engine's rules
// on small trees, then a classic question on the real game screen.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/Params.h"
#include "core/PrefKeys.h"
#include "data/CsvParser.h"
#include "data/QuestionTables.h"
#include "economy/Lives.h"
#include "economy/Wallet.h"
#include "modes/classic/ModeClassicManager.h"
#include "modes/questions/AnswerBoard.h"
#include "modes/questions/PausePanel.h"
#include "platform/App.h"
#include "platform/Input.h"
#include "platform/Layout.h"
#include "platform/Localization.h"
#include "platform/Narration.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Scheduler.h"
#include "platform/Slider.h"
#include "platform/Speech.h"
#include "platform/Ui.h"
#include "tests/game/SceneFixture.h"
#include "tests/game/SourceFiles.h"

namespace tl {
namespace {

using testing_files::ReadSource;
using Heard = std::vector<std::pair<std::string, SpeechQueue>>;

constexpr SpeechQueue Cut = SpeechQueue::Interrupt;
constexpr SpeechQueue Follows = SpeechQueue::After;

void Frame() { App::StepFrame(1.0 / 60); }

void LoadTexts() {
    Localization::Load(CsvParser::Parse(ReadSource("resources/localization/Localization.csv")));
    Localization::SetLanguage("English");
}

// A fresh recording service with narration on.
class NarrationBase : public testing::Test {
protected:
    void SetUp() override {
        Scheduler::Clear();
        Input::Reset();
        Narration::Reset();
        auto service = std::make_unique<RecordingSpeech>();
        speech = service.get();
        Speech::Set(std::move(service));
        LoadTexts();
    }
    void TearDown() override {
        Narration::Reset();
        Speech::Set(nullptr);
        Input::Reset();
        Scheduler::Clear();
        Localization::SetLanguage("English");
    }
    Heard HeardSoFar() const {
        Heard heard;
        for (const auto& u : speech->said)
            heard.emplace_back(u.text, u.queue);
        return heard;
    }
    RecordingSpeech* speech = nullptr;
};

// ---- The engine's rules ----

class NarrationRules : public NarrationBase {
protected:
    void SetUp() override {
        NarrationBase::SetUp();
        scene = std::make_unique<Scene>("Narration");
        menu = scene->Root()->AddChild("Menu");
        Label(menu->AddChild("Title"), "Main menu");
        Input::TakeKeys(menu, {});
        panel = scene->Root()->AddChild("Panel");
        Object* header = panel->AddChild("Header");
        Label(header->AddChild("Title"), "Settings");
        row = panel->AddChild("Sound");
        Label(row->AddChild("Label"), "Sound");
        toggle = row->AddChild("Switch");
        toggle->AddComponent<Toggle>()->isOn = true;
        button = panel->AddChild("Close");
        button->AddComponent<Button>();
        Label(button->AddChild("Label"), "Close");
        icon = panel->AddChild("Back");
        icon->AddComponent<Button>();
        icon->AddChild("Icon")->AddComponent<Image>()->picture = {"ui/icon_back"};
        panel->Hide();
        Input::TakeKeys(panel, {});
        anchor = scene->Root()->AddChild("Answers");
        anchor->Hide();
    }
    void TearDown() override {
        scene.reset();
        NarrationBase::TearDown();
    }
    static void Label(Object* o, std::string text) { o->AddComponent<Text>()->text = std::move(text); }

public:  // for the cases' steps
    std::unique_ptr<Scene> scene;
    Object *menu = nullptr, *panel = nullptr, *row = nullptr, *toggle = nullptr, *button = nullptr, *anchor = nullptr,
           *icon = nullptr;
};

TEST_F(NarrationRules, WhatEachStepIsHeardAs) {
    struct Case {
        const char* name;
        std::function<void(NarrationRules&)> act;
        Heard heard;
    };
    const std::vector<Case> cases = {
        {"the screen that shows as narration starts is not announced", [](NarrationRules&) { Frame(); }, {}},
        {"a frame's parts are one text",
         [](NarrationRules&) {
             Narration::Say("Correct!");
             Narration::Say("FC Porto");
             Narration::Say("Next");
             Frame();
         },
         {{"Correct! FC Porto. Next", Cut}}},
        {"a panel that takes the keys is announced by its title, before what it shows",
         [](NarrationRules& t) {
             t.panel->Show();
             Narration::Say("Sound: on");
             Frame();
         },
         {{"Settings. Sound: on", Cut}}},
        {"closing it brings the screen beneath back on top",
         [](NarrationRules& t) {
             t.panel->Show();
             Frame();
             t.panel->Hide();
             Frame();
             Frame();
         },
         {{"Settings", Cut}, {"Main menu", Cut}}},
        {"keys held back by a blocked canvas and given back are the same screen",
         [](NarrationRules& t) {
             auto* canvas = t.menu->AddComponent<Canvas>();
             canvas->blocksInput = true;
             Frame();
             canvas->blocksInput = false;
             Frame();
         },
         {}},
        {"a text for an object waits until it shows, and a later one replaces it",
         [](NarrationRules& t) {
             Narration::SayWhenShown(t.anchor, "Question one");
             Frame();
             Narration::SayWhenShown(t.anchor, "Question two");
             Frame();
             t.anchor->Show();
             Frame();
             Frame();
         },
         {{"Question two", Cut}}},
        {"a text for an object that is gone is dropped",
         [](NarrationRules& t) {
             Narration::SayWhenShown(t.anchor, "Question");
             t.anchor->Destroy();
             Frame();
         },
         {}},
        {"what follows waits for the text before it",
         [](NarrationRules&) {
             Narration::Say("Wrong!");
             Frame();
             Narration::SayAfter("The right answer: Ajax");
             Frame();
         },
         {{"Wrong!", Cut}, {"The right answer: Ajax", Follows}}},
        {"the focus reads a button's label, and a switch's row with its state",
         [](NarrationRules& t) {
             Narration::Focused(t.button);
             Frame();
             Narration::Focused(t.toggle);
             Frame();
             t.toggle->Get<Toggle>()->isOn = false;
             Narration::Focused(t.toggle);
             Frame();
         },
         {{"Close", Cut}, {"Sound. On", Cut}, {"Sound. Off", Cut}}},
        {"a button drawn as an icon alone is read by what the icon stands for, not by the panel's title",
         [](NarrationRules& t) {
             Narration::Focused(t.icon);
             Frame();
         },
         {{"Back", Cut}}},
        {"a button is read by each of its shown lines, not by its first alone",
         [](NarrationRules& t) {
             Object* way = t.panel->AddChild("Relaxed");
             way->AddComponent<Button>();
             Label(way->AddChild("Name"), "Relaxed");
             Label(way->AddChild("Text"), "30 seconds a question");
             Object* mark = way->AddChild("Mark");
             Label(mark, "Not shown");
             mark->Hide();
             Narration::Focused(way);
             Frame();
         },
         {{"Relaxed. 30 seconds a question", Cut}}},
        {"a text field is read by what it asks for, then by what was typed",
         [](NarrationRules& t) {
             Object* field = t.panel->AddChild("Field");
             auto* input = field->AddComponent<TextInput>();
             input->placeholderKey = "key_puzzle_type";
             input->SetText("mull");
             Label(field, "mull|");  // as it shows while edited
             Narration::Focused(field);
             Frame();
             input->SetText("");
             Narration::Focused(field);
             Frame();
         },
         {{"mull", Cut}, {"Type a player's name", Cut}}},
        {"turned off, nothing is said",
         [](NarrationRules& t) {
             Narration::SetEnabled(false);
             t.panel->Show();
             Narration::Say("Correct!");
             Narration::SayAfter("The right answer: Ajax");
             Narration::SayWhenShown(t.menu, "Question");
             Frame();
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Narration::SetEnabled(true);
        c.act(*this);
        EXPECT_EQ(HeardSoFar(), c.heard);
    }
}

TEST_F(NarrationRules, SpeaksInTheGamesLanguage) {
    Narration::SetEnabled(true);
    for (auto [language, code] : {std::pair{"German", "de"}, {"Russian", "ru"}, {"Portuguese", "pt"}}) {
        Localization::SetLanguage(language);
        Narration::Say("1");
        Frame();
        EXPECT_EQ(speech->said.back().language, code);
    }
}

TEST_F(NarrationRules, TheBackgroundAndTheQuitSilenceIt) {
    Narration::SetEnabled(true);
    Narration::Say("Which club plays at Anfield?");
    Frame();
    EXPECT_EQ(speech->speaking, "Which club plays at Anfield?");
    App::NotifyPause(true);
    EXPECT_EQ(speech->speaking, "");
    EXPECT_EQ(speech->stops, 1);
    App::NotifyPause(false);
    // Nothing gathered before the pause is said after it.
    Narration::Say("1: Liverpool");
    App::NotifyPause(true);
    App::NotifyPause(false);
    Frame();
    EXPECT_EQ(speech->said.size(), 1u);
}

TEST_F(NarrationRules, TurningItOnStartsTheServiceAndSaysWhenItIsMissing) {
    EXPECT_EQ(Narration::State(), SpeechState::Off);
    EXPECT_EQ(speech->starts, 0) << "the service waits until the player turns narration on";
    Narration::SetEnabled(true);
    EXPECT_EQ(speech->starts, 1);
    EXPECT_EQ(Narration::State(), SpeechState::Ready);
    Narration::SetEnabled(false);
    EXPECT_EQ(Narration::State(), SpeechState::Off);

    Speech::Set(std::make_unique<RecordingSpeech>(SpeechState::NoService));
    Narration::SetEnabled(true);
    EXPECT_EQ(Narration::State(), SpeechState::NoService);
}

// ---- The keyboard focus ----

// A screen with a button, a switch in its row and a slider, as the focus
// steps through them in reading order.
constexpr const char* FocusScene =
    "object Canvas\n  rect stretch\n  canvas\n"
    "  object Screen\n    rect stretch\n"
    "    object Play\n      rect anchor=topleft pos=300,200 size=300,150\n      image none\n      button\n"
    "      object Label\n        rect stretch\n        text Play\n"
    "    object Sound\n      rect anchor=topleft pos=300,600 size=800,150\n"
    "      object Label\n        rect anchor=left size=300,100\n        text Sound\n"
    "      object Switch\n        rect anchor=right size=200,100\n        image none\n        toggle on\n"
    "    object Music\n      rect anchor=topleft pos=300,1000 size=800,150\n"
    "      object Label\n        rect anchor=left size=300,100\n        text Music\n"
    "      object Slider\n        rect anchor=right size=400,80\n        image none\n        slider value=0.7\n";

class NarratedFocus : public testing_scene::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        LoadTexts();
        auto service = std::make_unique<RecordingSpeech>();
        speech = service.get();
        Speech::Set(std::move(service));
        layout = FocusScene;
        Load("Main");
        Scene* scene = SceneManager::Active();
        // A button that does nothing takes no focus.
        scene->FindPath("Canvas/Screen/Play")->Get<Button>()->onClick = [] {};
        Input::TakeKeys(scene->FindPath("Canvas/Screen"), {});
        Frame();
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& u : speech->said)
            texts.push_back(u.text);
        return texts;
    }
    RecordingSpeech* speech = nullptr;
};

TEST_F(NarratedFocus, EachStepOfTheFocusReadsWhereItWent) {
    Input::KeyDown(Key::Tab);
    Frame();
    EXPECT_TRUE(speech->said.empty()) << "narration is off";
    Narration::SetEnabled(true);
    // The first key shows where the focus is; the next ones move it.
    for (int i = 0; i < 4; ++i) {
        Input::KeyDown(Key::Tab);
        Frame();
    }
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Sound. On", "Music. 70%", "Play", "Sound. On"}));
}

// A slider's new value is read as it moves: a key's or a controller's step
// at once, a drag where it is let go; one text a frame, the latest value.
TEST_F(NarratedFocus, ASlidersNewValueIsReadAsItMoves) {
    struct Case {
        const char* name;
        std::function<void(Object* slider)> act;
        std::vector<std::string> heard;
    };
    const auto at = [](Object* slider, float value) {
        const Rect& r = slider->worldRect;
        return slider->worldTransform.Apply({r.x + r.w * value, r.y + r.h / 2});
    };
    const std::vector<Case> cases = {
        {"a step right",
         [](Object*) {
             Input::KeyDown(Key::Right);
             Frame();
         },
         {"80%"}},
        {"two steps in one frame: the latest value alone",
         [](Object*) {
             Input::KeyDown(Key::Right);
             Input::KeyDown(Key::Right);
             Frame();
         },
         {"90%"}},
        {"a step left, then another in the next frame",
         [](Object*) {
             Input::KeyDown(Key::Left);
             Frame();
             Input::KeyDown(Key::Left);
             Frame();
         },
         {"60%", "50%"}},
        {"a controller's step",
         [](Object*) {
             Input::PadDown(Pad::Right);
             Frame();
         },
         {"80%"}},
        {"at the end a step says where it stays",
         [](Object* slider) {
             slider->Get<Slider>()->SetValue(1, false);
             Input::KeyDown(Key::Right);
             Frame();
         },
         {"100%"}},
        {"a drag is read where it is let go, not on the way",
         [&](Object* slider) {
             Input::PointerDown(at(slider, 0.2f));
             Frame();
             Input::PointerMove(at(slider, 0.35f));
             Frame();
             Input::PointerMove(at(slider, 0.5f));
             Frame();
             Input::PointerUp(at(slider, 0.5f));
             Frame();
         },
         {"50%"}},
        {"a value set by the game is not read",
         [](Object* slider) {
             slider->Get<Slider>()->SetValue(0.3f);
             Frame();
         },
         {}},
        {"off, a step says nothing",
         [](Object*) {
             Narration::SetEnabled(false);
             Input::KeyDown(Key::Right);
             Frame();
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Narration::SetEnabled(true);
        // Shown on Play, then Sound, then the slider.
        for (int i = 0; i < 3; ++i) {
            Input::KeyDown(Key::Tab);
            Frame();
        }
        Object* slider = Input::Focused();
        ASSERT_NE(slider, nullptr);
        ASSERT_NE(slider->Get<Slider>(), nullptr) << slider->Path();
        ASSERT_EQ(Texts().back(), "Music. 70%");
        speech->said.clear();
        c.act(slider);
        EXPECT_EQ(Texts(), c.heard);
    }
}

// ---- What is paid to the player ----

// The doors of coins, hints and lives read what they pay, in the game's
// language, as one frame's text; a change that pays nothing says nothing.
class NarratedPayments : public NarrationBase {
protected:
    void SetUp() override {
        NarrationBase::SetUp();
        Params::ResetToInitial();
        Prefs::DeleteAll();
        Narration::SetEnabled(true);
    }
    void TearDown() override {
        Params::ResetToInitial();
        Prefs::DeleteAll();
        NarrationBase::TearDown();
    }
};

TEST_F(NarratedPayments, EachPaymentIsReadAsPaid) {
    struct Case {
        const char* name;
        const char* language;
        std::function<void()> pay;
        std::vector<std::string> heard;  // each frame's text
    };
    const auto livesOut = [] {
        Params::lives = 0;
        Params::isTimer = true;
    };
    const std::vector<Case> cases = {
        {"coins", "English", [] { Wallet::AddCoins(30); }, {"+30 coins"}},
        {"one coin", "English", [] { Wallet::AddCoins(1); }, {"+1 coin"}},
        {"hints", "English", [] { HintStock::Add(2); }, {"+2 hints"}},
        {"one life", "English", [] { Lives::Grant(1); }, {"+1 life"}},
        {"a chest's three in one frame",
         "English",
         [] {
             Wallet::AddCoins(100);
             Lives::Grant(5);
             HintStock::Add(3);
         },
         {"+100 coins. +5 lives. +3 hints"}},
        {"a refill at the countdown",
         "English",
         [&] {
             livesOut();
             Lives::Refill();
         },
         {"Lives refilled"}},
        {"German", "German", [] { Lives::Grant(20); }, {"+20 Leben"}},
        {"French takes one coin as singular", "French", [] { Wallet::AddCoins(1); }, {"+1 pièce"}},
        {"Russian: 1, 21",
         "Russian",
         [] {
             Wallet::AddCoins(21);
             Frame();
             HintStock::Add(1);
         },
         {"+21 монета", "+1 подсказка"}},
        {"Russian: 2, 3, 24",
         "Russian",
         [] {
             HintStock::Add(3);
             Frame();
             Lives::Grant(24);
         },
         {"+3 подсказки", "+24 жизни"}},
        {"Russian: 5, 11, 12, 111",
         "Russian",
         [] {
             Wallet::AddCoins(5);
             Frame();
             Wallet::AddCoins(11);
             Frame();
             Lives::Grant(12);
             Frame();
             HintStock::Add(111);
         },
         {"+5 монет", "+11 монет", "+12 жизней", "+111 подсказок"}},
        {"Russian refill",
         "Russian",
         [&] {
             livesOut();
             Lives::Refill();
         },
         {"Жизни восстановлены"}},
        // Not payments.
        {"coins spent",
         "English",
         [] {
             Params::money = 50;
             EXPECT_TRUE(Wallet::Spend(40));
         },
         {}},
        {"a hint used",
         "English",
         [] {
             Params::hints = 1;
             EXPECT_TRUE(HintStock::Use());
         },
         {}},
        {"a hint bought to be used at once",
         "English",
         [] {
             Params::money = 50;
             Params::hints = 0;
             EXPECT_TRUE(HintStock::UseOrBuy(40));
         },
         {}},
        {"a life lost", "English", [] { Lives::Lose(); }, {}},
        {"nothing paid",
         "English",
         [] {
             Wallet::AddCoins(0);
             HintStock::Add(0);
             Lives::Grant(0);
         },
         {}},
        {"a refill with the lives already full",
         "English",
         [] {
             Params::isTimer = true;
             Params::lives = Params::startLives + 3;
             Lives::Refill();
         },
         {}},
        {"a save read back",
         "English",
         [] {
             Prefs::SetInt(PrefKeys::Money, 500);
             Prefs::SetInt(PrefKeys::Hints, 9);
             Prefs::SetInt(PrefKeys::Lives, 7);
             GameManager().LoadPlayerParams();
             EXPECT_EQ(Params::money, 500);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Params::ResetToInitial();
        Prefs::DeleteAll();
        ASSERT_TRUE(Localization::SetLanguage(c.language));
        speech->said.clear();
        c.pay();
        Frame();
        std::vector<std::string> heard;
        for (const auto& u : speech->said)
            heard.push_back(u.text);
        EXPECT_EQ(heard, c.heard);
    }
}

TEST_F(NarratedPayments, NothingIsReadWhileItIsOff) {
    Narration::SetEnabled(false);
    Wallet::AddCoins(30);
    Lives::Grant(2);
    Frame();
    Narration::SetEnabled(true);
    Frame();
    EXPECT_TRUE(speech->said.empty());
}

// ---- A classic question on the real game screen ----

class NarratedClassic : public NarrationBase {
protected:
    void SetUp() override {
        NarrationBase::SetUp();
        Params::ResetToInitial();
        Params::lives = 10;
        Prefs::DeleteAll();
        PlayersTable::Load(ReadSource("resources/tables/players.csv"));
        Random::Seed(5);
        Resources::SetDirectories(Resources::DefaultDirectories());
        Narration::SetEnabled(true);
        _scene = std::make_unique<Scene>("Classic");
        Layout::Parse(ReadSource("resources/scenes/main/game.layout"), "main/game.layout", _scene->Root(),
                      _scene.get());
        Layout::Parse(ReadSource("resources/scenes/main/pause.layout"), "main/pause.layout", _scene->Root(),
                      _scene.get());
        screen = _scene->Root()->Find("GameScreen");
        ASSERT_NE(screen, nullptr);
        Object* managers = _scene->Root()->AddChild("Managers");
        managers->AddComponent<GameManager>()->Create();
        pause = managers->AddComponent<PausePanel>();
        pause->Create();
        classic = managers->AddComponent<ModeClassicManager>();
        // The first question is drawn while the menu still shows.
        classic->Start();
        Frame();
    }
    void TearDown() override {
        _scene.reset();
        Params::ResetToInitial();
        Prefs::DeleteAll();
        NarrationBase::TearDown();
    }

public:  // for the cases' steps
    void Choose(int slot) {
        switch (slot) {
            case 0: classic->ChooseAnswer_1(); break;
            case 1: classic->ChooseAnswer_2(); break;
            case 2: classic->ChooseAnswer_3(); break;
            case 3: classic->ChooseAnswer_4(); break;
            default: FAIL() << "no answer " << slot;
        }
    }
    std::string Answer(int slot) const { return classic->answers.TextOf(slot); }
    std::string QuestionRead() const {
        std::string question = classic->questionText->text;
        if (Visible(classic->questionText2Obj))
            question += " " + classic->questionText2->text;
        return AnswerBoard::Reading(question, {Answer(0), Answer(1), Answer(2), Answer(3)});
    }
    static void Run(double seconds) {
        for (int i = 0, n = int(seconds * 60 + 0.5); i < n; ++i)
            Frame();
    }

    std::unique_ptr<Scene> _scene;
    Object* screen = nullptr;
    PausePanel* pause = nullptr;
    ModeClassicManager* classic = nullptr;
};

TEST_F(NarratedClassic, AQuestionItsVerdictAndThePause) {
    struct Case {
        const char* name;
        std::function<void(NarratedClassic&)> act;
        std::function<Heard(const NarratedClassic&)> heard;
    };
    const std::vector<Case> cases = {
        {"the question and its four numbered answers, once its screen shows",
         [](NarratedClassic& t) {
             t.screen->Show();
             Frame();
         },
         [](const NarratedClassic& t) {
             return Heard{{t.QuestionRead(), Cut}};
         }},
        {"a right answer: the verdict with the answer", [](NarratedClassic& t) { t.Choose(t.classic->correctAnswer); },
         [](const NarratedClassic& t) {
             return Heard{{"Correct! " + t.Answer(t.classic->correctAnswer), Cut}};
         }},
        {"a wrong answer with tries left gives nothing away",
         [](NarratedClassic& t) { t.Choose((t.classic->correctAnswer + 1) % 4); },
         [](const NarratedClassic&) {
             return Heard{{"Wrong!", Cut}};
         }},
        {"the third wrong answer: the right one follows the verdict",
         [](NarratedClassic& t) {
             for (int k = 1; k <= 3; ++k) {
                 t.Choose((t.classic->correctAnswer + k) % 4);
                 Run(0.05);
             }
             Run(0.3);
         },
         [](const NarratedClassic& t) {
             return Heard{{"Wrong!", Cut},
                          {"Wrong!", Cut},
                          {"Wrong!", Cut},
                          {"The right answer: " + t.Answer(t.classic->correctAnswer), Follows}};
         }},
        {"the pause opened over the question: its title",
         [](NarratedClassic& t) {
             t.pause->Open({});
             Frame();
         },
         [](const NarratedClassic&) {
             return Heard{{"Paused", Cut}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Each case starts with the question on screen and heard.
        const bool first = std::string(c.name).starts_with("the question");
        if (!first) {
            screen->Show();
            Frame();
            speech->said.clear();
        }
        c.act(*this);
        Frame();
        EXPECT_EQ(HeardSoFar(), c.heard(*this));
    }
}

TEST_F(NarratedClassic, TheReadingNumbersTheAnswersAsTheKeysTakeThem) {
    EXPECT_EQ(AnswerBoard::Reading("Who is this player?", {"Pedri", "Gavi", "Rodri", "Isco"}),
              "Who is this player? 1: Pedri. 2: Gavi. 3: Rodri. 4: Isco");
    EXPECT_EQ(AnswerBoard::Reading("Who won the Ballon d'Or 2016", {"Messi", "", "Modrić", "Ronaldo"}),
              "Who won the Ballon d'Or 2016. 1: Messi. 3: Modrić. 4: Ronaldo");
}

}  // namespace
}  // namespace tl
