#include "shell/BackgroundManager.h"

#include <algorithm>

#include "core/GameManager.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Ui.h"

namespace tl {

TL_CONTROLLER(BackgroundManager)

void BackgroundManager::OnCreate() {
    TL_FIELD(shown);
    TL_HANDLER(ShowBg);
    TL_HANDLER(NextBg);
}

void BackgroundManager::OnStart() {
    photo = GetObject()->Get<Image>();
    ShowBg();
}

void BackgroundManager::ShowBg() {
    shown = Random::Range(1, 5);
    auto* game = Find<GameManager>();
    if (photo && game && size_t(shown - 1) < game->bgs.size()) {
        Picture picture = game->bgs[size_t(shown - 1)];
        // The new picture fades in over the old one from a child image, then
        // takes its place; without that child it simply replaces it.
        Object* next = GetObject()->Child("Next");
        Image* nextImage = next ? next->Get<Image>() : nullptr;
        _fade.Stop();
        if (nextImage && picture != photo->picture) {
            nextImage->picture = picture;
            _fade = StartSequence(CrossFade(next));
        } else {
            photo->picture = picture;
            if (next)
                next->pose.alpha = 0;
        }
    }
    Invoke(&BackgroundManager::NextBg, ChangeEvery);
}

Sequence BackgroundManager::CrossFade(Object* next) {
    double t = 0;
    next->pose.alpha = 0;
    while (t < FadeSeconds) {
        co_await NextFrame();
        t += GameClock::DeltaTime();
        next->pose.alpha = float(std::clamp(t / FadeSeconds, 0.0, 1.0));
    }
    photo->picture = next->Get<Image>()->picture;
    next->pose.alpha = 0;
}

}  // namespace tl
