// The frame order with every service on: input, physics steps with their contact
// hooks, first frame, frame, routines, late frame, removals; no hook of a component
// before its first frame; the physics step cap and the long-frame clamp.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/core/Template.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "support/TestGame.h"

namespace kb {
namespace {

std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

constexpr const char* kJumpInput = R"({
  "name": "Order",
  "maps": [ { "name": "Player",
    "actions": [ {"name": "Jump", "kind": "PassThrough", "control": "Button", "interactions": ["Press"]} ],
    "bindings": [ {"action": "Jump", "path": "<Keyboard>/space"} ] } ]
})";

// Writes every hook it receives into the journal as "<label>.<hook>", hears the Jump
// action, and runs a routine that notes each frame it is resumed.
class FrameJournal : public Component {
 public:
  std::string label;
  bool listen = false;
  std::shared_ptr<InputActionAsset> actions;

  void Note(const char* what) { Journal().push_back(label + "." + what); }
  void OnCreate() override {
    if (listen && engine().input)
      actions = engine().input->CreateAsset(engine().input->LoadDefinition(kJumpInput, "order.json"));
  }
  void OnEnable() override {
    Note("enable");
    if (!actions) return;
    actions->Enable();
    actions->FindAction("Jump")->performed.Add([this](const InputActionContext&) { Note("input"); }, this);
  }
  void OnDisable() override {
    Note("disable");
    if (actions) actions->FindAction("Jump")->performed.RemoveKey(this);
  }
  void OnFirstFrame() override {
    Note("first");
    StartRoutine(Ticks());
  }
  void OnPhysicsStep() override { Note("step"); }
  void OnTriggerEnter(Collider&) override { Note("enter"); }
  void OnCollisionBegin(const Collision&) override { Note("begin"); }
  void OnFrame() override { Note("frame"); }
  void OnLateFrame() override { Note("late"); }
  void OnRemove() override { Note("remove"); }

 private:
  Routine Ticks() {
    for (;;) {
      co_await NextFrame();
      Note("routine");
    }
  }
};

KB_REFLECT(FrameJournal) {
  t.Field("label", &FrameJournal::label);
  t.Field("listen", &FrameJournal::listen);
}

std::vector<std::string> Only(const std::string& label) {
  std::vector<std::string> out;
  for (const std::string& line : Journal())
    if (line.rfind(label + ".", 0) == 0) out.push_back(line.substr(label.size() + 1));
  return out;
}

class FrameOrderTest : public ::testing::Test {
 protected:
  void SetUp() override { Journal().clear(); }
  // One physics step per frame.
  void Step(int frames = 1) { game.Step(frames, game->time().fixedDeltaTime); }
  test::TestGame game;
};

// A body inside a trigger zone, with a jump pressed before the very first frame.
constexpr const char* kZoneScene = R"({"entities": [
  {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4]}]},
  {"name": "Mover", "position": [0, 0],
   "components": [{"type": "PhysicsBody", "bodyType": "Dynamic", "gravityScale": 0},
                  {"type": "BoxCollider", "size": [1, 1]},
                  {"type": "FrameJournal", "label": "M", "listen": true}]}
]})";

TEST_F(FrameOrderTest, OneFrameRunsInputPhysicsContactsFirstFrameFrameRoutinesLateAndRemovals) {
  ASSERT_TRUE(game.LoadScene(kZoneScene));
  EXPECT_EQ(Only("M"), (std::vector<std::string>{"enable"}));
  Journal().clear();
  game->input->QueueEvent(InputEvent::Key(KeyCode::Space, true));
  Step();
  // The first frame comes before the input and the contact that the first frame brings.
  EXPECT_EQ(Only("M"), (std::vector<std::string>{"first", "input", "step", "enter", "frame", "late"}));

  Journal().clear();
  Step();
  EXPECT_EQ(Only("M"), (std::vector<std::string>{"step", "frame", "routine", "late"}));

  Journal().clear();
  game->Remove(*game.Find("Mover"));
  Step();
  // Still dispatched in the frame of its removal; disabled and told at its end.
  EXPECT_EQ(Only("M"), (std::vector<std::string>{"step", "frame", "routine", "late", "disable", "remove"}));
  EXPECT_EQ(game.Find("Mover"), nullptr);
}

// Instantiates a template overlapping the zone from one of its hooks, once.
class ZoneSpawner : public Component {
 public:
  std::string when;
  bool done = false;
  void Spawn(const char* hook) {
    if (done || when != hook) return;
    done = true;
    auto tmpl = Template::FromJson(nlohmann::json::parse(R"({"name": "Spawned",
      "components": [{"type": "PhysicsBody", "bodyType": "Dynamic", "gravityScale": 0},
                     {"type": "CircleCollider", "radius": 0.3},
                     {"type": "FrameJournal", "label": "S"}]})"),
                                   "spawned");
    engine().Instantiate(*tmpl, {0.5f, 0.5f});
  }
  void OnFrame() override { Spawn("frame"); }
  void OnPhysicsStep() override { Spawn("step"); }
  void OnLateFrame() override { Spawn("late"); }
  void OnCollisionBegin(const Collision&) override { Spawn("contact"); }
};

KB_REFLECT(ZoneSpawner) { t.Field("when", &ZoneSpawner::when); }

TEST_F(FrameOrderTest, ATemplateCreatedOverlappingATriggerStartsBeforeItsTriggerEnter) {
  for (const char* when : {"frame", "step", "late", "contact"}) {
    SCOPED_TRACE(when);
    // The spawner rests on a floor, so it has a contact to spawn from.
    ASSERT_TRUE(game.LoadScene(std::string(R"({"entities": [
      {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4]}]},
      {"name": "Floor", "position": [10, -1], "components": [{"type": "BoxCollider", "size": [4, 1]}]},
      {"name": "Spawner", "position": [10, -0.02],
       "components": [{"type": "PhysicsBody", "bodyType": "Dynamic"}, {"type": "BoxCollider", "size": [1, 1]},
                      {"type": "ZoneSpawner", "when": ")") + when + R"("}]}
    ]})"));
    Journal().clear();
    Step(4);
    const std::vector<std::string> spawned = Only("S");
    ASSERT_GE(spawned.size(), 3u);
    EXPECT_EQ(spawned[0], "enable");
    EXPECT_EQ(spawned[1], "first");
    EXPECT_NE(std::find(spawned.begin(), spawned.end(), "enter"), spawned.end());
  }
}

// Removes another entity from its first frame, and notes what it can still find.
class Remover : public Component {
 public:
  Ref<Entity> victim;
  bool foundByName = false, foundByTag = false, foundByType = false;
  void OnFirstFrame() override {
    engine().Remove(*victim);
    foundByName = engine().FindEntity("Victim") == victim.Get();
    foundByTag = engine().FindWithTag("Player") == victim.Get();
    foundByType = engine().FindFirst<FrameJournal>() == victim->GetComponent<FrameJournal>();
  }
};

TEST_F(FrameOrderTest, ARemovedEntityIsFoundAndDispatchedUntilTheEndOfItsFrame) {
  Entity& victim = game->CreateEntity("Victim");
  victim.SetTag("Player");
  victim.AddComponent<FrameJournal>().label = "V";
  Step();  // the victim has started
  Entity& remover = game->CreateEntity("Remover");
  Remover& r = remover.AddComponent<Remover>();
  r.victim = &victim;
  Journal().clear();
  Step();
  EXPECT_TRUE(r.foundByName);
  EXPECT_TRUE(r.foundByTag);
  EXPECT_TRUE(r.foundByType);
  EXPECT_EQ(Only("V"), (std::vector<std::string>{"step", "frame", "routine", "late", "disable", "remove"}));
  EXPECT_FALSE(r.victim);
  EXPECT_EQ(game->FindWithTag("Player"), nullptr);
}

// Counts its physics steps.
class StepCounter : public Component {
 public:
  int steps = 0;
  void OnPhysicsStep() override { ++steps; }
};

TEST_F(FrameOrderTest, ALongFrameIsClampedAndItsPhysicsStepsCapped) {
  StepCounter& counter = game->CreateEntity("Counter").AddComponent<StepCounter>();
  const float step = game->time().fixedDeltaTime;
  game.Step(1, step);
  ASSERT_EQ(counter.steps, 1);

  // A five-second stall counts as a quarter of a second of game time...
  const double before = game->time().time;
  game.Step(1, 5.0f);
  EXPECT_NEAR(game->time().time - before, 0.25, 1e-6);
  EXPECT_FLOAT_EQ(game->time().unscaledDeltaTime, 0.25f);
  // ...of which physics runs only the capped number of steps, and drops the rest
  // instead of catching up over the next frames.
  EXPECT_EQ(counter.steps, 1 + Engine::kMaxPhysicsStepsPerFrame);
  game.Step(1, step);
  EXPECT_EQ(counter.steps, 2 + Engine::kMaxPhysicsStepsPerFrame);

  // Frames shorter than a step accumulate; time scale 0 and negative deltas run none.
  counter.steps = 0;
  game.Step(3, step / 3.0f);
  EXPECT_EQ(counter.steps, 1);
  game->SetTimeScale(0.0f);
  game.Step(10, step);
  game->SetTimeScale(1.0f);
  game.Step(1, -1.0f);
  EXPECT_EQ(counter.steps, 1);
}

}  // namespace
}  // namespace kb
