// Removal at the end of the frame, safe references, and routines that end with their owner.

#include <gtest/gtest.h>

#include "platform/core/Reflection.h"
#include "support/TestGame.h"

namespace kb {
namespace {

// Records what the engine does to a component: frames run, routine resumptions and the removal
// hook. The tests read these counts while the component lives, and through the removals pointer
// once it is gone.
class Counter : public Component {
 public:
  int frames = 0;
  int resumes = 0;
  bool removedHook = false;
  int* removals = nullptr;  // counts OnRemove where the test can read it afterwards
  void OnFrame() override { ++frames; }
  void OnRemove() override {
    removedHook = true;
    if (removals) ++*removals;
  }
  // Loops without end, so it leaves the engine's routine list only when something ends it from
  // outside. It adds one to resumes for each frame it is woken in.
  Routine Tick() {
    for (;;) {
      co_await NextFrame();
      ++resumes;
    }
  }
};

class RemovalTest : public ::testing::Test {
 protected:
  test::TestGame game{test::TestGameOptions{.services = false}};
};

TEST_F(RemovalTest, RemovalWaitsForTheEndOfTheFrameAndTakesTheChildren) {
  Entity& parent = game->CreateEntity("Parent");
  Entity& child = game->CreateEntity("Child", &parent);
  Counter& childCounter = child.AddComponent<Counter>();
  Ref<Entity> parentRef = &parent;
  Ref<Entity> childRef = &child;
  Ref<Counter> counterRef = &childCounter;
  game.Step(1);

  game->Remove(parent);
  // References still read their targets for the rest of this frame...
  EXPECT_TRUE(parentRef);
  EXPECT_TRUE(counterRef);
  // Removing the parent marks the child at once, though both objects stay alive until the step
  // below ends the frame.
  EXPECT_TRUE(parent.IsRemoved() && child.IsRemoved());
  // ...and finds still see them, until the frame ends.
  EXPECT_EQ(game->FindEntity("Child"), &child);
  EXPECT_EQ(game->FindPath("Parent/Child"), &child);
  EXPECT_EQ(game->FindFirst<Counter>(), &childCounter);
  game.Step(1);
  EXPECT_EQ(game->FindEntity("Child"), nullptr);
  EXPECT_EQ(game->FindFirst<Counter>(), nullptr);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(counterRef);
  EXPECT_EQ(counterRef.Get(), nullptr);
}

TEST_F(RemovalTest, ARemovedComponentGoesAtTheEndOfTheFrameAndItsReferencesEmpty) {
  Entity& e = game->CreateEntity("E");
  Counter& c = e.AddComponent<Counter>();
  Ref<Counter> ref = &c;
  game.Step(2);
  // Two steps, two OnFrame calls: the component was running normally before its removal.
  EXPECT_EQ(c.frames, 2);
  game->RemoveComponent(c);
  EXPECT_TRUE(c.IsRemoved());
  EXPECT_EQ(e.GetComponent<Counter>(), &c);  // until the frame ends
  game.Step(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(e.GetComponent<Counter>(), nullptr);
  // Removing a component leaves its entity in place.
  EXPECT_NE(game->FindEntity("E"), nullptr);
}

// A reference must tell its old target from a newer object in the same storage. Ten creations
// after the removal give the freed slot a chance to be taken again; the reference must still read
// as empty.
TEST_F(RemovalTest, ReferenceToASlotReusedByANewObjectStaysEmpty) {
  Entity& a = game->CreateEntity("A");
  Ref<Entity> ref = &a;
  game->Remove(a);
  game.Step(1);
  for (int i = 0; i < 10; ++i) game->CreateEntity("New " + std::to_string(i));
  EXPECT_FALSE(ref);
}

// One way for a routine to end. The function is a plain pointer, so the lambdas given below cannot
// capture and get the engine and the owner as arguments.
struct RoutineEndCase {
  const char* name;
  void (*end)(Engine&, Entity&);
};

class RoutineEndTest : public ::testing::TestWithParam<RoutineEndCase> {};

TEST_P(RoutineEndTest, RoutineIsNeverResumedAfterItsOwnerGoes) {
  test::TestGame game{test::TestGameOptions{.services = false}};
  Entity& e = game->CreateEntity("Owner");
  Counter& c = e.AddComponent<Counter>();
  c.StartRoutine(c.Tick());
  game.Step(3);
  // The routine wakes once per frame, so three steps give three resumptions. This proves it was
  // running before it is ended.
  ASSERT_EQ(c.resumes, 3);
  Ref<Entity> owner = &e;
  GetParam().end(game.engine(), e);
  // Read before the step, because in the Removed case the component no longer exists after it.
  const int resumesAtEnd = c.resumes;
  game.Step(1);
  EXPECT_EQ(game->routines().Count(), 0u);
  // Empty in the Removed case, where c must not be touched; the other cases keep the owner, so its
  // count can still be compared.
  if (owner) {
    EXPECT_EQ(c.resumes, resumesAtEnd);
    e.SetActive(true);  // activating again does not bring the routine back
    game.Step(3);
    EXPECT_EQ(c.resumes, resumesAtEnd);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, RoutineEndTest,
    ::testing::Values(RoutineEndCase{"Deactivated", [](Engine&, Entity& e) { e.SetActive(false); }},
                      RoutineEndCase{"ParentDeactivated",
                                     [](Engine& engine, Entity& e) {
                                       // The owner's own active flag is left alone here: the
                                       // routine has to end because a parent above it goes
                                       // inactive.
                                       Entity& parent = engine.CreateEntity("Parent");
                                       e.SetParent(&parent);
                                       parent.SetActive(false);
                                     }},
                      RoutineEndCase{"Removed", [](Engine& engine, Entity& e) { engine.Remove(e); }},
                      RoutineEndCase{"Stopped",
                                     [](Engine&, Entity& e) { e.GetComponent<Counter>()->StopAllRoutines(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Each case asks for the same removal in a different order or more than once, all within one
// frame. The component's hook must still run exactly once, and the entity must be gone after the
// next step.
TEST_F(RemovalTest, OnRemoveRunsOnceHoweverTheRemovalIsAskedFor) {
  struct Case {
    const char* how;
    void (*remove)(Engine&, Entity&, Component&);
  };
  const Case cases[] = {
      {"component, then its entity",
       [](Engine& en, Entity& e, Component& c) {
         en.RemoveComponent(c);
         en.Remove(e);
       }},
      {"entity, then its component",
       [](Engine& en, Entity& e, Component& c) {
         en.Remove(e);
         en.RemoveComponent(c);
       }},
      {"component, then the parent of its entity",
       [](Engine& en, Entity& e, Component& c) {
         en.RemoveComponent(c);
         // Takes E along as a child, so the component is reached a second time without naming E.
         en.Remove(*e.parent());
       }},
      {"twice each",
       [](Engine& en, Entity& e, Component& c) {
         en.RemoveComponent(c);
         en.RemoveComponent(c);
         en.Remove(e);
         en.Remove(e);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Entity& parent = game->CreateEntity("Parent");
    Entity& e = game->CreateEntity("E", &parent);
    // Lives outside the component, which is already destroyed when the count is checked.
    int removals = 0;
    Counter& counter = e.AddComponent<Counter>();
    counter.removals = &removals;
    game.Step(1);
    c.remove(game.engine(), e, counter);
    game.Step(1);
    EXPECT_EQ(removals, 1);
    EXPECT_EQ(game->FindEntity("E"), nullptr);
    // Three of the four cases leave the parent standing. It is cleared here so that the next
    // round's lookups by name start without leftovers.
    if (Entity* p = game->FindEntity("Parent")) game->Remove(*p);
    game.Step(1);
  }
}

// A hook may remove the entity that runs it, and another entity, safely.
class SelfRemover : public Component {
 public:
  Ref<Entity> other;
  // Asks for the other entity's removal first, then its own. Both wait for the end of the frame,
  // so this component is still alive when the last call returns. An empty reference skips the
  // first part.
  void OnFrame() override {
    if (Entity* o = other.Get()) engine().Remove(*o);
    engine().Remove(entity());
  }
};

TEST_F(RemovalTest, HookMayRemoveItselfAndOthers) {
  Entity& a = game->CreateEntity("A");
  Entity& b = game->CreateEntity("B");
  b.AddComponent<Counter>();
  a.AddComponent<SelfRemover>().other = &b;
  // A's hook asks for both removals during the first step; the second step would show trouble from
  // running on without them.
  game.Step(2);
  EXPECT_EQ(game->FindEntity("A"), nullptr);
  EXPECT_EQ(game->FindEntity("B"), nullptr);
  EXPECT_TRUE(game->entities().empty());
}

}  // namespace
}  // namespace kb
