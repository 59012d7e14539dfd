// A screen over the play stops the whole level, in every level of the chapter: while the
// pause screen is open nothing in the world moves, no animation advances and no particle
// effect emits or ages, however long it stays open (the screens themselves aside).

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "platform/graphics/Animator.h"
#include "platform/graphics/ParticleEffect.h"
#include "screens/LevelWithUi.h"
#include "screens/PauseGameManager.h"
#include "support/TestGame.h"

namespace kb {
namespace {

struct Still {
  Vec2 position;
  std::string state;
  float stateTime = 0.0f;
  int particles = 0;
};

/// Where every active entity of the world stands and how far its animation and
/// particles are, by path; the screens' own entities are left out.
std::map<std::string, Still> World(Engine& engine) {
  std::map<std::string, Still> out;
  for (const auto& e : engine.entities()) {
    if (!e->ActiveInHierarchy() || e->Path().starts_with("Screens")) continue;
    Still s{e->Position()};
    if (const Animator* a = e->GetComponent<Animator>()) {
      s.state = a->CurrentStateName();
      s.stateTime = a->StateTime();
    }
    if (const ParticleEffect* p = e->GetComponent<ParticleEffect>()) s.particles = p->ParticleCount();
    out[e->Path()] = s;
  }
  return out;
}

class PauseFreezesEveryLevelTest : public testing::TestWithParam<int> {};

TEST_P(PauseFreezesEveryLevelTest, NothingMovesWhileThePauseScreenIsOpen) {
  const std::string scene = "Level " + std::to_string(GetParam());
  test::TestGame game;
  ASSERT_TRUE(test::LoadLevelShowingUi(game, scene));
  game.Step(420);  // past the title card, with the enemies on their rounds
  auto* pause = game->FindFirst<PauseGameManager>(true);
  ASSERT_NE(pause, nullptr) << scene;
  pause->PauseGame();
  game.Step(2);
  const auto before = World(game.engine());
  game.StepSeconds(3.0f);
  const auto after = World(game.engine());
  EXPECT_EQ(after.size(), before.size()) << scene << ": something came or went";
  for (const auto& [path, was] : before) {
    const auto it = after.find(path);
    if (it == after.end()) {
      ADD_FAILURE() << scene << ": " << path << " went away";
      continue;
    }
    const Still& is = it->second;
    EXPECT_LT(std::hypot(is.position.x - was.position.x, is.position.y - was.position.y), 1e-4f) << scene << ": " << path;
    EXPECT_EQ(is.state, was.state) << scene << ": " << path;
    EXPECT_EQ(is.stateTime, was.stateTime) << scene << ": " << path;
    EXPECT_EQ(is.particles, was.particles) << scene << ": " << path;
  }
}

INSTANTIATE_TEST_SUITE_P(FirstChapter, PauseFreezesEveryLevelTest, testing::Range(1, 11),
                         [](const testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace kb
