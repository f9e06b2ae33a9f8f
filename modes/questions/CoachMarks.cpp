#include "modes/questions/CoachMarks.h"

#include <algorithm>

#include "platform/App.h"
#include "platform/Draw.h"
#include "platform/Localization.h"
#include "platform/Modal.h"
#include "platform/Narration.h"
#include "platform/Scene.h"

namespace tl {

TL_CONTROLLER(CoachMarks)

namespace {
constexpr float Margin = 18;    // between a part and its frame
constexpr float CardGap = 100;  // between the frame and the card (its header stands out above it)
constexpr float Edge = 30;      // the card keeps this far from the screen's edges

void PlaceAt(Object* o, const Rect& r, const Rect& in) {
    o->rect.anchorMin = o->rect.anchorMax = {0, 0};
    o->rect.pivot = {0, 0};
    o->rect.pos = {r.x - in.x, r.y - in.y};
    o->rect.size = {std::max(0.0f, r.w), std::max(0.0f, r.h)};
}
}  // namespace

void CoachMarks::OnCreate() {
    TL_BIND(coachScreen);
    shades = BindObjects("shades");
    TL_BIND(frame);
    TL_BIND(card);
    TL_BIND(titleText);
    TL_BIND(markText);
    TL_BIND(stepText);
    TL_BIND(gotItButton);
    TL_BIND(skipButton);
    TL_FIELD(mark);
    TL_HANDLER(GotIt);
    TL_HANDLER(Skip);
    Modal::Attach(coachScreen, {.back = skipButton, .ok = gotItButton});
}

bool CoachMarks::Showing() const { return Visible(coachScreen); }

void CoachMarks::Open(Lesson lesson) {
    if (Showing() || lesson.marks.empty())
        return;
    _lesson = std::move(lesson);
    mark = 0;
    titleText->SetKey(_lesson.title);
    for (Controller* c : _lesson.hold)
        c->HoldTime(true);
    ShowMark();
    ShowEntrance(coachScreen);
}

namespace {
struct Card {
    FirstTime::Help help;
    const char* title;
    const char* text;
};
constexpr Card Cards[] = {
    {FirstTime::Help::Tournament, "key_mode_tournament", "key_card_tournament"},
    {FirstTime::Help::TopLeague, "key_mode_topleague", "key_card_topleague"},
    {FirstTime::Help::Daily, "key_mode_daily", "key_card_daily"},
};
}  // namespace

void CoachMarks::CardFirst(FirstTime::Help help, std::function<void()> play) {
    auto* coach = Find<CoachMarks>();
    const Card* card = nullptr;
    for (const Card& c : Cards)
        if (c.help == help)
            card = &c;
    if (!coach || !card || !FirstTime::Due(help) || coach->Showing()) {
        if (play && !(coach && coach->Showing()))
            play();
        return;
    }
    coach->Open({.title = card->title, .marks = {{card->text, {}}}, .onEnd = [help, play = std::move(play)](bool) {
                     FirstTime::Done(help);
                     if (play)
                         play();
                 }});
}

void CoachMarks::ShowMark() {
    const Mark& m = _lesson.marks[size_t(mark)];
    std::string text = Localization::Get(m.key);
    for (const auto& [word, value] : m.fill)
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + value.size()))
            text.replace(at, word.size(), value);
    markText->key.clear();
    markText->text = text;
    stepText->key.clear();
    stepText->text = _lesson.count > 0
                         ? std::to_string(_lesson.firstNumber + mark) + "/" + std::to_string(_lesson.count)
                         : std::string();
    Narration::Say(text);
    Place();
}

void CoachMarks::OnFrame() {
    // The parts may move (an entrance, a window resized): the frame follows.
    if (Showing())
        Place();
}

void CoachMarks::Place() {
    if (mark >= int(_lesson.marks.size()))
        return;
    // Laid out now: a run without a window lays nothing out between frames,
    // and a part (or the panel itself) that has just shown has no place yet.
    const Vec2 canvas = App::CanvasSize();
    ComputeLayout(coachScreen->Root(), {0, 0, canvas.x, canvas.y});
    const Rect screen = coachScreen->worldRect;
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (Object* part : _lesson.marks[size_t(mark)].parts) {
        if (!Visible(part))
            continue;
        const Rect& r = part->worldRect;
        x0 = any ? std::min(x0, r.x) : r.x;
        y0 = any ? std::min(y0, r.y) : r.y;
        x1 = any ? std::max(x1, r.x + r.w) : r.x + r.w;
        y1 = any ? std::max(y1, r.y + r.h) : r.y + r.h;
        any = true;
    }
    const float sx1 = screen.x + screen.w, sy1 = screen.y + screen.h;
    Rect hole{screen.x + screen.w / 2, screen.y + screen.h / 2, 0, 0};
    if (any) {
        x0 = std::max(screen.x, x0 - Margin);
        y0 = std::max(screen.y, y0 - Margin);
        x1 = std::min(sx1, x1 + Margin);
        y1 = std::min(sy1, y1 + Margin);
        hole = {x0, y0, x1 - x0, y1 - y0};
    }
    frame->SetActive(any);
    if (any)
        PlaceAt(frame, hole, screen);
    // Without a part the first shade covers the whole screen.
    const Rect pieces[4] = {
        any ? Rect{screen.x, screen.y, screen.w, hole.y - screen.y} : screen,
        {screen.x, hole.y + hole.h, any ? screen.w : 0, sy1 - hole.y - hole.h},
        {screen.x, hole.y, any ? hole.x - screen.x : 0, hole.h},
        {hole.x + hole.w, hole.y, any ? sx1 - hole.x - hole.w : 0, hole.h},
    };
    for (size_t i = 0; i < shades.size() && i < 4; ++i)
        PlaceAt(shades[i], pieces[i], screen);

    // The card beside the parts, on the side with more room; in the middle
    // when there are none.
    const float w = card->rect.size.x, h = card->rect.size.y;
    float y = screen.y + (screen.h - h) / 2;
    if (any) {
        bool above = hole.y - screen.y > sy1 - (hole.y + hole.h);
        y = above ? hole.y - CardGap - h : hole.y + hole.h + CardGap;
        y = std::clamp(y, screen.y + Edge, std::max(screen.y + Edge, sy1 - Edge - h));
    }
    PlaceAt(card, {screen.x + (screen.w - w) / 2, y, w, h}, screen);
}

void CoachMarks::GotIt() {
    if (!Showing())
        return;
    if (mark + 1 < int(_lesson.marks.size())) {
        ++mark;
        ShowMark();
        return;
    }
    End(false);
}

void CoachMarks::Skip() {
    if (Showing())
        End(true);
}

void CoachMarks::End(bool skipped) {
    Hide(coachScreen);
    Lesson lesson = std::move(_lesson);
    _lesson = {};
    for (Controller* c : lesson.hold)
        c->HoldTime(false);
    if (lesson.onEnd)
        lesson.onEnd(skipped);
}

}  // namespace tl
