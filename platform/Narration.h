#pragma once
#include <string>
#include <string_view>

#include "platform/Speech.h"

namespace tl {

class Object;

// The game read aloud, in the game's language, through the speech service:
// the title of each screen or panel that takes the keys as it opens, what
// the screens hand it (a question with its answers, a verdict), and the
// control the keyboard focus moves to. Off until the player turns it on.
//
// What one frame hands over is said as one text at the frame's end, the
// newly opened screen's title first; it cuts whatever was being said, so a
// player moving on quickly hears the newest and never a backlog.
// Main thread only.
class Narration {
public:
    // The read-aloud setting. Turning it on starts the speech service (the
    // first time, loading its library); off stops the speech.
    static void SetEnabled(bool on);
    static bool Enabled();
    // The speech service's state while narration is on (Off while off).
    static SpeechState State();

    // A part of this frame's text.
    static void Say(std::string_view text);
    // Said after what is being said, without cutting it (a right answer
    // shown after its verdict).
    static void SayAfter(std::string_view text);
    // Said at the end of the first frame in which `anchor` shows (this one,
    // or a later one); a later text for the same anchor replaces it, and it
    // is dropped when the anchor goes.
    static void SayWhenShown(Object* anchor, std::string text);
    // The keyboard focus moved to a control: its label is read (a switch's
    // with its state, a slider's with its value).
    static void Focused(const Object* control);
    // The player changed a control's value (a slider stepped by a key or a
    // controller, or let go after a drag): its new value is read at the
    // frame's end, once, however often it moved in the frame.
    static void ValueChanged(Object* control);
    // Silence now and nothing waiting (the game goes to the background or quits).
    static void Stop();

    // Says what the frame gathered; the frame loop calls it at the frame's end.
    static void EndFrame();
    // The label a control is read by: its own texts (each shown line of a
    // button), else the label beside it.
    static std::string LabelOf(const Object* control);
    // The title of a screen: the text of its first shown object named "Title".
    static std::string TitleOf(const Object* screen);
    // The speech service's code of a game language ("German": "de").
    static std::string_view LanguageCode(std::string_view language);
    // Off, nothing gathered, no screen seen (tests).
    static void Reset();
};

}  // namespace tl
