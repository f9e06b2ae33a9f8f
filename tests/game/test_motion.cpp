// Reduce motion: an entrance is a short fade into its last pose, any other
// clip takes its last pose at once (no shake, pop or colour flash),
// decorative animations hold their last pose, effects are not copied, and a
// gameplay animation moves on, or steps through its stops; game time and
// delayed calls count as ever. Each case runs with the setting off too, to
// show that it is the setting that stills what it stills.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/Animator.h"
#include "platform/Clock.h"
#include "platform/Motion.h"
#include "platform/Scene.h"
#include "platform/Scheduler.h"
#include "tests/game/SceneFixture.h"

namespace tl {
namespace {

using testing_scene::RunFrames;
using testing_scene::SceneFixture;

class ReducedMotion : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        layout =
            "object Panel\n"
            "  clip show dur=0.45 ease=back scale=0.3,1.12,1 alpha=0,1,1 x=0,40,0\n"
            "  clip wrong dur=0.5 ease=linear x=0,-26,24,-18,12,-6,0 rot=0,-2,2,-1,1,0,0\n"
            "  clip hurry dur=0.4 ease=out scale=1.45,1 g=0.45,1 b=0.45,1\n"
            "  object Rays\n"
            "    animation dur=2 loop rot=0,360 alpha=0.4,1,0.4\n"
            "  object Confetti\n"
            "    animation dur=2 y=0,-300 alpha=1,0\n"
            "  object Needle\n"
            "    animation dur=1.7 loop ease=inout rot=-84,84,-84\n"
            "object Fx hidden\n"
            "  object Star\n"
            "    animation dur=1 scale=0,1\n";
    }
    void TearDown() override {
        Motion::Reduce(false);
        SceneFixture::TearDown();
    }
    Object* Find(std::string_view path) {
        Object* o = SceneManager::Active()->FindPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    // The poses of `o` frame by frame over `seconds`.
    static std::vector<Pose> Poses(Object* o, double seconds) {
        std::vector<Pose> poses;
        for (int i = 0; i < int(seconds * 60); ++i) {
            RunFrames(1);
            poses.push_back(o->pose);
        }
        return poses;
    }
    static bool AllAtRest(const std::vector<Pose>& poses) {
        return std::all_of(poses.begin(), poses.end(), [](const Pose& p) {
            return p.scale == Vec2{1, 1} && p.offset == Vec2{0, 0} && p.rotation == 0 && p.tint == Color::White();
        });
    }
};

TEST_F(ReducedMotion, AnEntranceIsAShortFadeIntoItsLastPose) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "full motion");
        Motion::Reduce(reduced);
        Load("Motion");
        Object* panel = Find("Panel");
        panel->Hide();
        panel->ShowEntrance();
        EXPECT_EQ(panel->pose.alpha, 0);
        const std::vector<Pose> poses = Poses(panel, 0.6);
        EXPECT_EQ(AllAtRest(poses), reduced);
        EXPECT_EQ(poses.back().alpha, 1);
        if (reduced) {
            // Only the alpha moves, up, and it is whole after the fade's time.
            for (size_t i = 1; i < poses.size(); ++i)
                EXPECT_GE(poses[i].alpha, poses[i - 1].alpha);
            const size_t fadeFrames = size_t(Animator::ReducedEntranceSeconds * 60 + 0.5);
            EXPECT_LT(poses[fadeFrames / 2].alpha, 1);
            EXPECT_EQ(poses[fadeFrames].alpha, 1);
        }
    }
}

TEST_F(ReducedMotion, NoClipShakesPopsOrFlashes) {
    for (bool reduced : {false, true})
        for (const char* clip : {"wrong", "hurry"}) {
            SCOPED_TRACE(testing::Message() << clip << (reduced ? " reduced" : " full motion"));
            Motion::Reduce(reduced);
            Load("Motion");
            Object* panel = Find("Panel");
            panel->Get<Animator>()->SetTrigger(clip);
            std::vector<Pose> poses{panel->pose};
            for (const Pose& p : Poses(panel, 0.6))
                poses.push_back(p);
            EXPECT_EQ(AllAtRest(poses), reduced);
            EXPECT_TRUE(AllAtRest({poses.back()}));
        }
}

TEST_F(ReducedMotion, DecorativeAnimationsHoldTheirLastPoseAndEffectsAreNotCopied) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "full motion");
        Motion::Reduce(reduced);
        Load("Motion");
        Object* rays = Find("Panel/Rays");
        Object* confetti = Find("Panel/Confetti");
        RunFrames(1);
        const std::vector<Pose> turning = Poses(rays, 0.5);
        EXPECT_EQ(turning.front() == turning.back(), reduced);
        if (reduced) {
            // The loop's last keys: a whole turn, the faint end of its pulse;
            // the one-shot has already flown and faded.
            EXPECT_EQ(turning.back().rotation, 360);
            EXPECT_FLOAT_EQ(turning.back().alpha, 0.4f);
            EXPECT_EQ(confetti->pose.alpha, 0);
            EXPECT_EQ(confetti->pose.offset.y, -300);
        } else {
            EXPECT_GT(confetti->pose.alpha, 0);
        }
        Object* fx = Find("Fx");
        Object* panel = Find("Panel");
        const size_t children = panel->Children().size();
        Object* copy = SpawnEffect(fx, panel, 3.0);
        EXPECT_EQ(copy == nullptr, reduced);
        EXPECT_EQ(panel->Children().size(), children + (reduced ? 0 : 1));
    }
}

TEST_F(ReducedMotion, AGameplayAnimationMovesOnOrStepsThroughItsStopsAndTimeCounts) {
    Motion::Reduce(true);
    Load("Motion");
    Object* needle = Find("Panel/Needle");
    auto* swing = needle->Get<Animation>();
    ASSERT_NE(swing, nullptr);
    swing->gameplay = true;
    const std::vector<Pose> swinging = Poses(needle, 0.5);
    EXPECT_NE(swinging.front().rotation, swinging.back().rotation);

    // With stops it holds each for half a second, in their order, round again.
    swing->steps.tracks = {{TweenProperty::Rotation, {-42, 17, 59, 17}}};
    swing->stepSeconds = 0.5f;
    swing->ResetToFirstPose();
    const double start = GameClock::Time();
    bool called = false;
    Scheduler::Invoke(
        needle->Life(), [&called] { called = true; }, 2.0);
    std::vector<float> shown;
    for (int half = 0; half < 5; ++half) {
        const std::vector<Pose> held = Poses(needle, 0.5);
        // A step is held whole: the first frame of the next one may be its last.
        for (size_t i = 1; i + 1 < held.size(); ++i)
            EXPECT_EQ(held[i].rotation, held[1].rotation) << "step " << half;
        shown.push_back(held[15].rotation);
    }
    EXPECT_EQ(shown, (std::vector<float>{-42, 17, 59, 17, -42}));
    EXPECT_NEAR(GameClock::Time() - start, 2.5, 1e-6);
    EXPECT_TRUE(called);
}

}  // namespace
}  // namespace tl
