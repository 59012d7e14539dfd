// The order of hooks for scene loads and run-time templates, and frame dispatch.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/core/Template.h"
#include "support/TestGame.h"

namespace kb {
namespace {

// Records lifecycle hooks as text lines and compares the whole sequence with the expected one, so
// a missing, doubled or misplaced hook fails a test. HookJournal components write to one static
// journal, which outlives the game and is cleared before a test starts. Tests load a small scene,
// step frames or change an entity, then read the journal; several clear it in between to look at a
// single phase. Others check which entities survive a scene change and how a parent's transform
// carries over to its child.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// Writes every hook it receives into the journal as "<label>.<hook>".
class HookJournal : public Component {
 public:
  std::string label;
  // The loader must have filled in the label by now, since the tests expect "A.create" with its
  // prefix.
  void OnCreate() override { Journal().push_back(label + ".create"); }
  void OnEnable() override { Journal().push_back(label + ".enable"); }
  void OnDisable() override { Journal().push_back(label + ".disable"); }
  void OnFirstFrame() override { Journal().push_back(label + ".first"); }
  void OnFrame() override { Journal().push_back(label + ".frame"); }
  void OnRemove() override { Journal().push_back(label + ".remove"); }
};

// Registration lets scene JSON name the class as a "type" and set its label. The other hooks need
// no entry here.
KB_REFLECT(HookJournal) { t.Field("label", &HookJournal::label); }

// Instantiates a template from its first frame.
class TemplateSpawner : public Component {
 public:
  void OnFirstFrame() override {
    auto tmpl = Template::FromJson(
        nlohmann::json::parse(R"({"name": "Spawned", "components": [{"type": "HookJournal", "label": "S"}]})"),
        "spawned");
    // This runs while the engine is dispatching first frames, so the new entity's own first frame
    // has to be picked up after the current dispatch has begun.
    engine().Instantiate(*tmpl, {3, 4});
  }
};

KB_REFLECT(TemplateSpawner) {}

// The tests here need only the entity and hook machinery, so the game is made without services.
class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { Journal().clear(); }
  test::TestGame game{test::TestGameOptions{.services = false}};
};

// The scene is walked depth first, a parent before its child, and one kind of hook finishes for A,
// B and C before the next begins. The first frame hook appears once although two frames run.
TEST_F(LifecycleTest, EveryCreationHookRunsBeforeAnyEnableAndFirstFrameBeforeFrame) {
  ASSERT_TRUE(game.LoadScene(R"({"entities": [
    {"name": "A", "components": [{"type": "HookJournal", "label": "A"}]},
    {"name": "B", "components": [{"type": "HookJournal", "label": "B"}],
     "children": [{"name": "C", "components": [{"type": "HookJournal", "label": "C"}]}]}
  ]})"));
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A.create", "B.create", "C.create", "A.enable", "B.enable",
                                                 "C.enable"}));
  Journal().clear();
  game.Step(2);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A.first", "B.first", "C.first", "A.frame", "B.frame",
                                                 "C.frame", "A.frame", "B.frame", "C.frame"}));
}

TEST_F(LifecycleTest, InactiveEntitiesAreCreatedButStartOnlyWhenActivated) {
  ASSERT_TRUE(game.LoadScene(R"({"entities": [
    {"name": "Panel", "active": false, "components": [{"type": "HookJournal", "label": "P"}]}
  ]})"));
  EXPECT_EQ(Journal(), (std::vector<std::string>{"P.create"}));
  game.Step(3);
  EXPECT_EQ(Journal().size(), 1u);
  game.Find("Panel")->SetActive(true);
  game.Step(1);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"P.create", "P.enable", "P.first", "P.frame"}));
  // The disable line is expected without another step, so deactivation calls the hook directly.
  game.Find("Panel")->SetActive(false);
  EXPECT_EQ(Journal().back(), "P.disable");
}

TEST_F(LifecycleTest, TemplateCreatedAtRunTimeFollowsTheSameOrder) {
  ASSERT_TRUE(game.LoadScene(R"({"entities": [{"name": "Spawner", "components": [{"type": "TemplateSpawner"}]}]})"));
  game.Step(1);  // the spawner's first frame instantiates the template...
  Entity* spawned = game.Find("Spawned");
  ASSERT_NE(spawned, nullptr);
  EXPECT_EQ(spawned->Position(), Vec2(3, 4));
  // ...which starts at the next pending point, before any per-frame hook of its own.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"S.create", "S.enable", "S.first", "S.frame"}));
  game.Step(1);
  EXPECT_EQ(Journal().back(), "S.frame");
  // Four lines came from the first step and one from the second, so neither creation nor first
  // frame ran again.
  EXPECT_EQ(Journal().size(), 5u);
}

// Both switches call their hook at once, outside a frame. The two steps in between leave no line,
// and enabling again does not repeat the first frame.
TEST_F(LifecycleTest, DisablingAComponentStopsItsFrameHookAndEnablingRestoresIt) {
  ASSERT_TRUE(game.LoadScene(R"({"entities": [{"name": "A", "components": [{"type": "HookJournal", "label": "A"}]}]})"));
  game.Step(1);
  auto* c = game.Find("A")->GetComponent<HookJournal>();
  Journal().clear();
  c->SetEnabled(false);
  game.Step(2);
  c->SetEnabled(true);
  game.Step(1);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A.disable", "A.enable", "A.frame"}));
}

TEST_F(LifecycleTest, SceneLoadReplacesThePreviousSceneButKeepsKeptEntities) {
  ASSERT_TRUE(game.LoadScene(R"({"entities": [
    {"name": "Music", "keep": true, "components": [{"type": "HookJournal", "label": "M"}]},
    {"name": "Level Thing", "components": [{"type": "HookJournal", "label": "L"}]}
  ]})"));
  game.Step(1);
  // A Ref turns false once its entity is gone, so the checks after the load never touch a dead
  // pointer.
  Ref<Entity> music = game.Find("Music");
  Ref<Entity> thing = game.Find("Level Thing");
  ASSERT_TRUE(game->LoadSceneNow("Core Sandbox"));
  EXPECT_TRUE(music);
  EXPECT_FALSE(thing);
  EXPECT_EQ(game->ActiveSceneName(), "Core Sandbox");
  EXPECT_EQ(game->ActiveSceneIndex(), game->project().SceneIndex("Core Sandbox"));
  EXPECT_NE(game.Find("Child B"), nullptr);
}

TEST_F(LifecycleTest, RequestedSceneLoadTakesEffectAtTheEndOfTheFrame) {
  ASSERT_TRUE(game.LoadScene(R"({"entities": [{"name": "Old"}]})"));
  // The return value only says that the request was accepted: the old scene stays until the step
  // ends. An unknown name is refused in the call itself and logged.
  EXPECT_TRUE(game->LoadScene("Core Sandbox"));
  EXPECT_NE(game.Find("Old"), nullptr);  // still there until the frame ends
  game.Step(1);
  EXPECT_EQ(game.Find("Old"), nullptr);
  EXPECT_EQ(game->ActiveSceneName(), "Core Sandbox");
  EXPECT_FALSE(game->LoadScene("No Such Scene"));
  EXPECT_TRUE(game.log().ContainsError("No Such Scene"));
}

TEST_F(LifecycleTest, ReparentingALoadedEntityUnderAnInactiveParentDisablesItsTree) {
  ASSERT_TRUE(game.LoadScene(R"({"entities": [
    {"name": "Holder", "active": false},
    {"name": "Mount", "children": [{"name": "Rider", "components": [{"type": "HookJournal", "label": "R"}]}]}
  ]})"));
  game.Step(1);
  Journal().clear();
  // The disable has to travel through Mount, which has nothing to disable, down to Rider.
  game.Find("Mount")->SetParent(game.Find("Holder"));  // Mount itself has no components
  EXPECT_EQ(Journal(), (std::vector<std::string>{"R.disable"}));
}

// With the player at x 10, a local x of 1 gives 11, and after mirroring 10 - 1 = 9. Setting a
// world position runs the same sum backwards: (7 - 10) / -1 = 3.
TEST_F(LifecycleTest, ChildrenMirrorWithTheirParentsFacing) {
  Entity& player = game->CreateEntity("Player");
  Entity& hitPoint = game->CreateEntity("Hit Point", &player);
  player.SetPosition({10, 0});
  hitPoint.SetLocalPosition({1, 0.5f});
  EXPECT_EQ(hitPoint.Position(), Vec2(11, 0.5f));
  player.SetLocalScale({-1, 1, 0});
  EXPECT_EQ(hitPoint.Position(), Vec2(9, 0.5f));
  EXPECT_EQ(hitPoint.FacingSign(), -1.0f);
  hitPoint.SetPosition({7, 2});
  EXPECT_EQ(hitPoint.localPosition(), Vec2(3, 2));
}

}  // namespace
}  // namespace kb
