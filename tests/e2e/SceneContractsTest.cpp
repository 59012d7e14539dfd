// What the code looks up by name, tag and type, in every scene the game ships: each
// level and menu, loaded by name as the game loads it, logs no error on its first frames,
// and each level gives its components the partners they reach for (the one ninja, the
// scene's singletons, the shared sounds by their numbers, the phone controls' stealth
// button, the key gate's hint panel, the global light the caves darken, the arena's
// counter, the camera's background).

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/ProjectSettings.h"
#include "enemies/Destructible.h"
#include "enemies/EnemyAttack.h"
#include "enemies/EnemyHealth.h"
#include "enemies/EnemyMovement.h"
#include "platform/physics/Collider.h"
#include "player/CheckpointManager.h"
#include "player/PlayerAttacking.h"
#include "player/PlayerConfiguration.h"
#include "player/StealthHayStack.h"
#include "presentation/AudioManager.h"
#include "presentation/CavernLightManager.h"
#include "presentation/LensrigManager.h"
#include "screens/PlayerStatusUI.h"
#include "support/TestGame.h"
#include "world/BossLevelManager.h"
#include "world/EnemyControllerUI.h"
#include "world/GatesController.h"

namespace kb {
namespace {

/// True when the component is one of the scene now loaded (compared by address only, so
/// a singleton left pointing at a component of an unloaded scene is never read).
template <class T>
bool InScene(Engine& engine, const T* c) {
  if (!c) return false;
  for (const T* live : engine.FindAll<T>(true))
    if (live == c) return true;
  return false;
}

class SceneContractsTest : public testing::TestWithParam<std::string> {};

TEST_P(SceneContractsTest, TheSceneLoadsCleanAndItsComponentsFindTheirPartners) {
  const std::string scene = GetParam();
  test::TestGame game;
  ASSERT_TRUE(game->LoadSceneNow(scene)) << scene;
  EXPECT_TRUE(game->LastLoadProblems().empty()) << scene;
  game.Step(3);
  for (const LogLine& line : game.log().Lines())
    if (line.level == LogLevel::Error) ADD_FAILURE() << scene << " logged: " << line.text;
  if (!scene.starts_with("Level ")) return;

  const auto players = game->FindAllWithTag("Player");
  ASSERT_EQ(players.size(), 1u) << scene << ": one entity tagged \"Player\"";
  EXPECT_EQ(players[0]->name(), "Player") << scene;
  // The singletons the other parts reach through are this scene's own.
  EXPECT_TRUE(InScene(game.engine(), PlayerConfiguration::instance)) << scene;
  EXPECT_TRUE(InScene(game.engine(), AudioManager::instance)) << scene;
  EXPECT_TRUE(InScene(game.engine(), PlayerStatusUI::instance)) << scene;
  EXPECT_TRUE(InScene(game.engine(), CheckpointManager::Instance)) << scene;
  // The shared sounds: every slot of the effect table holds a sound, and so does every
  // sword swing.
  if (AudioManager* audio = AudioManager::instance) {
    EXPECT_GE(audio->sfx.size(), 17u) << scene;
    for (size_t i = 0; i < audio->sfx.size(); ++i) {
      EXPECT_TRUE(audio->sfx[i] && audio->sfx[i]->clip) << scene << ": effect slot " << i;
    }
    EXPECT_FALSE(audio->katanaSFX.empty()) << scene;
    for (const Ref<AudioSource>& swing : audio->katanaSFX) EXPECT_TRUE(swing && swing->clip) << scene;
  }
  // Lighting: the caves darken the global light, and every level is lit by one.
  EXPECT_NE(game->FindEntity("GLOBAL LIGHT"), nullptr) << scene;
  for (CavernLightManager* cave : game->FindAll<CavernLightManager>(true)) {
    EXPECT_EQ(cave->globalLight.Get(), game->FindEntity("GLOBAL LIGHT")) << scene;
  }

  // Sight and strikes: the enemies look for and hit the layer "Player", not a ninja
  // hiding on "PlayerStealth"; the katana reaches every enemy and breakable object.
  const ProjectSettings& project = game->project();
  const int playerLayer = project.LayerIndex("Player"), stealthLayer = project.LayerIndex("PlayerStealth");
  EXPECT_EQ(players[0]->layer(), playerLayer) << scene;
  for (EnemyMovement* m : game->FindAll<EnemyMovement>(true)) {
    EXPECT_TRUE(m->playerLayer.Contains(playerLayer)) << scene << ": " << m->entity().Path();
    EXPECT_FALSE(m->playerLayer.Contains(stealthLayer)) << scene << ": " << m->entity().Path();
  }
  for (EnemyAttack* a : game->FindAll<EnemyAttack>(true)) {
    EXPECT_TRUE(a->playerLayers.Contains(playerLayer)) << scene << ": " << a->entity().Path();
    EXPECT_FALSE(a->playerLayers.Contains(stealthLayer)) << scene << ": " << a->entity().Path();
  }
  const PlayerAttacking* katana = players[0]->GetComponent<PlayerAttacking>();
  ASSERT_NE(katana, nullptr) << scene;
  auto struck = [&](const Entity& target) {
    for (const Collider* c : target.GetComponents<Collider>())
      if (!c->isTrigger && katana->enemyLayers.Contains(target.layer())) return true;
    return false;
  };
  for (EnemyHealth* h : game->FindAll<EnemyHealth>(true)) EXPECT_TRUE(struck(h->entity())) << scene << ": " << h->entity().Path();
  for (Destructible* d : game->FindAll<Destructible>(true)) EXPECT_TRUE(struck(d->entity())) << scene << ": " << d->entity().Path();

  if (!game->FindAll<StealthHayStack>(true).empty()) {
    Entity* controls = game->FindEntity("Player Controls Right", true);  // behind the title card
    ASSERT_NE(controls, nullptr) << scene << ": hay stacks need the phone controls";
    Entity* button = controls->FindChild("Stealth Button");
    ASSERT_NE(button, nullptr) << scene;
    EXPECT_FALSE(button->activeSelf()) << scene << ": the stealth button waits for a hay stack";
  }
  const auto gates = game->FindAll<GatesController>(true);
  EXPECT_LE(gates.size(), 1u) << scene << ": one key gate a scene, for its one hint panel";
  for (GatesController* gate : gates) {
    Entity* tip = game->FindEntity("Tip Canvas", true);
    ASSERT_NE(tip, nullptr) << scene;
    EXPECT_EQ(gate->canvasGM.Get(), tip) << scene;
    EXPECT_FALSE(tip->activeSelf()) << scene << ": the hint is hidden until the ninja stands at the gate";
  }
  if (!game->FindAll<BossLevelManager>(true).empty()) {
    EXPECT_NE(game->FindFirst<EnemyControllerUI>(), nullptr) << scene << ": the arena counts its enemies";
  }
  for (LensrigManager* rig : game->FindAll<LensrigManager>(true)) {
    EXPECT_EQ(rig->platformBackground.Get(), game->FindEntity("Platform Background")) << scene;
  }
}

std::vector<std::string> ShippedScenes() {
  test::TestGame game;
  std::vector<std::string> out;
  for (const SceneEntry& s : game->project().scenes) out.push_back(s.name);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Shipped, SceneContractsTest, testing::ValuesIn(ShippedScenes()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name;
                           for (char c : info.param)
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           return name;
                         });

// Going back to the main menu takes the level's singletons with it: nothing reaches a
// component of a level that is gone.
TEST(SceneContractsTest, LeavingALevelForTheMainMenuClearsItsSingletons) {
  test::TestGame game;
  ASSERT_TRUE(game->LoadSceneNow("Level 10"));
  game.Step(3);
  ASSERT_NE(PlayerConfiguration::instance, nullptr);
  ASSERT_TRUE(game->LoadScene("Main Menu"));
  game.Step(2);
  ASSERT_EQ(game->ActiveSceneName(), "Main Menu");
  EXPECT_EQ(PlayerConfiguration::instance, nullptr);
  EXPECT_EQ(AudioManager::instance, nullptr);
  EXPECT_EQ(PlayerStatusUI::instance, nullptr);
  EXPECT_EQ(CheckpointManager::Instance, nullptr);
}

}  // namespace
}  // namespace kb
