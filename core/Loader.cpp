#include "core/Loader.h"

#include "platform/Scene.h"

namespace tl {

TL_CONTROLLER(Loader)

void Loader::OnCreate() { TL_HANDLER(ShowMainScene); }

void Loader::OnStart() { Invoke(&Loader::ShowMainScene, 3.0); }

void Loader::ShowMainScene() { SceneManager::Load("Main"); }

}  // namespace tl
