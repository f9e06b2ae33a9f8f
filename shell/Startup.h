#pragma once

namespace tl {

// Puts the desktop's real services in place of the doubles and starts what
// runs beside the game (analytics file, the local backend), before the first
// scene loads; ends them after the last frame.
void InstallStartup();

}  // namespace tl
