#include "economy/TaskManager.h"

#include <string>

#include "ads/ApplovinManager.h"
#include "core/AudioManager.h"
#include "core/Params.h"
#include "core/PrefKeys.h"
#include "economy/Lives.h"
#include "economy/Rewards.h"
#include "economy/Tasks.h"
#include "economy/Wallet.h"
#include "platform/Log.h"
#include "platform/Modal.h"
#include "platform/Prefs.h"

namespace tl {

TL_CONTROLLER(TaskManager)

// One task of the set: its keys, its goal, its coins and its row's controls.
// Task 3 has no progress of its own: the video watched is its claim.
struct TaskManager::Task {
    std::string_view completedKey;
    std::string_view progressKey;  // empty for task 3
    int* progress;                 // Params' copy
    int TaskManager::*goal;
    int coins;
    Object* TaskManager::*claimGroup;
    Button* TaskManager::*claimButton;
    Object* TaskManager::*done;
    Image* TaskManager::*fill;
    Text* TaskManager::*count;
};

const TaskManager::Task& TaskManager::TaskAt(int index) {
    static int noProgress = 0;
    static const Task tasks[3] = {
        {PrefKeys::TaskCompleted_1, PrefKeys::ProgressTask_1, &Params::progressTask_1, &TaskManager::maxCountTask_1, 50,
         &TaskManager::getRewardObj_1, &TaskManager::getRewardBtn_1, &TaskManager::done_1, &TaskManager::fillProgress_1,
         &TaskManager::progressCount_1},
        {PrefKeys::TaskCompleted_2, PrefKeys::ProgressTask_2, &Params::progressTask_2, &TaskManager::maxCountTask_2,
         100, &TaskManager::getRewardObj_2, &TaskManager::getRewardBtn_2, &TaskManager::done_2,
         &TaskManager::fillProgress_2, &TaskManager::progressCount_2},
        {PrefKeys::TaskCompleted_3, "", &noProgress, nullptr, 30, &TaskManager::getRewardObj_3, nullptr,
         &TaskManager::done_3, &TaskManager::fillProgress_3, &TaskManager::progressCount_3},
    };
    return tasks[index];
}

void TaskManager::OnCreate() {
    ApplovinManager::OnReward(AdPlacement::TaskVideo, *this, [this] { UnlockReward_3(); });
    icons = RewardIcons;
    TL_BIND(getRewardBtn_1);
    TL_BIND(getRewardBtn_2);
    TL_BIND(getRewardChest);
    TL_BIND(getRewardObj_1);
    TL_BIND(getRewardObj_2);
    TL_BIND(getRewardObj_3);
    TL_BIND(showAdsObj_3);
    TL_BIND(rewardObj);
    TL_BIND(rewardCount);
    TL_BIND(rewardImg);
    TL_BIND(fillProgress_1);
    TL_BIND(fillProgress_2);
    TL_BIND(fillProgress_3);
    TL_BIND(progressCount_1);
    TL_BIND(progressCount_2);
    TL_BIND(progressCount_3);
    TL_BIND(done_1);
    TL_BIND(done_2);
    TL_BIND(done_3);
    TL_BIND(rewardPopup);
    TL_BIND(rewardPopupChest);
    TL_BIND(chestAnim);
    TL_BIND(taskScreen);
    TL_BIND(closeBtn);
    TL_BIND(rewardOkBtn);
    TL_FIELD(difficult);
    TL_FIELD(completedTaskCount);
    TL_FIELD(maxCountTask_1);
    TL_FIELD(maxCountTask_2);
    TL_HANDLER(CheskTasksStatus);
    TL_HANDLER(CheckChestStatus);
    TL_HANDLER(UnlockReward_1);
    TL_HANDLER(UnlockReward_2);
    TL_HANDLER(GetRewardTask_1);
    TL_HANDLER(GetRewardTask_2);
    TL_HANDLER(ShowRewardedVideo);
    TL_HANDLER(UnlockReward_3);
    TL_HANDLER(GetRewardTask_3);
    TL_HANDLER(GetChestReward);
    TL_HANDLER(ResetTasks);
    TL_HANDLER(ShowTasks);
    TL_HANDLER(CloseTasks);
    TL_HANDLER(CloseReward);
    Modal::Attach(taskScreen, {.back = closeBtn});
    Modal::Attach(rewardObj, {.back = rewardOkBtn, .ok = rewardOkBtn});
}

void TaskManager::OnStart() {
    CheskTasksStatus();
    CheckChestStatus();
}

void TaskManager::DrawTask(const Task& t) {
    Object* group = this->*t.claimGroup;
    Object* done = this->*t.done;
    Image* fill = this->*t.fill;
    Text* count = this->*t.count;
    int goal = t.goal ? this->*t.goal : 1;
    auto show = [&](int progress) {
        if (count)
            count->text = std::to_string(progress) + "/" + std::to_string(goal);
        if (fill)
            fill->fillAmount = goal > 0 ? float(progress) / float(goal) : 1.0f;
    };
    if (Prefs::HasKey(t.completedKey)) {
        Hide(group);
        if (!t.claimButton)
            Hide(showAdsObj_3);
        show(goal);
        Show(done);
        return;
    }
    Hide(done);
    if (!t.claimButton) {
        // The video button stands where a claim button would.
        Show(showAdsObj_3);
        Hide(group);
        show(0);
        return;
    }
    Show(group);
    Button* button = this->*t.claimButton;
    if (button)
        button->interactable = false;
    *t.progress = Prefs::GetInt(t.progressKey, 0);
    if (*t.progress >= goal) {
        // Shown as the goal, however far past it the stored count went.
        *t.progress = goal;
        if (button)
            button->interactable = true;
    }
    show(*t.progress);
}

void TaskManager::CheskTasksStatus() {
    completedTaskCount = Prefs::GetInt(PrefKeys::CompletedTaskCount, 0);
    for (int i = 0; i < 3; ++i)
        DrawTask(TaskAt(i));
}

void TaskManager::CheckChestStatus() {
    completedTaskCount = Prefs::GetInt(PrefKeys::CompletedTaskCount, 0);
    Log::Info(std::to_string(completedTaskCount));
    if (completedTaskCount > 2) {
        if (getRewardChest)
            getRewardChest->interactable = true;
        if (chestAnim)
            chestAnim->Enable();
    }
}

void TaskManager::UnlockReward_1() {
    if (getRewardBtn_1)
        getRewardBtn_1->interactable = true;
}

void TaskManager::UnlockReward_2() {
    if (getRewardBtn_2)
        getRewardBtn_2->interactable = true;
}

void TaskManager::Claim(const Task& t) {
    // One grant: a task already claimed in this set pays nothing again,
    // whatever the button's state.
    if (Prefs::HasKey(t.completedKey))
        return;
    Wallet::AddCoins(t.coins);
    ShowRewardPopup(rewardObj, rewardCount, rewardImg, std::to_string(t.coins), icons[0]);
    Hide(this->*t.claimGroup);
    Show(this->*t.done);
    Show(rewardPopup);
    Hide(rewardPopupChest);
    AudioManager::PlayIfLive("purchase");
    Prefs::SetInt(t.completedKey, 1);
    completedTaskCount = Prefs::GetInt(PrefKeys::CompletedTaskCount, 0) + 1;
    Prefs::SetInt(PrefKeys::CompletedTaskCount, completedTaskCount);
    CheckChestStatus();
}

void TaskManager::GetRewardTask_1() { Claim(TaskAt(0)); }
void TaskManager::GetRewardTask_2() { Claim(TaskAt(1)); }
void TaskManager::GetRewardTask_3() { Claim(TaskAt(2)); }

void TaskManager::ShowRewardedVideo() { ApplovinManager::ShowRewardedAdIfLive(AdPlacement::TaskVideo); }

void TaskManager::UnlockReward_3() {
    // One video completes the task once: a second reward finds it claimed.
    if (Prefs::HasKey(PrefKeys::TaskCompleted_3))
        return;
    Hide(showAdsObj_3);
    Show(getRewardObj_3);
    if (progressCount_3)
        progressCount_3->text = "1/1";
    if (fillProgress_3)
        fillProgress_3->fillAmount = 1;
    GetRewardTask_3();
}

void TaskManager::GetChestReward() {
    // One grant: the chest pays once for three claims; its reset starts the
    // count again, so a second press finds it locked.
    if (Prefs::GetInt(PrefKeys::CompletedTaskCount, 0) <= 2)
        return;
    ShowEntrance(rewardObj);
    Hide(rewardPopup);
    ShowEntrance(rewardPopupChest);
    Wallet::AddCoins(ChestCoins);
    Lives::Grant(ChestLives);
    HintStock::Add(ChestHints);
    AudioManager::PlayIfLive("purchase");
    ResetTasks();
}

void TaskManager::ResetTasks() {
    Tasks::Reset();
    if (chestAnim) {
        chestAnim->ResetToFirstPose();
        chestAnim->Disable();
    }
    if (getRewardChest)
        getRewardChest->interactable = false;
    CheskTasksStatus();
    CheckChestStatus();
}

void TaskManager::ShowTasks() {
    Hide(rewardObj);
    CheskTasksStatus();
    CheckChestStatus();
    ShowEntrance(taskScreen);
}

void TaskManager::CloseTasks() {
    Hide(rewardObj);
    Hide(taskScreen);
}

void TaskManager::CloseReward() { Hide(rewardObj); }

bool TaskManager::ClaimWaiting() {
    // The stored counts, as the screen draws them.
    bool task1 = Tasks::Progress(TaskCounter::RightAnswers) >= Goal_1 && !Prefs::HasKey(PrefKeys::TaskCompleted_1);
    bool task2 = Tasks::Progress(TaskCounter::TournamentsDeep) >= Goal_2 && !Prefs::HasKey(PrefKeys::TaskCompleted_2);
    bool chest = Prefs::GetInt(PrefKeys::CompletedTaskCount, 0) > 2;
    return task1 || task2 || chest;
}

}  // namespace tl
