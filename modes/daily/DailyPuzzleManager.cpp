#include "modes/daily/DailyPuzzleManager.h"

#include <algorithm>
#include <cstdio>

#include "core/AudioManager.h"
#include "core/PrefKeys.h"
#include "core/TimeAway.h"
#include "data/CsvComboManager.h"
#include "data/CsvParser.h"
#include "data/LocalNames.h"
#include "data/QuestionTables.h"
#include "modes/daily/DailyPuzzle.h"
#include "modes/daily/NameGuess.h"
#include "online/PostToLeaderboard.h"
#include "platform/Clipboard.h"
#include "platform/DateTime.h"
#include "platform/Input.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Narration.h"
#include "platform/Prefs.h"
#include "platform/Resources.h"
#include "platform/Scene.h"

namespace tl {

TL_CONTROLLER(DailyPuzzleManager)

namespace {

std::string DayKey(std::string_view prefix, int day) { return std::string(prefix) + std::to_string(day); }

// The guesses as stored: English names, one a line.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The clubs and years of a career path, read from the career table's own
// file: the game's table keeps the player's name alone.
std::vector<std::pair<std::string, std::string>> CareerPath(int row) {
    std::vector<std::pair<std::string, std::string>> path;
    const CsvComboManager* table = CsvComboManager::instance.Get();
    const std::optional<std::string> text = Resources::LoadText(table ? table->Csv : "tables/combos");
    if (!text)
        return path;
    const CsvRows rows = CsvParser::Parse(*text);
    const size_t r = static_cast<size_t>(row) + 1;
    if (row < 0 || r >= rows.size())
        return path;
    for (size_t c = 2; c < rows[r].size(); c += 2)
        if (!rows[r][c].empty())
            path.emplace_back(rows[r][c], c + 1 < rows[r].size() ? rows[r][c + 1] : "");
    return path;
}

// A name as the player reads it (Cyrillic for a Russian player).
std::string Shown(const std::string& english) {
    return LocalNames::In(Localization::Current(), english).value_or(english);
}

// The verdict's colours on its dark pill; its words and picture say it too.
constexpr Color SolvedColor{0x7C / 255.f, 0xF0 / 255.f, 0x8A / 255.f, 1};
constexpr Color LostColor{0xFF / 255.f, 0xB4 / 255.f, 0xB4 / 255.f, 1};

void SetLabel(Text* t, std::string value) {
    if (!t)
        return;
    t->key.clear();
    t->text = std::move(value);
}

// The seconds until the next puzzle: the local day's end as the local day
// keeps it, so a clock set back never makes the wait longer.
double SecondsToNextPuzzle() {
    const DateTime now = DateTime::Now();
    const double restOfToday = now.NextLocalMidnight().SecondsSince(now);
    static constexpr StoredWait DayEnd{PrefKeys::LocalDayTime, PrefKeys::LocalDaySecLeft};
    return std::max(0.0, DayEnd.LeftNow(restOfToday).value_or(restOfToday));
}

std::string Clock(double seconds) {
    const long long total = static_cast<long long>(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, (total / 60) % 60, total % 60);
    return text;
}

}  // namespace

void DailyPuzzleManager::OnCreate() {
    TL_BIND(screen);
    TL_BIND(backBtn);
    TL_BIND(title);
    for (size_t i = 0; i < club.size(); ++i)
        Bind(club[i], "club_" + std::to_string(i + 1));
    TL_BIND(guessesText);
    TL_BIND(guessList);
    TL_BIND(message);
    TL_BIND(playArea);
    TL_BIND(input);
    for (size_t i = 0; i < suggestion.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        Bind(suggestion[i], "suggestion_" + n);
        Bind(suggestionText[i], "suggestionText_" + n);
        Handler("Pick_" + n, [this, i] { Pick(i); });
    }
    TL_BIND(resultArea);
    TL_BIND(verdict);
    TL_BIND(playerName);
    TL_BIND(playerPicture);
    TL_BIND(outcomePicture);
    TL_BIND(streakText);
    TL_BIND(nextText);
    TL_BIND(shareBtn);
    TL_BIND(shareNote);
    TL_FIELD(day);
    TL_FIELD(row);
    TL_FIELD(guessCount);
    TL_FIELD(solved);
    TL_FIELD(lost);
    TL_FIELD(streak);
    TL_HANDLER(ShowDaily);
    TL_HANDLER(Guess);
    TL_HANDLER(Share);
    Operation("GuessName", [this](std::string_view typed) { GuessName(typed); });
    // Only Enter guesses: Tab, the arrows and Esc leave the field unspent.
    if (input)
        input->onSubmit = [this](const std::string&) { Guess(); };
    TakeKeys();
}

void DailyPuzzleManager::ShowDaily() {
    screen->Show();
    Load();
    if (input)
        input->SetText("");
    _lastTyped.clear();
    SetLabel(message, "");
    SetLabel(shareNote, "");
    Draw();
    EditField();
    // Read aloud after the title: the guess to come and the field, or the
    // day's outcome.
    if (Over())
        SayOutcome();
    else if (input) {
        Narration::Say(guessesText->text);
        Narration::Focused(input->GetObject());
    }
}

void DailyPuzzleManager::SayOutcome() const {
    Narration::Say(verdict->text);
    Narration::Say(playerName->text);
}

void DailyPuzzleManager::TakeKeys() {
    // Enter starts on the field while the day is open and on Share once it
    // is over; Esc leaves.
    Object* ok = Over() ? shareBtn : (input ? input->GetObject() : nullptr);
    Input::TakeKeys(screen, {.back = backBtn, .ok = ok});
}

void DailyPuzzleManager::EditField() {
    // Letters go to the field at once, as they do after each guess.
    if (Over() || !input || !screen->ActiveInHierarchy() || Input::FocusedInput() == input)
        return;
    Input::Activate(input->GetObject());
}

void DailyPuzzleManager::Load() {
    day = LocalDay::Today();
    row = DailyPuzzle::Choose(day);
    const ComboTable::Row* career = ComboTable::GetAt(row);
    _answer = career ? career->name : std::string();
    _path = CareerPath(row);
    _guesses = SplitLines(Prefs::GetString(DayKey(PrefKeys::DailyPuzzleGuesses, day)));
    if (_guesses.size() > MaxGuesses)
        _guesses.resize(MaxGuesses);
    guessCount = static_cast<int>(_guesses.size());
    const std::string outcome = Prefs::GetString(DayKey(PrefKeys::DailyPuzzleOutcome, day));
    solved = outcome == "solved";
    lost = outcome == "lost";
    // A run of days solved is broken by a day gone by without a solve.
    const int lastSolved = Prefs::GetInt(PrefKeys::DailyPuzzleLastSolved, -1);
    streak = lastSolved >= day - 1 ? Prefs::GetInt(PrefKeys::DailyPuzzleStreak, 0) : 0;
}

void DailyPuzzleManager::Guess() { GuessName(input ? input->text : std::string()); }

void DailyPuzzleManager::GuessName(std::string_view typed) {
    if (Over() || _answer.empty())
        return;
    const std::optional<std::string> player = NameGuess::Resolve(typed);
    if (!player) {
        // No guess is spent: nothing typed, no one it names, or several
        // players it could be (their names stay suggested).
        message->SetKey(NameGuess::Suggest(typed, 2).size() > 1 ? "key_puzzle_pick" : "key_puzzle_no_player");
        Narration::Say(message->text);
        // The field takes the letters again, to mend the entry.
        EditField();
        return;
    }
    if (std::find(_guesses.begin(), _guesses.end(), *player) != _guesses.end()) {
        message->SetKey("key_puzzle_tried", " " + Shown(*player));
        Narration::Say(message->text);
        EditField();
        return;
    }
    _guesses.push_back(*player);
    guessCount = static_cast<int>(_guesses.size());
    if (*player == _answer) {
        solved = true;
        const int lastSolved = Prefs::GetInt(PrefKeys::DailyPuzzleLastSolved, -1);
        streak = (lastSolved == day - 1 ? Prefs::GetInt(PrefKeys::DailyPuzzleStreak, 0) : 0) + 1;
        AudioManager::PlayIfLive("puzzle_right");
    } else if (guessCount >= MaxGuesses) {
        lost = true;
        streak = 0;
        AudioManager::PlayIfLive("puzzle_wrong");
    } else {
        AudioManager::PlayIfLive("puzzle_wrong");
    }
    // The outcome's own sound follows the guess's, as the result shows.
    if (solved || lost)
        _outcomeSound = InvokeLater(
            [this] {
                if (screen->ActiveInHierarchy())
                    AudioManager::PlayIfLive(solved ? "puzzle_solved" : "puzzle_lost");
            },
            OutcomeSoundDelay);
    const int bestBefore = Prefs::GetInt(PrefKeys::DailyPuzzleBestStreak, 0);
    Store();
    // The board holds the best streak: posted when it rises.
    if (solved && streak > bestBefore)
        if (auto* post = Find<PostToLeaderboard>())
            post->PostValueOnLeaderboardDaily(streak, false);
    if (input)
        input->SetText("");
    _lastTyped.clear();
    if (solved || lost)
        SetLabel(message, "");
    else
        message->SetKey("key_puzzle_not", " " + Shown(*player));
    Draw();
    EditField();
    // The verdict read aloud: the outcome with the player, or the wrong
    // guess with the club it turned over and the guess to come.
    if (Over()) {
        SayOutcome();
        return;
    }
    Narration::Say(message->text);
    if (const size_t turned = size_t(FirstClubsShown + guessCount); turned <= _path.size() && club[turned - 1])
        Narration::Say(club[turned - 1]->text);
    Narration::Say(guessesText->text);
}

void DailyPuzzleManager::Share() {
    if (!Over())
        return;
    const std::string line = DailyPuzzle::ShareLine(DailyPuzzle::Number(day), guessCount, solved, MaxGuesses);
    if (Expected<void> copied = Clipboard::Get().SetText(line); !copied) {
        Log::Warning("Daily puzzle: " + copied.Error().message);
        shareNote->SetKey("key_puzzle_copy_failed");
        return;
    }
    Log::Info("Daily puzzle: copied \"" + line + "\"");
    shareNote->SetKey("key_puzzle_copied");
}

void DailyPuzzleManager::Store() const {
    std::string lines;
    for (const std::string& g : _guesses)
        lines += (lines.empty() ? "" : "\n") + g;
    Prefs::SetString(DayKey(PrefKeys::DailyPuzzleGuesses, day), lines);
    if (solved || lost)
        Prefs::SetString(DayKey(PrefKeys::DailyPuzzleOutcome, day), solved ? "solved" : "lost");
    if (solved) {
        Prefs::SetInt(PrefKeys::DailyPuzzleLastSolved, day);
        Prefs::SetInt(PrefKeys::DailyPuzzleStreak, streak);
        Prefs::SetInt(PrefKeys::DailyPuzzleBestStreak,
                      std::max(streak, Prefs::GetInt(PrefKeys::DailyPuzzleBestStreak, 0)));
    } else if (lost) {
        Prefs::SetInt(PrefKeys::DailyPuzzleStreak, 0);
    }
    Prefs::SaveOrWarn();
}

void DailyPuzzleManager::Draw() {
    title->SetKey("key_puzzle_title", " #" + std::to_string(DailyPuzzle::Number(day)));
    const int wrong = guessCount - (solved ? 1 : 0);
    const size_t shown = Over() ? _path.size() : std::min(_path.size(), size_t(FirstClubsShown + wrong));
    for (size_t i = 0; i < club.size(); ++i) {
        if (!club[i])
            continue;
        club[i]->GetObject()->SetActive(i < _path.size());
        if (i < shown)
            SetLabel(club[i], _path[i].second + "   " + Shown(_path[i].first));
        else
            SetLabel(club[i], "?");
    }
    std::string list;
    for (size_t g = 0; g < _guesses.size(); ++g)
        if (_guesses[g] != _answer)
            list += (list.empty() ? "" : "  ·  ") + Shown(_guesses[g]);
    SetLabel(guessList, list);
    playArea->SetActive(!Over());
    resultArea->SetActive(Over());
    TakeKeys();
    if (!Over()) {
        guessesText->SetKey("key_puzzle_guess",
                            " " + std::to_string(guessCount + 1) + " / " + std::to_string(MaxGuesses));
        UpdateSuggestions();
        return;
    }
    guessesText->SetKey("key_puzzle_guesses", " " + std::to_string(guessCount) + " / " + std::to_string(MaxGuesses));
    verdict->SetKey(solved ? "key_puzzle_solved" : "key_puzzle_lost");
    verdict->color = solved ? SolvedColor : LostColor;
    if (outcomePicture)
        outcomePicture->picture.path = solved ? "ui/daily_solved" : "ui/daily_lost";
    playerName->SetKey(LocalNames::Key(_answer));
    if (playerPicture) {
        const PlayersTable::Row* portrait = nullptr;
        for (const PlayersTable::Row& p : PlayersTable::GetRowList())
            if (p.name == _answer && !portrait)
                portrait = &p;
        playerPicture->picture.path = portrait ? "players/" + portrait->id : "combos/" + ComboTable::GetAt(row)->id;
    }
    streakText->SetKey("key_puzzle_streak", " " + std::to_string(streak));
    nextText->SetKey("key_puzzle_next", " " + Clock(SecondsToNextPuzzle()));
}

void DailyPuzzleManager::UpdateSuggestions() {
    const std::string typed = input ? input->text : std::string();
    std::vector<std::string> before = std::move(_suggested);
    _suggested = Over() ? std::vector<std::string>{} : NameGuess::Suggest(typed, Suggestions);
    // A new list is read as it shows: its first name and how many there are.
    if (!_suggested.empty() && _suggested != before)
        Narration::Say(Shown(_suggested.front()) + ". " +
                       Localization::Count("key_puzzle_suggestions", int(_suggested.size())));
    for (size_t i = 0; i < suggestion.size(); ++i) {
        suggestion[i]->SetActive(i < _suggested.size());
        if (i < _suggested.size())
            SetLabel(suggestionText[i], Shown(_suggested[i]));
    }
    _lastTyped = typed;
}

void DailyPuzzleManager::Pick(size_t i) {
    if (i < _suggested.size())
        GuessName(_suggested[i]);
}

void DailyPuzzleManager::OnFrame() {
    if (!screen || !screen->ActiveInHierarchy())
        return;
    if (Over()) {
        const double left = SecondsToNextPuzzle();
        // The local day's end brings the next puzzle.
        if (left <= 0) {
            ShowDaily();
            return;
        }
        nextText->SetKey("key_puzzle_next", " " + Clock(left));
        return;
    }
    if (input && input->text != _lastTyped)
        UpdateSuggestions();
}

}  // namespace tl
