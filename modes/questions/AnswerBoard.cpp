#include "modes/questions/AnswerBoard.h"

#include "platform/Component.h"
#include "platform/Localization.h"
#include "platform/Narration.h"
#include "platform/Scheduler.h"

namespace tl {

namespace {
bool InRange(int slot) { return slot >= 0 && slot < 4; }
}  // namespace

void AnswerBoard::Fill(const std::array<std::string, 4>& answers) {
    for (size_t s = 0; s < 4; ++s)
        if (Text* t = slots[s].text) {
            t->key.clear();
            t->text = answers[s];
        }
}

void AnswerBoard::Fill(const std::array<std::string, 4>& answers, const std::array<std::string, 4>& keys) {
    for (size_t s = 0; s < 4; ++s)
        if (Text* t = slots[s].text) {
            if (!keys[s].empty()) {
                t->SetKey(keys[s]);
            } else {
                t->key.clear();
                t->text = answers[s];
            }
        }
}

std::string AnswerBoard::TextOf(int slot) const {
    Text* t = InRange(slot) ? slots[size_t(slot)].text : nullptr;
    return t ? t->text : std::string();
}

std::string AnswerBoard::Reading(std::string_view question, const std::array<std::string, 4>& answers) {
    std::string text(question);
    for (size_t s = 0; s < 4; ++s) {
        if (answers[s].empty())
            continue;
        if (!text.empty())
            text += text.back() == '.' || text.back() == '?' || text.back() == '!' ? " " : ". ";
        text += std::to_string(s + 1) + ": " + answers[s];
    }
    return text;
}

void AnswerBoard::ReadAloud(std::string_view question) const {
    if (!Narration::Enabled())
        return;
    std::array<std::string, 4> texts;
    for (int s = 0; s < 4; ++s)
        texts[size_t(s)] = TextOf(s);
    Narration::SayWhenShown(slots[0].obj, Reading(question, texts));
}

void AnswerBoard::ShowLook(int slot, Look look) {
    if (!InRange(slot))
        return;
    switch (look) {
        case Look::Neutral: break;
        case Look::Right: Narration::Say(Localization::Get("key_correct") + " " + TextOf(slot)); break;
        case Look::Wrong: Narration::Say(Localization::Get("key_wrong")); break;
        case Look::Revealed: Narration::SayAfter(Localization::Get("key_narration_answer") + " " + TextOf(slot)); break;
    }
    struct Face {
        const Picture* sprite;
        float alpha;
        bool judged;
    };
    const Face face = look == Look::Neutral ? Face{&defaultSprite, 0.5f, false}
                      : look == Look::Right ? Face{&correctSprite, 1.0f, true}
                      : look == Look::Wrong ? Face{&wrongSprite, 1.0f, true}
                                            : Face{&correctSprite, 0.9f, true};
    const Slot& s = slots[size_t(slot)];
    if (s.img) {
        s.img->picture = *face.sprite;
        s.img->color = Color::White(face.alpha);
    }
    if (s.text) {
        s.text->color = face.judged ? judgedTextColor : neutralTextColor;
        s.text->shadow = face.judged;
    }
    if (s.tick)
        s.tick->SetActive(look == Look::Right || look == Look::Revealed);
    if (s.cross)
        s.cross->SetActive(look == Look::Wrong);
}

void AnswerBoard::Reveal(int slot, const Component& owner) {
    Scheduler::Invoke(
        owner.Life(), [this, slot] { ShowLook(slot, Look::Revealed); }, RevealDelay);
}

void AnswerBoard::Disable(int slot) {
    if (InRange(slot))
        if (Button* b = slots[size_t(slot)].button)
            b->interactable = false;
}

void AnswerBoard::HideSlot(int slot) {
    if (InRange(slot))
        Hide(slots[size_t(slot)].obj);
}

void AnswerBoard::ShowVerdict(Verdict verdict, const Component& owner) {
    const bool right = verdict == Verdict::Right;
    ShowEntrance(plashka);
    if (plashkaSprite) {
        plashkaSprite->picture = right ? correctPlashka : wrongPlashka;
        plashkaSprite->color = right ? correctColor : wrongColor;
    }
    if (plashkaText)
        plashkaText->SetKey(right ? "key_correct" : "key_wrong");
    if (photoAnim)
        photoAnim->SetTrigger(right ? "correct" : "wrong");
    Scheduler::Invoke(
        owner.Life(), [this] { IdlePhoto(); }, 0.5);
    // The effect goes into this screen's own picture, the object that plays
    // its verdict animation; a picture the layout left unbound gets none.
    Object* photo = photoAnim ? photoAnim->GetObject() : nullptr;
    if (photo && photo->GetScene())
        SpawnEffect(right ? fxCorrect : fxWrong, photo, 3.0);
}

void AnswerBoard::HideBanner() { Hide(plashka); }

void AnswerBoard::IdlePhoto() {
    if (photoAnim)
        photoAnim->SetTrigger("idle");
}

void AnswerBoard::Restore() {
    for (int s = 0; s < 4; ++s) {
        ShowLook(s, Look::Neutral);
        if (Button* b = slots[size_t(s)].button)
            b->interactable = true;
        Show(slots[size_t(s)].obj);
    }
    Hide(plashka);
}

int AnswerBoard::SlotOfKey(Key key) {
    switch (key) {
        case Key::Digit1: return 0;
        case Key::Digit2: return 1;
        case Key::Digit3: return 2;
        case Key::Digit4: return 3;
        default: return -1;
    }
}

}  // namespace tl
