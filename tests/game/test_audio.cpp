// The sound registry: one process-wide instance, sounds by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AudioManager.h"
#include "platform/Audio.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Scheduler.h"
#include "tests/game/SceneFixture.h"

namespace tl {
namespace {

using testing_scene::SceneFixture;

class SoundRegistry : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Audio::ClearPlayed();
        layout = "object Audio\n  controller AudioManager\n";
        SceneManager::Load("S");
        SceneManager::ApplyPendingLoad();
    }
    static int Count(const std::string& name) {
        int n = 0;
        for (auto& s : Audio::Played())
            n += s == name;
        return n;
    }
};

TEST_F(SoundRegistry, MusicStartsWithTheRegistryAndSoundsPlayByName) {
    EXPECT_EQ(Count("music"), 1);
    ASSERT_TRUE(AudioManager::instance);
    AudioManager::instance->Play("correct");
    AudioManager::instance->Play("correct");  // a replay restarts it
    EXPECT_EQ(Count("correct"), 2);
    auto& sounds = AudioManager::instance->sounds;
    std::vector<std::string> names;
    for (auto& s : sounds)
        names.push_back(s.name);
    EXPECT_EQ(names, (std::vector<std::string>{"music", "button", "correct", "wrong", "hint", "purchase", "ball",
                                               "coins", "goal_1", "goal_2", "goal_3", "firework", "lose", "whistle",
                                               "puzzle_right", "puzzle_wrong", "puzzle_solved", "puzzle_lost"}));
    for (auto& s : sounds) {
        EXPECT_FLOAT_EQ(s.pitch, 1.0f) << s.name;
        EXPECT_EQ(s.loop, s.name == "music") << s.name;
        if (s.name != "music") {
            EXPECT_FLOAT_EQ(s.volume, 0.75f) << s.name;
        }
    }
}

TEST_F(SoundRegistry, AnUnknownSoundIsReportedAndPlaysNothing) {
    Audio::ClearPlayed();
    AudioManager::instance->Play("trumpet");
    EXPECT_TRUE(Audio::Played().empty());
    EXPECT_TRUE(Log::Contains("Sound: trumpet not found!"));
}

TEST_F(SoundRegistry, ASecondRegistryRemovesItselfAndTheFirstKeepsPlaying) {
    AudioManager* first = AudioManager::instance.Get();
    SceneManager::Reload();
    SceneManager::ApplyPendingLoad();
    SceneManager::RemoveDestroyed();
    EXPECT_EQ(AudioManager::instance.Get(), first);
    EXPECT_EQ(FindAll<AudioManager>().size(), 1u);
    EXPECT_EQ(Count("music"), 1);  // the copy did not start the music again
    Audio::ClearPlayed();
    AudioManager::PlayIfLive("goal_2");
    EXPECT_EQ(Count("goal_2"), 1);
}

}  // namespace
}  // namespace tl
