#pragma once
#include <array>
#include <string>
#include <string_view>

#include "platform/Animator.h"
#include "platform/Input.h"
#include "platform/Ui.h"

namespace tl {

class Component;

// The four answer buttons and the verdict banner of a question screen, one
// piece for every mode. Slots are 0 to 3 (`answer_1` is slot 0). The board
// holds no objects of its own: a mode binds it to its own layout objects
// under its own class name, so no mode ever reaches another's screen (the
// verdict effects go into the picture that carries the mode's `photoAnim`).
//
// How a mode uses it:
//   AnswerBoard answers;                               // a member of the mode
//   // in OnCreate, with the mode's own Bind:
//   auto bind = [this](auto& ref, const std::string& name) { Bind(ref, name); };
//   answers.BindAnswers(bind);   // answerObj_1..4 (the buttons), answerImg_1..4,
//                                // answerTick_1..4, answerCross_1..4
//   answers.BindTexts(bind);     // answer_1..4
//   answers.BindVerdict(bind);   // plashka, plashkaText, plashkaSprite, photoAnim, fxCorrect, fxWrong
//   // a question:   answers.Fill(question.answers, question.answerKeys);
//   // a tap:        answers.ShowLook(slot, AnswerBoard::Look::Right);
//   //               answers.ShowVerdict(AnswerBoard::Verdict::Right, *this);
//   // lost:         answers.Reveal(rightSlot, *this);
//   // next one:     answers.Restore();
// A mode whose texts live on another controller binds only the parts it owns
// and points `slots[i].text` at the other's labels.
class AnswerBoard {
public:
    struct Slot {
        Object* obj = nullptr;     // the answer button as a shown or hidden object
        Button* button = nullptr;  // its button (on `obj` unless bound apart)
        Image* img = nullptr;      // its face
        Text* text = nullptr;      // its label
        // The judged answer's mark beside its colour, so that no verdict is
        // told by colour alone: a tick on the right one, a cross on a wrong one.
        Object* tick = nullptr;
        Object* cross = nullptr;
    };
    std::array<Slot, 4> slots{};

    // The verdict banner and the picture's verdict animation.
    Object* plashka = nullptr;
    Text* plashkaText = nullptr;
    Image* plashkaSprite = nullptr;
    Animator* photoAnim = nullptr;
    Object* fxCorrect = nullptr;
    Object* fxWrong = nullptr;

    // The screen design's values; a mode may set its own.
    Picture correctSprite{"ui/answer_correct"};
    Picture wrongSprite{"ui/answer_wrong"};
    Picture defaultSprite{"ui/answer_neutral"};
    // The ribbon art is already green or red; the tints only warm it up.
    Color correctColor{0.92f, 1.0f, 0.92f, 1.0f};
    Color wrongColor{1.0f, 0.93f, 0.93f, 1.0f};
    Picture correctPlashka{"ui/verdict_correct"};
    Picture wrongPlashka{"ui/verdict_wrong"};
    // Navy on the light neutral face, white with a shadow on the green and red ones.
    Color neutralTextColor{0.055f, 0.118f, 0.271f, 1};
    Color judgedTextColor = Color::White();

    // The built names are the same in every mode: "answerObj_1" ... "answerObj_4".
    static std::string SlotName(std::string_view field, int slot) {
        return std::string(field) + "_" + std::to_string(slot + 1);
    }

    template <class BindFn>
    void BindAnswers(BindFn&& bind) {
        for (int s = 0; s < 4; ++s) {
            Slot& slot = slots[size_t(s)];
            bind(slot.obj, SlotName("answerObj", s));
            bind(slot.img, SlotName("answerImg", s));
            bind(slot.tick, SlotName("answerTick", s));
            bind(slot.cross, SlotName("answerCross", s));
            if (slot.obj)
                slot.button = slot.obj->Get<Button>();
        }
    }
    // Buttons bound under names of their own ("buttonAnswer_1" ...).
    template <class BindFn>
    void BindButtons(BindFn&& bind) {
        for (int s = 0; s < 4; ++s)
            bind(slots[size_t(s)].button, SlotName("buttonAnswer", s));
    }
    template <class BindFn>
    void BindTexts(BindFn&& bind) {
        for (int s = 0; s < 4; ++s)
            bind(slots[size_t(s)].text, SlotName("answer", s));
    }
    template <class BindFn>
    void BindVerdict(BindFn&& bind) {
        bind(plashka, "plashka");
        bind(plashkaText, "plashkaText");
        bind(plashkaSprite, "plashkaSprite");
        bind(photoAnim, "photoAnim");
        bind(fxCorrect, "fxCorrect");
        bind(fxWrong, "fxWrong");
    }

    // The four answer texts, slot by slot.
    void Fill(const std::array<std::string, 4>& answers);
    // The same, where a slot with a localization key shows that key's text
    // and follows a change of language (country names); the others show
    // their answer text.
    void Fill(const std::array<std::string, 4>& answers, const std::array<std::string, 4>& keys);
    // A slot's label text (empty for a slot out of range).
    std::string TextOf(int slot) const;
    // Read aloud when the answers show (at once when they already do): the
    // question, then each answer after its number, as the keys 1 to 4 take them.
    void ReadAloud(std::string_view question) const;
    static std::string Reading(std::string_view question, const std::array<std::string, 4>& answers);

    // The looks are read aloud too: a tapped answer's verdict (a right one
    // with its text), and a revealed right answer after whatever is being said.
    enum class Look {
        Neutral,   // open: the default face, half see-through, no mark
        Right,     // the tapped right answer, with its tick
        Wrong,     // the tapped wrong answer, with its cross
        Revealed,  // the right answer shown after the question was lost, with its tick
    };
    void ShowLook(int slot, Look look);
    // A lost question lights its right answer in every mode, this long after
    // the verdict (or the end of the time), until the screen moves on.
    static constexpr double RevealDelay = 0.2;
    // The right answer's `Revealed` look, RevealDelay from now; the delayed
    // step belongs to `owner` and ends with it.
    void Reveal(int slot, const Component& owner);
    // A wrong answer's button takes no more presses for this question.
    void Disable(int slot);
    void HideSlot(int slot);

    enum class Verdict { Right, Wrong };
    // The banner with its text and tint, the picture's "correct" or "wrong"
    // animation with "idle" half a second later, and the effect in the
    // picture for 3 seconds. The delayed step belongs to `owner` and ends
    // with it.
    void ShowVerdict(Verdict verdict, const Component& owner);
    void HideBanner();
    void IdlePhoto();

    // Back to an open question: neutral faces, every button shown and taking
    // presses, the banner hidden.
    void Restore();

    // The answer slot of a digit key 1 to 4, or -1.
    static int SlotOfKey(Key key);
};

}  // namespace tl
