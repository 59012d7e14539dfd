// Checkpoints: the one touched last is the respawn point and the only one lit, a second
// touch of the lit one does nothing, a checkpoint at the world origin counts as none, and
// the respawn point is forgotten when a level loads.

#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/graphics/SpriteRenderer.h"
#include "player/Checkpoint.h"
#include "player/CheckpointManager.h"
#include "player/PlayerFixture.h"
#include "presentation/AudioManager.h"

namespace kb {
namespace {

using test::PlayerFixture;

// Two checkpoints on the fixture's ground strip, A left and B right of the start, with
// the shared sounds.
const char* kTwoCheckpoints = R"({"name": "Checkpoints", "components": [{"type": "CheckpointManager"}]},
  {"template": "templates/checkpoint.json", "name": "A", "position": [-8, 0]},
  {"template": "templates/checkpoint.json", "name": "B", "position": [8, 0]},
  {"template": "templates/level_audio.json"})";

struct CheckpointLevel : PlayerFixture {
  CheckpointLevel() : PlayerFixture(kTwoCheckpoints) {
    a = game.Find("A")->GetComponent<Checkpoint>();
    b = game.Find("B")->GetComponent<Checkpoint>();
  }
  /// Walks the player into a checkpoint (placed on it) and out again.
  void Touch(Checkpoint* c) {
    player->SetPosition(c->entity().Position() + Vec2{0, 0.7f});
    Step(3);
    player->SetPosition({0, 0.7f});
    Step(3);
  }
  Vec2 Respawn() const { return Checkpoint::LastCheckpointPosition.XY(); }
  Vec2 SpawnOf(Checkpoint* c) const { return c->entity().FindChild("Spawn Point")->Position(); }
  Color Tint(Checkpoint* c) const { return c->spriteRenderer->GetColor(); }
  Checkpoint* a = nullptr;
  Checkpoint* b = nullptr;
};

TEST(CheckpointTest, ALevelStartsWithEveryCheckpointDarkAndNoRespawnPoint) {
  Checkpoint::LastCheckpointPosition = {3, 4, 0};  // as another level left it
  CheckpointLevel l;
  EXPECT_EQ(Checkpoint::LastCheckpointPosition, Vec3{});
  EXPECT_FALSE(l.a->isCheckpointActive || l.b->isCheckpointActive);
  EXPECT_EQ(CheckpointManager::Instance->checkpoints.size(), 2u);
  EXPECT_LT(l.Tint(l.a).r, 0.5f) << "dark as placed";
  EXPECT_EQ(l.a->playerStartPoisition, Vec2(0, 0.68f));
}

TEST(CheckpointTest, TheCheckpointTouchedLastIsTheOnlyOneLitAndTheRespawnPoint) {
  CheckpointLevel l;
  const Color dark = l.Tint(l.a);
  l.Touch(l.a);
  EXPECT_TRUE(l.a->isCheckpointActive);
  EXPECT_TRUE(l.a->checkpointActivated);
  EXPECT_EQ(l.Respawn(), l.SpawnOf(l.a));
  EXPECT_EQ(l.Tint(l.a), Color::White());
  EXPECT_TRUE(l.a->butterfliesParticles->IsPlaying());

  l.Touch(l.b);
  EXPECT_TRUE(l.b->isCheckpointActive);
  EXPECT_FALSE(l.a->isCheckpointActive);
  EXPECT_FALSE(l.a->checkpointActivated);
  EXPECT_EQ(l.Tint(l.a), dark);
  EXPECT_FALSE(l.a->butterfliesParticles->IsAlive()) << "stopped and cleared";
  EXPECT_EQ(l.Respawn(), l.SpawnOf(l.b));

  l.Touch(l.a);
  EXPECT_TRUE(l.a->isCheckpointActive);
  EXPECT_FALSE(l.b->isCheckpointActive);
  EXPECT_EQ(l.Tint(l.b), dark);
  EXPECT_EQ(l.Respawn(), l.SpawnOf(l.a));
  EXPECT_EQ(l.game.log().Count("ActivateCheckpoint"), 3);
}

TEST(CheckpointTest, TouchingTheLitCheckpointAgainPlaysNothing) {
  CheckpointLevel l;
  l.Touch(l.a);
  AudioSource* sound = AudioManager::instance->sfx[0].Get();
  ASSERT_TRUE(sound->IsPlaying());
  l.Step(20);
  const double heard = sound->PlaybackTime();
  ParticleEffect* burst = l.a->checkpointParticles.Get();
  l.Step(60);  // the burst is over
  ASSERT_FALSE(burst->IsPlaying());
  l.Touch(l.a);
  EXPECT_FALSE(burst->IsPlaying());
  EXPECT_GT(sound->PlaybackTime(), heard) << "the sound was not started again";
  EXPECT_EQ(l.game.log().Count("ActivateCheckpoint"), 1);
}

TEST(CheckpointTest, OnlyThePlayerLightsACheckpoint) {
  PlayerFixture f(std::string(kTwoCheckpoints) + R"(, {"name": "Crate", "layer": "Destructible", "position": [8, 3],
    "components": [{"type": "PhysicsBody", "bodyType": "Dynamic"}, {"type": "BoxCollider", "size": [0.8, 0.8]}]})");
  f.Step(60);  // the crate falls through B's lantern onto the ground
  ASSERT_LT(f.game.Find("Crate")->Position().y, 1.0f);
  EXPECT_FALSE(f.game.Find("B")->GetComponent<Checkpoint>()->isCheckpointActive);
  EXPECT_EQ(Checkpoint::LastCheckpointPosition, Vec3{});
}

struct SpawnCase {
  const char* name;
  const char* checkpoint;  // extra scene entities
  bool counts;             // the death screen offers a respawn
  Vec2 respawn;
};

class CheckpointSpawnTest : public ::testing::TestWithParam<SpawnCase> {};

// A checkpoint whose spawn point lies at the world origin is no checkpoint for the death
// screen; one without a spawn point respawns the player on itself.
TEST_P(CheckpointSpawnTest, TheRespawnPointIsTheSpawnPositionOrTheCheckpointItself) {
  const SpawnCase& c = GetParam();
  PlayerFixture f(std::string(R"({"name": "Checkpoints", "components": [{"type": "CheckpointManager"}]},)") +
                  c.checkpoint);
  Checkpoint* cp = f.game.Find("C")->GetComponent<Checkpoint>();
  f.player->SetPosition(cp->entity().Position() + Vec2{0, 0.7f});
  f.Step(3);
  ASSERT_TRUE(cp->isCheckpointActive);
  EXPECT_EQ(Checkpoint::LastCheckpointPosition.XY(), c.respawn);
  const Vec3 p = Checkpoint::LastCheckpointPosition;
  EXPECT_EQ(p.x * p.x + p.y * p.y + p.z * p.z >= 9.99999944e-11f, c.counts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckpointSpawnTest,
    ::testing::Values(
        SpawnCase{"SpawnPointAtTheOrigin",
                  R"({"name": "Origin"}, {"name": "C", "position": [6, 0], "layer": "Trigger", "components": [
                       {"type": "BoxCollider", "isTrigger": true, "size": [1, 2], "offset": [0, 1]},
                       {"type": "Checkpoint", "spawnPosition": "Origin"}]})",
                  false, {0, 0}},
        SpawnCase{"NoSpawnPoint",
                  R"({"name": "C", "position": [6, 0], "layer": "Trigger", "components": [
                       {"type": "BoxCollider", "isTrigger": true, "size": [1, 2], "offset": [0, 1]},
                       {"type": "Checkpoint"}]})",
                  true, {6, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CheckpointTest, SetPositionOnStartPutsThePlayerWhereTheLevelBegan) {
  CheckpointLevel l;
  l.player->SetPosition({5, 3});
  l.a->SetPositionOnStartOp();
  EXPECT_EQ(l.player->Position(), Vec2(0, 0.68f));
}

}  // namespace
}  // namespace kb
