// Contact hooks: trigger enter/stay/leave and collision begin/end, delivered after the
// world step to both entities, and what ends them.

#include "platform/core/Log.h"
#include "platform/physics/PhysicsFixture.h"

namespace kb::test {
namespace {

// Builds small scenes with the fixture's Box and Body, attaches a ContactLog to the entities of
// interest, steps the game and compares the recorded hook names and their counts. A log is
// attached before the step that makes the contact, because it holds nothing that happened earlier.
// Hooks arrive during a step, or directly from the call that switches a collider, body or entity
// off. Removal through the engine waits for the end of the frame, so a step comes between it and
// the check of its result.
class ContactTest : public PhysicsTest {};

TEST_F(ContactTest, TriggerGetsEnterThenStayEveryStepThenLeaveOnBothSides) {
  Entity& zone = Box("Zone", {0, 0}, {2, 2}, "Trigger", /*trigger=*/true);
  Entity& crate = Body("Crate", {-3, 0}, {0.5f, 0.5f}, "Default", 0.0f);
  ContactLog& zoneLog = Record(zone);
  ContactLog& crateLog = Record(crate);
  BodyOf(crate).SetVelocity({6, 0});  // 0.1 per step: enters after ~18 steps, inside ~25 steps

  int inside = 0;
  for (int i = 0; i < 120; ++i) {
    Step();
    // The boxes overlap while their centres are closer than 1 + 0.25 = 1.25 units, half the zone
    // plus half the crate. At 0.1 per step that band of 2.5 units lasts about 25 steps. A step
    // right on the border can be judged either way, which is why the stays may differ by one.
    inside += BodyOf(crate).entity().Position().x > -1.25f && crate.Position().x < 1.25f;
  }
  EXPECT_EQ(zoneLog.Count("enter Crate"), 1);
  EXPECT_EQ(zoneLog.Count("leave Crate"), 1);
  EXPECT_EQ(crateLog.Count("enter Zone"), 1);
  EXPECT_EQ(crateLog.Count("leave Zone"), 1);
  const int stays = zoneLog.Count("stay Crate");
  EXPECT_NEAR(stays, inside, 1) << "one stay per physics step while overlapping";
  EXPECT_EQ(crateLog.Count("stay Zone"), stays);
  // Stops the test here if the log is too short, since front, back and index 1 below must exist.
  ASSERT_GE(zoneLog.events.size(), 3u);
  EXPECT_EQ(zoneLog.events.front(), "enter Crate");
  EXPECT_EQ(zoneLog.events[1], "stay Crate") << "the step of entry counts as a stay";
  EXPECT_EQ(zoneLog.events.back(), "leave Crate");
}

TEST_F(ContactTest, TriggerStayComesOncePerPhysicsStepNotPerFrame) {
  Entity& zone = Box("Zone", {0, 0}, {4, 4}, "Trigger", true);
  Body("Crate", {0, 0}, {0.5f, 0.5f}, "Default", 0.0f);
  ContactLog& log = Record(zone);
  // Taken as a difference, so steps run before this point do not count. At 60 physics steps a
  // second a frame of 1/30 second holds two, and ten frames give the 20 expected below.
  const std::uint64_t before = world().StepCount();
  game.Step(10, 1.0f / 30.0f);  // two physics steps per frame
  const int steps = static_cast<int>(world().StepCount() - before);
  EXPECT_EQ(steps, 20);
  EXPECT_EQ(log.Count("stay Crate"), steps);
  EXPECT_EQ(log.Count("enter Crate"), 1);

  engine().SetTimeScale(0);  // a paused game runs no physics step and no hook
  game.Step(10);
  EXPECT_EQ(log.Count("stay Crate"), steps);
}

TEST_F(ContactTest, LandingBeginsACollisionWithPointsNormalAndImpactVelocity) {
  Entity& ground = Box("Ground", {0, -0.5f}, {10, 1}, "Ground");
  Entity& crate = Body("Crate", {0, 2}, {1, 1});
  ContactLog& groundLog = Record(ground);
  ContactLog& crateLog = Record(crate);
  Step(60);
  ASSERT_EQ(crateLog.Count("begin Ground"), 1);
  ASSERT_EQ(groundLog.Count("begin Crate"), 1);
  // Refers into the log's vector, which a later hook may grow and move. Read it before the next
  // step and not after.
  const Collision& c = crateLog.collisions.front();
  EXPECT_EQ(&c.otherEntity(), &ground);
  EXPECT_EQ(&c.collider->entity(), &crate);
  EXPECT_NEAR(c.normal.x, 0.0f, 1e-4f);
  EXPECT_NEAR(c.normal.y, 1.0f, 1e-4f) << "points from the ground toward the crate";
  // The impact speed follows from v² = 2 · 25 · 1.5 = 75, so about 8.7 downward; the bound of 5
  // leaves room for stepping.
  EXPECT_LT(c.relativeVelocity.y, -5.0f) << "falling 1.5 units under gravity 25";
  EXPECT_EQ(c.pointCount, 2);
  for (int i = 0; i < c.pointCount; ++i) EXPECT_NEAR(c.points[static_cast<size_t>(i)].point.y, 0.0f, 0.05f);
  // The ground's record of the same contact is mirrored: the normal and the relative velocity both
  // change sign.
  const Collision& g = groundLog.collisions.front();
  EXPECT_NEAR(g.normal.y, -1.0f, 1e-4f);
  EXPECT_GT(g.relativeVelocity.y, 5.0f);

  // At 10 units per second against gravity 25 the crate stays up for about 0.8 seconds, so after
  // 10 steps it is still in the air and cannot have begun a second contact.
  BodyOf(crate).SetVelocity({0, 10});
  Step(10);
  EXPECT_EQ(crateLog.Count("end Ground"), 1);
  EXPECT_EQ(groundLog.Count("end Crate"), 1);
  // The log stores begin and end in one list, so the last entry is the end, and an end carries no
  // contact points.
  EXPECT_EQ(crateLog.collisions.back().pointCount, 0);
}

// Removes the entity it touches, the way a pickup or a shuriken ends its contact.
class RemoveOnTouch : public Component {
 public:
  int enters = 0;
  void OnTriggerEnter(Collider& other) override {
    ++enters;
    // The removal is only queued here, so the other entity still exists until the frame ends, and
    // a second contact in the same step is still delivered.
    engine().Remove(other.entity());
  }
};

TEST_F(ContactTest, AHookMayRemoveTheOtherEntity) {
  Entity& pickup = Box("Pickup", {0, 0}, {1, 1}, "Pickup", true);
  auto& remover = pickup.AddComponent<RemoveOnTouch>();
  ContactLog& pickupLog = Record(pickup);
  // Both bodies start inside the pickup and have no gravity, so one step brings two enters and
  // nothing but the removal can end the contacts.
  Entity& a = Body("A", {0, 0}, {0.5f, 0.5f}, "Default", 0.0f);
  Entity& b = Body("B", {0.1f, 0}, {0.5f, 0.5f}, "Default", 0.0f);
  std::vector<std::string> aEvents;
  // The log on A is destroyed together with A, so its events are copied to a vector that the test
  // owns.
  Record(a).sink = &aEvents;
  // A Ref turns false once its entity is gone, whereas the plain references a and b must not be
  // used after the step.
  Ref<Entity> ra(&a), rb(&b);
  Step();
  EXPECT_EQ(remover.enters, 2);
  EXPECT_FALSE(ra) << "removed at the end of the frame";
  EXPECT_FALSE(rb);
  EXPECT_TRUE(aEvents.empty()) << "removed before its own side of the contact was told";
  EXPECT_EQ(pickupLog.Count("leave A"), 1) << "the removal ends the contact";
  EXPECT_EQ(pickupLog.Count("leave B"), 1);
  Step(5);
  EXPECT_EQ(pickupLog.Count("stay A"), 0) << "nothing goes on with a removed entity";
  EXPECT_EQ(remover.enters, 2);
}

struct EndingCase {
  const char* what;
  // Plain function pointers, so the lambdas in the table cannot capture anything. The engine is
  // passed in because removal goes through it.
  void (*end)(Engine&, Entity& crate);
  void (*restore)(Entity& crate);  // nullptr when the crate is gone
};

TEST_F(ContactTest, SwitchingAColliderOffEndsItsContactsAtOnce) {
  const EndingCase cases[] = {
      {"collider disabled", [](Engine&, Entity& e) { e.GetComponent<Collider>()->SetEnabled(false); },
       [](Entity& e) { e.GetComponent<Collider>()->SetEnabled(true); }},
      {"body disabled", [](Engine&, Entity& e) { e.GetComponent<PhysicsBody>()->SetEnabled(false); },
       [](Entity& e) { e.GetComponent<PhysicsBody>()->SetEnabled(true); }},
      {"entity deactivated", [](Engine&, Entity& e) { e.SetActive(false); }, [](Entity& e) { e.SetActive(true); }},
      {"entity removed", [](Engine& en, Entity& e) { en.Remove(e); }, nullptr},
  };
  for (const EndingCase& c : cases) {
    SCOPED_TRACE(c.what);
    Entity& zone = Box("Zone", {0, 0}, {2, 2}, "Trigger", true);
    Entity& floor = Box("Floor", {0, -1.5f}, {4, 1}, "Ground");
    // The floor's top is at -1.5 + 0.5 = -1 and the crate's bottom at -0.75 - 0.25 = -1. The crate
    // therefore rests on the floor and lies inside the zone from the start, and one scene covers
    // both a trigger and a collision.
    Entity& crate = Body("Crate", {0, -0.75f}, {0.5f, 0.5f});
    ContactLog& zoneLog = Record(zone);
    ContactLog& floorLog = Record(floor);
    Step(5);
    ASSERT_EQ(zoneLog.Count("enter Crate"), 1);
    ASSERT_EQ(floorLog.Count("begin Crate"), 1);
    // For the switching cases there is no step between this call and the counts below, so the
    // leave and the end must be delivered from inside the call.
    c.end(engine(), crate);
    if (!c.restore) Step();  // removal takes effect at the end of the frame
    EXPECT_EQ(zoneLog.Count("leave Crate"), 1);
    EXPECT_EQ(floorLog.Count("end Crate"), 1);
    const int stays = zoneLog.Count("stay Crate");
    // Three steps show that no stay follows. They are also few enough that a crate without its
    // collider falls at most about 0.04 units and still overlaps both boxes when it is switched
    // back on.
    Step(3);
    EXPECT_EQ(zoneLog.Count("stay Crate"), stays);
    EXPECT_EQ(zoneLog.Count("leave Crate"), 1) << "ended once";
    if (c.restore) {
      c.restore(crate);
      Step(3);
      EXPECT_EQ(zoneLog.Count("enter Crate"), 2) << "meets again once back";
      EXPECT_EQ(floorLog.Count("begin Crate"), 2);
      // Done only for the cases with a restore, because otherwise the crate is already gone and
      // the reference is dead.
      engine().Remove(crate);
    }
    engine().Remove(zone);
    engine().Remove(floor);
    // Carries out the removals before the next case builds its scene, so that two zones or floors
    // never share the same place.
    Step();
  }
}

// Switches its own collider off when it enters a hazard, as a dying player does.
class DieInHazard : public Component {
 public:
  int leaves = 0, stays = 0;
  // Switches the collider off in the middle of hook delivery. The leave must still arrive, but the
  // stay that normally follows an enter in the same step must not.
  void OnTriggerEnter(Collider&) override { GetComponent<Collider>()->SetEnabled(false); }
  void OnTriggerStay(Collider&) override { ++stays; }
  void OnTriggerLeave(Collider&) override { ++leaves; }
};

TEST_F(ContactTest, AHookThatSwitchesItsOwnColliderOffGetsOneLeaveAndNoStay) {
  Entity& spikes = Box("Spikes", {0, 0}, {2, 1}, "Hazards", true);
  ContactLog& spikesLog = Record(spikes);
  // Without gravity the player stays over the spikes, so the switched-off collider is the sole
  // reason for the leave.
  Entity& player = Body("Player", {0, 0.2f}, {0.5f, 1}, "Player", 0.0f);
  auto& dying = player.AddComponent<DieInHazard>();
  Step(5);
  EXPECT_EQ(dying.leaves, 1);
  EXPECT_EQ(dying.stays, 0);
  // Comparing the whole list also checks the order and that the spikes' side got no stay.
  EXPECT_EQ(spikesLog.events, (std::vector<std::string>{"enter Player", "leave Player"}));
}

TEST_F(ContactTest, TheLayerMatrixDecidesWhoMeetsAndALayerChangeActsAtOnce) {
  // project.json: PlayerStealth and Enemy ignore each other.
  Entity& guard = Box("Guard", {0, 0}, {1, 2}, "Enemy", true);
  ContactLog& log = Record(guard);
  // Both share one centre and nothing moves, so each enter and leave below comes from the layer
  // change alone.
  Entity& player = Body("Player", {0, 0}, {0.5f, 1}, "Player", 0.0f);
  Step(3);
  EXPECT_EQ(log.Count("enter Player"), 1);
  player.SetLayer(Layer("PlayerStealth"));
  Step();
  EXPECT_EQ(log.Count("leave Player"), 1) << "hidden players leave the guard's area";
  const int stays = log.Count("stay Player");
  Step(3);
  EXPECT_EQ(log.Count("stay Player"), stays);
  player.SetLayer(Layer("Player"));
  Step();
  EXPECT_EQ(log.Count("enter Player"), 2);
}

TEST_F(ContactTest, AnIgnoredPairPassesThroughAndMeetsAgainOnceRestored) {
  Entity& ledge = Box("Ledge", {0, 0}, {4, 0.5f}, "Ground");
  Box("Floor", {0, -5}, {10, 1}, "Ground");
  Entity& crate = Body("Crate", {0, 1}, {1, 1});
  ContactLog& log = Record(crate);
  Step(40);
  ASSERT_EQ(log.Count("begin Ledge"), 1);
  // The ledge's top is at 0.25, and half the crate's height of 1 puts its centre at 0.75.
  EXPECT_NEAR(crate.Position().y, 0.75f, 0.05f) << "rests on the ledge";

  Collider& c = *crate.GetComponent<Collider>();
  Collider& l = *ledge.GetComponent<Collider>();
  world().IgnoreCollision(c, l, true);
  // Because the second call adds nothing, the single call with false further down is enough to
  // restore the pair.
  world().IgnoreCollision(c, l, true);  // on/off, not a count
  // Asked with the colliders swapped, as the pair has no order.
  EXPECT_TRUE(world().IsIgnoringCollision(l, c));
  Step(60);
  EXPECT_EQ(log.Count("end Ledge"), 1);
  EXPECT_EQ(log.Count("begin Floor"), 1) << "the floor still stops it";
  // The floor's top is at -5 + 0.5 = -4.5, so the crate's centre comes to rest at -4.
  EXPECT_NEAR(crate.Position().y, -4.0f, 0.05f);

  world().IgnoreCollision(c, l, false);
  EXPECT_FALSE(world().IsIgnoringCollision(c, l));
  // The crate is put back above the ledge at rest, so it repeats the first landing.
  BodyOf(crate).SetPosition({0, 1});
  BodyOf(crate).SetVelocity({0, 0});
  Step(60);
  EXPECT_EQ(log.Count("begin Ledge"), 2);
  EXPECT_NEAR(crate.Position().y, 0.75f, 0.05f) << "the ledge holds it again";
}

TEST_F(ContactTest, ChildCollidersReportToTheirEntityAndToTheBodysEntity) {
  Entity& enemy = Body("Enemy", {0, 0}, {1, 1}, "Enemy", 0.0f);
  Entity& hitBox = engine().CreateEntity("Hit Box", &enemy);
  hitBox.SetLayer(Layer("EnemyHitBox"));
  hitBox.SetLocalPosition({1.5f, 0});
  auto& box = hitBox.AddComponent<BoxCollider>();
  box.isTrigger = true;
  box.SetSize({1, 1});
  // The hit box has no body of its own and joins the one on its parent, which is why the parent
  // hears its contacts too.
  EXPECT_EQ(box.AttachedBody(), enemy.GetComponent<PhysicsBody>());
  ContactLog& enemyLog = Record(enemy);
  ContactLog& hitBoxLog = Record(hitBox);
  // Spans x 1.25 to 1.75, inside the hit box (1 to 2) and clear of the enemy's own box, which ends
  // at 0.5. The enemy's enter can therefore come only from the child.
  Box("Player", {1.5f, 0}, {0.5f, 0.5f}, "Player");
  Step();
  EXPECT_EQ(hitBoxLog.Count("enter Player"), 1);
  EXPECT_EQ(enemyLog.Count("enter Player"), 1);

  enemy.SetLocalScale({-1, 1, 1});  // turning round swings the hit box to the other side
  Step();
  EXPECT_EQ(hitBoxLog.Count("leave Player"), 1);
  // The mirrored offset puts the hit box at x = -1.5. It is a trigger, so the query has to ask for
  // triggers.
  EXPECT_TRUE(world().OverlapPoint({-1.5f, 0}, Mask({"EnemyHitBox"}), QueryTriggers::Include));
}

}  // namespace
}  // namespace kb::test
