#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/FirstTime.h"
#include "platform/Controller.h"
#include "platform/Ui.h"

namespace tl {

// A card of a sentence or two over the screen, with "Got it" and "Skip":
// each mark of a lesson in turn, pointing at the parts of the screen it
// names (framed, the rest dimmed around them), or alone in the middle when
// it names none (a mode's first-time card). "Got it" (Enter, a controller's
// A, a tap) goes on to the next mark and ends the lesson after the last;
// "Skip" (Esc, B) ends it at once. It takes the keys and the taps while it
// shows, so nothing beneath is answered or spent; each mark is read aloud.
//
//   coach->Open({.marks = {{"key_tutorial_answers", {answerObj_1, answerObj_4}}},
//                .onEnd = [](bool skipped) { ... }});
class CoachMarks : public Controller {
    TL_CLASS(CoachMarks)
public:
    struct Mark {
        std::string key;             // the text's key
        std::vector<Object*> parts;  // what it points at (the shown ones); none: a card
        // Words of the text replaced before it shows ("{fifty}" by a price).
        std::vector<std::pair<std::string, std::string>> fill;
    };
    struct Lesson {
        std::string title = "key_tutorial_title";
        std::vector<Mark> marks;
        // The marks' numbers as "2/4": the first one's, and the lesson's
        // whole count (a lesson given in two parts counts on); 0: no numbers.
        int firstNumber = 1;
        int count = 0;
        std::vector<Controller*> hold;  // their game time stops while it shows
        std::function<void(bool skipped)> onEnd;
    };

    Object* coachScreen = nullptr;
    std::vector<Object*> shades;  // above, below, left and right of the parts
    Object* frame = nullptr;      // around the parts
    Object* card = nullptr;
    Text* titleText = nullptr;
    Text* markText = nullptr;
    Text* stepText = nullptr;
    Object* gotItButton = nullptr;
    Object* skipButton = nullptr;
    int mark = 0;  // the mark showing, 0 for the first

    void Open(Lesson lesson);
    // A mode's first-time card before its first play: shown once (the help's
    // key stored at "Got it" or "Skip"), then `play` goes on into the mode,
    // at once when the card has been seen.
    static void CardFirst(FirstTime::Help help, std::function<void()> play);
    void GotIt();
    void Skip();
    bool Showing() const;

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    void ShowMark();
    void Place();
    void End(bool skipped);
    Lesson _lesson;
};

}  // namespace tl
