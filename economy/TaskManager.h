#pragma once
#include "platform/Controller.h"

namespace tl {

// The three tasks and the chest. Until the tasks screen exists these
// refresh nothing.
class TaskManager : public Controller {
    TL_CLASS(TaskManager)
public:
    void CheskTasksStatus() {}
    void CheckChestStatus() {}

protected:
    void OnCreate() override {
        TL_HANDLER(CheskTasksStatus);
        TL_HANDLER(CheckChestStatus);
    }
};

}  // namespace tl
