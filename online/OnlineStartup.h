#pragma once
#include <string>

namespace tl {

// The online side's start and end, from the game's start-up and shut-down:
// the credential store, and the backend client pointed at `--backend URL`
// or at the local server started here.
void StartOnline(const std::string& dataDir);
void StopOnline();

}  // namespace tl
