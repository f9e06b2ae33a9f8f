#include "economy/Rewards.h"

#include "platform/Animator.h"
#include "platform/Localization.h"
#include "platform/Narration.h"

namespace tl {

void ShowRewardPopup(Object* popup, Text* count, Image* image, const std::string& amount, const Picture& picture) {
    if (count)
        count->text = amount;
    if (image)
        image->picture = picture;
    ShowEntrance(popup);
}

void SayPaid(RewardIcon what, int count) {
    static constexpr const char* Keys[] = {"key_paid_coins", "key_paid_lives", "key_paid_hints"};
    if (count > 0 && Narration::Enabled())
        Narration::Say(Localization::Count(Keys[size_t(what)], count));
}

}  // namespace tl
