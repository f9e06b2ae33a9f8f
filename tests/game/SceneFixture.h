#pragma once
// One fresh engine for each test that builds scenes: no scene, no delayed
// calls or sequences, nothing queued for the main thread, no screen taking
// keys, the default controls, an empty log, an empty store, narration off
// over a fresh recording speech service and the game state as a new game
// has it; scenes are built from layout text the test gives.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "core/FirstTime.h"
#include "core/Params.h"
#include "platform/App.h"
#include "platform/Controls.h"
#include "platform/Input.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/Narration.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/Scheduler.h"

namespace tl::testing_scene {

// Runs frames of 1/60 s as the headless loop does.
inline void RunFrames(int n) {
    for (int i = 0; i < n; ++i)
        App::StepFrame(1.0 / 60.0);
}

// What the engine's tests share and every test leaves as it found it. The
// scene goes first: its controllers may still write as they end.
inline void ResetEngine() {
    SceneManager::Shutdown();
    Scheduler::Clear();
    MainThreadQueue::Clear();
    Input::Reset();
    Controls::Reset();
    Prefs::DeleteAll();
    // A fresh game as the tests start it: the first-time help already seen.
    FirstTime::MarkAllDone();
    Params::ResetToInitial();
    Log::ClearMemory();
    Narration::Reset();
    Speech::Set(nullptr);
}

class SceneFixture : public testing::Test {
protected:
    void SetUp() override {
        ResetEngine();
        SceneManager::SetBuilder([this](const std::string& name) {
            auto scene = std::make_unique<Scene>(name);
            auto it = layouts.find(name);
            Layout::Parse(it != layouts.end() ? it->second : layout, name, scene->Root(), scene.get());
            return scene;
        });
    }
    void TearDown() override { ResetEngine(); }

    // Loads a scene at once, as the end of a frame does.
    static void Load(const std::string& name) {
        SceneManager::Load(name);
        SceneManager::ApplyPendingLoad();
    }

    // Each scene's layout by name; a name not given is built from `layout`.
    std::map<std::string, std::string> layouts;
    std::string layout;
};

}  // namespace tl::testing_scene
