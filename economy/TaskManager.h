#pragma once
#include <array>
#include <string_view>

#include "platform/Animator.h"
#include "platform/Controller.h"
#include "platform/Ui.h"

namespace tl {

// The task screen: three tasks at a time (ten right classic answers, a
// tournament among the last four, one video watched here), each claimed for
// coins once its goal is met; the three claims open a chest that pays coins,
// lives and hints and starts a fresh set. Progress is counted elsewhere and
// stored; this screen draws it, unlocks the claims and pays.
class TaskManager : public Controller {
    TL_CLASS(TaskManager)
public:
    Button* getRewardBtn_1 = nullptr;
    Button* getRewardBtn_2 = nullptr;
    Button* getRewardChest = nullptr;
    Object* getRewardObj_1 = nullptr;
    Object* getRewardObj_2 = nullptr;
    Object* getRewardObj_3 = nullptr;
    Object* showAdsObj_3 = nullptr;
    Object* rewardObj = nullptr;
    Text* rewardCount = nullptr;
    Image* rewardImg = nullptr;
    std::array<Picture, 3> icons;  // coins, lives, hints
    Image* fillProgress_1 = nullptr;
    Image* fillProgress_2 = nullptr;
    Image* fillProgress_3 = nullptr;
    Text* progressCount_1 = nullptr;
    Text* progressCount_2 = nullptr;
    Text* progressCount_3 = nullptr;
    Object* done_1 = nullptr;
    Object* done_2 = nullptr;
    Object* done_3 = nullptr;
    int difficult = 0;
    int completedTaskCount = 0;
    static constexpr int Goal_1 = 10, Goal_2 = 1;
    int maxCountTask_1 = Goal_1;
    int maxCountTask_2 = Goal_2;
    Object* rewardPopup = nullptr;
    Object* rewardPopupChest = nullptr;
    Animation* chestAnim = nullptr;
    // The screen itself, its close button and the pop-up's.
    Object* taskScreen = nullptr;
    Object* closeBtn = nullptr;
    Object* rewardOkBtn = nullptr;

    static constexpr int ChestCoins = 100, ChestLives = 5, ChestHints = 3;

    void CheskTasksStatus();
    void CheckChestStatus();
    void UnlockReward_1();
    void UnlockReward_2();
    void GetRewardTask_1();
    void GetRewardTask_2();
    void ShowRewardedVideo();
    void UnlockReward_3();
    void GetRewardTask_3();
    void GetChestReward();
    void ResetTasks();

    // The menu's tasks button, the screen's close button, the pop-up's button.
    void ShowTasks();
    void CloseTasks();
    void CloseReward();

    // A claim waits: a goal met and not claimed, or the chest ready to open.
    static bool ClaimWaiting();

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    struct Task;
    static const Task& TaskAt(int index);
    void DrawTask(const Task& t);
    void Claim(const Task& t);
};

}  // namespace tl
