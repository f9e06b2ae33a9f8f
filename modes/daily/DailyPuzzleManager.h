#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/Controller.h"
#include "platform/Scheduler.h"
#include "platform/Ui.h"

namespace tl {

// The daily puzzle's screen: the day's career path, two clubs shown at the
// start and one more after each wrong guess, a typed name with suggestions,
// six guesses at most, then the whole path with the player, the guesses and
// the streak of days solved in a row until the next local midnight. Every
// guess and the outcome are stored under the day as they happen, so a quit
// resumes the same guesses.
class DailyPuzzleManager : public Controller {
    TL_CLASS(DailyPuzzleManager)
public:
    static constexpr int MaxGuesses = 6;
    static constexpr int FirstClubsShown = 2;
    static constexpr int Rows = 10;                    // the longest career path
    static constexpr int Suggestions = 4;              // the picks under the field
    static constexpr double OutcomeSoundDelay = 0.45;  // after the last guess's own sound

    Object* screen = nullptr;
    Object* backBtn = nullptr;
    Text* title = nullptr;
    std::array<Text*, Rows> club{};
    Text* guessesText = nullptr;  // "Guess 3 of 6" while playing
    Text* guessList = nullptr;    // the wrong guesses so far
    Text* message = nullptr;      // "No such player", "Already tried"
    Object* playArea = nullptr;   // the field and the picks
    TextInput* input = nullptr;
    std::array<Object*, Suggestions> suggestion{};
    std::array<Text*, Suggestions> suggestionText{};
    Object* resultArea = nullptr;
    Text* verdict = nullptr;
    Text* playerName = nullptr;
    Image* playerPicture = nullptr;
    Image* outcomePicture = nullptr;  // the calendar page ticked off or crossed out
    Text* streakText = nullptr;
    Text* nextText = nullptr;
    Object* shareBtn = nullptr;
    Text* shareNote = nullptr;  // says the line was copied

    // The day's puzzle as stored: the day (days since 1970-01-01), its row
    // in the career table, the guesses (English names) and the outcome.
    int day = 0;
    int row = -1;
    int guessCount = 0;
    bool solved = false;
    bool lost = false;
    int streak = 0;

    void ShowDaily();
    // Takes the typed entry as a guess.
    void Guess();
    void GuessName(std::string_view typed);
    // Copies the result's share line to the clipboard and says so.
    void Share();

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    void Load();
    void Draw();
    void TakeKeys();
    void EditField();
    void UpdateSuggestions();
    void Pick(size_t i);
    void Store() const;
    void SayOutcome() const;
    bool Over() const { return solved || lost; }

    std::vector<std::string> _guesses;
    std::vector<std::string> _suggested;
    std::string _answer;
    std::vector<std::pair<std::string, std::string>> _path;  // club, years
    std::string _lastTyped;
    InvokeHandle _outcomeSound;
};

}  // namespace tl
