// Bodies: velocity, impulses, mass, gravity scale, body types, teleports, colliders on
// children, and fast projectiles against thin walls.

#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsFixture.h"

namespace kb::test {
namespace {

// Builds small scenes of bodies and colliders, steps the world and compares positions, velocities
// and contact logs with values worked out by hand. Where a test reads a result straight after a
// setter, the effect has to be immediate; where it steps first, the change may wait for the next
// step, as with fields written directly. Steps last 1/60 second, which the expected distances rely
// on. Tests that loop over cases remove their entities and step once before building the next
// scene in the same place.
class BodyTest : public PhysicsTest {};

TEST_F(BodyTest, AnImpulseChangesTheVelocityByImpulseOverMass) {
  struct Case {
    float mass;
    Vec2 impulse, velocity;
  };
  // Velocity is impulse over mass: 8 / 2 gives 4, and 3 / 0.5 gives 6. The results are read
  // without a step in between, so the impulse must act at once.
  const Case cases[] = {{1, {0, 8}, {0, 8}}, {2, {0, 8}, {0, 4}}, {0.5f, {3, 0}, {6, 0}}};
  for (const Case& c : cases) {
    Entity& e = Body("Ninja", {0, 0}, {0.5f, 1}, "Player", 0.0f);
    PhysicsBody& body = BodyOf(e);
    body.SetMass(c.mass);
    EXPECT_EQ(body.Mass(), c.mass);
    body.AddImpulse(c.impulse);
    EXPECT_NEAR(body.Velocity().x, c.velocity.x, 1e-4f) << "mass " << c.mass;
    EXPECT_NEAR(body.Velocity().y, c.velocity.y, 1e-4f) << "mass " << c.mass;
    engine().Remove(e);
    Step();
  }
}

TEST_F(BodyTest, GravityScaleDecidesTheFall) {
  Entity& falling = Body("Falling", {0, 0}, {0.5f, 0.5f}, "Default", 1.0f);
  Entity& hanging = Body("Hanging", {5, 0}, {0.5f, 0.5f}, "Default", 0.0f);
  Step(60);
  // Sixty steps are one second, so a gravity of 25 gives a speed of 25 and a fall of 25 / 2 =
  // 12.5. The tolerance leaves room for the error of moving in steps.
  EXPECT_NEAR(BodyOf(falling).Velocity().y, -25.0f, 0.5f) << "the project's gravity";
  EXPECT_NEAR(falling.Position().y, -12.5f, 0.5f);
  EXPECT_EQ(BodyOf(hanging).Velocity().y, 0.0f);
  EXPECT_EQ(BodyOf(hanging).GravityScale(), 0.0f);
  BodyOf(hanging).SetGravityScale(1);
  // Half a second of the same gravity is a fall of about 3.1 units, so -2 leaves a margin. The
  // body had been motionless for a second before its scale changed.
  Step(30);
  EXPECT_LT(hanging.Position().y, -2.0f);
}

TEST_F(BodyTest, FieldsWrittenDirectlyTakeEffectAtTheNextStep) {
  Entity& e = Body("Crate", {0, 0}, {1, 1});
  PhysicsBody& body = BodyOf(e);
  body.gravityScale = 0.0f;
  body.mass = 4.0f;
  Step();
  // Clears any speed gained in the step that took over the fields, so the next thirty steps show
  // the new gravity scale alone.
  body.SetVelocity({0, 0});
  Step(30);
  EXPECT_NEAR(e.Position().y, 0.0f, 0.05f) << "no gravity any more";
  body.AddImpulse({8, 0});
  EXPECT_NEAR(body.Velocity().x, 2.0f, 1e-4f) << "mass 4";
  body.bodyType = BodyType::Static;
  // A written bodyType needs this step, unlike SetBodyType in the next test, whose effect is read
  // straight away.
  Step();
  EXPECT_EQ(body.Velocity(), (Vec2{0, 0}));
}

TEST_F(BodyTest, StaticWithNoMassOnDeathAndDynamicAgainOnRespawn) {
  Entity& player = Body("Player", {0, 3}, {0.5f, 1}, "Player");
  PhysicsBody& body = BodyOf(player);
  Step(10);
  body.SetBodyType(BodyType::Static);
  // Zero mass is set only once the body is static. On the way back the type turns dynamic while
  // the mass is still 0, and the mass follows after it, so that order has to work too.
  body.SetMass(0);
  EXPECT_EQ(body.Velocity(), (Vec2{0, 0}));
  const Vec2 at = player.Position();
  Step(30);
  EXPECT_EQ(player.Position(), at) << "stops where it died";

  body.SetBodyType(BodyType::Dynamic);
  body.SetVelocity({0, 0});
  body.SetMass(1);
  EXPECT_EQ(body.BodyKind(), BodyType::Dynamic);
  EXPECT_EQ(body.Mass(), 1.0f);
  body.AddImpulse({0, 10});
  EXPECT_NEAR(body.Velocity().y, 10.0f, 1e-4f) << "mass 1 again";
  Step(5);
  EXPECT_NE(player.Position(), at);
}

TEST_F(BodyTest, TeleportsMoveTheBodyAtOnceOrAtTheNextStep) {
  Entity& enemy = Body("Enemy", {0, 0}, {1, 1}, "Enemy", 0.0f);
  PhysicsBody& body = BodyOf(enemy);
  body.SetVelocity({2, 0});
  body.SetPosition({10, 0});  // the chase moves the body directly
  EXPECT_EQ(enemy.Position(), (Vec2{10, 0}));
  EXPECT_EQ(body.Position(), (Vec2{10, 0}));
  // The enemy is 1 wide and now centred at x 10, so its near face at 9.5 lies within the ray's
  // reach from 8 to 13.
  EXPECT_TRUE(world().Raycast({8, 0}, {1, 0}, 5, Mask({"Enemy"})).hit) << "queries see it at once";
  EXPECT_EQ(body.Velocity(), (Vec2{2, 0})) << "the velocity is kept";
  Step();
  EXPECT_NEAR(enemy.Position().x, 10.0f + 2.0f / 60.0f, 1e-3f);

  enemy.SetPosition({-5, 3});  // game code moving the entity (a checkpoint respawn)
  Step();
  // The step first carries the entity's new place over to the body, then moves it on with the
  // velocity it kept: -5 + 2/60.
  EXPECT_NEAR(body.Position().x, -5.0f + 2.0f / 60.0f, 1e-3f);
  EXPECT_NEAR(enemy.Position().y, 3.0f, 1e-3f);
}

TEST_F(BodyTest, PosesWriteBackForTheRendererToInterpolate) {
  Entity& crate = Body("Crate", {0, 0}, {1, 1}, "Default", 0.0f);
  BodyOf(crate).SetVelocity({6, 0});
  Step(2);
  const Vec2 halfway = crate.RenderPosition(0.5f);
  // At 6 units a second one step covers 0.1, so halfway between the last two poses is 0.05 behind
  // the current one.
  EXPECT_NEAR(halfway.x, crate.Position().x - 0.05f, 1e-3f) << "between the last two steps";
  crate.GetComponent<PhysicsBody>()->interpolate = false;
  // The flag was written as a field, so a step comes before the check. Without interpolation the
  // render position is the current position, whatever fraction is asked for.
  Step();
  EXPECT_EQ(crate.RenderPosition(0.5f), crate.Position());
}

TEST_F(BodyTest, FrozenRotationKeepsACharacterUpright) {
  Box("Floor", {0, -0.5f}, {20, 1}, "Ground");
  for (bool frozen : {true, false}) {
    Entity& e = Make(frozen ? "Frozen" : "Free", {frozen ? -3.0f : 3.0f, 1.0f});
    auto& body = e.AddComponent<PhysicsBody>();
    body.SetFreezeRotation(frozen);
    e.AddComponent<BoxCollider>().SetSize({0.5f, 1.5f});
    // Both boxes get the same spin and the same push, so the frozen flag is the only difference
    // that matters.
    body.SetAngularVelocity(90);
    body.SetVelocity({4, 0});
  }
  Step(60);
  EXPECT_EQ(game.Find("Frozen")->Rotation(), 0.0f);
  EXPECT_NE(game.Find("Free")->Rotation(), 0.0f);
}

TEST_F(BodyTest, AColliderWithoutABodyIsStaticAndMovesWhenItsEntityMoves) {
  Entity& wall = Box("Wall", {3, 0}, {1, 4}, "Ground");
  Entity& crate = Body("Crate", {0, 0}, {1, 1}, "Default", 0.0f);
  BodyOf(crate).SetVelocity({5, 0});
  Step(60);
  // The wall's near face is at 2.5 and the crate is half a unit deep on that side, so its centre
  // stops at 2.
  EXPECT_NEAR(crate.Position().x, 2.0f, 0.05f) << "stopped by the wall";
  EXPECT_EQ(wall.Position(), (Vec2{3, 0}));
  wall.SetPosition({8, 0});  // a door sliding away
  BodyOf(crate).SetVelocity({5, 0});
  Step(30);
  // Half a second at speed 5 takes the crate from 2 to about 4.5; with the wall still in its old
  // place it would stay at 2.
  EXPECT_GT(crate.Position().x, 3.5f);
}

TEST_F(BodyTest, ABodyAddedLaterTakesOverTheEntitysColliders) {
  Entity& e = Make("Crate", {0, 5});
  auto& box = e.AddComponent<BoxCollider>();
  EXPECT_EQ(box.AttachedBody(), nullptr);
  auto& body = e.AddComponent<PhysicsBody>();
  // The collider changes over as soon as the body is added, with no step; after the body is
  // removed the check comes one step later.
  EXPECT_EQ(box.AttachedBody(), &body);
  Step(30);
  EXPECT_LT(e.Position().y, 3.0f) << "the collider falls with its new body";
  engine().RemoveComponent(body);
  Step();
  EXPECT_EQ(box.AttachedBody(), nullptr);
  EXPECT_TRUE(box.IsInWorld()) << "back on a static body of its own";
}

TEST_F(BodyTest, RestingBodiesFallWhenWhatHoldsThemUpGoes) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*act)(Engine&, Entity& support);
  };
  const Case cases[] = {
      {"support removed", [](Engine& en, Entity& s) { en.Remove(s); }},
      {"support collider disabled", [](Engine&, Entity& s) { s.GetComponent<Collider>()->SetEnabled(false); }},
      {"support deactivated", [](Engine&, Entity& s) { s.SetActive(false); }},
      {"static support moved away", [](Engine&, Entity& s) { s.SetPosition({20, 0}); }},
      {"support collider shifted", [](Engine&, Entity& s) { s.GetComponent<BoxCollider>()->SetOffset({5, 0}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Entity& support = Box("Support", {0, 0}, {3, 0.5f}, "Ground");
    // The first case removes the support itself, so the clean-up needs a reference that can tell
    // whether the entity still exists.
    const Ref<Entity> supportRef(&support);
    Entity& crate = Body("Crate", {0, 0.75f}, {1, 1});
    Step(120);
    // The crate must be asleep before the support goes. An awake one would fall anyway, and the
    // test would not show that losing the support wakes it.
    ASSERT_TRUE(BodyOf(crate).IsSleeping()) << "at rest long enough to sleep";
    c.act(engine(), support);
    Step(30);
    EXPECT_LT(crate.Position().y, -1.0f) << "woke up and fell";
    engine().Remove(crate);
    if (supportRef) engine().Remove(*supportRef);
    Step();
  }
}

struct ProjectileCase {
  const char* what;
  bool projectileIsTrigger;
  bool wallIsDynamic;
  bool wallIsTrigger;
  // On by default, so only the row that tests a shot without the flag has to give it.
  bool bulletFlag = true;
};

TEST_F(BodyTest, FastSmallProjectilesDoNotPassThroughThinWalls) {
  const ProjectileCase cases[] = {
      {"solid bullet, static wall", false, false, false},
      {"solid bullet, dynamic wall", false, true, false},
      {"trigger shuriken, static wall", true, false, false},
      {"trigger shuriken, thin enemy trigger", true, true, true},
      {"trigger shuriken without the bullet flag", true, true, false, false},
  };
  for (const ProjectileCase& c : cases) {
    SCOPED_TRACE(c.what);
    Entity& wall = Make("Wall", {3, 0}, "Enemy");
    if (c.wallIsDynamic) {
      auto& b = wall.AddComponent<PhysicsBody>();
      b.SetGravityScale(0);
      // A heavy wall is hardly pushed by the light shot.
      b.SetMass(50);
    }
    auto& wallBox = wall.AddComponent<BoxCollider>();
    wallBox.isTrigger = c.wallIsTrigger;
    wallBox.SetSize({0.1f, 3});
    // Contacts are logged on the wall's side, so the entries name the shot.
    ContactLog& wallLog = Record(wall);

    Entity& shot = Make("Shot", {0, 0}, "Projectile");
    auto& body = shot.AddComponent<PhysicsBody>();
    body.SetGravityScale(0);
    body.SetBullet(c.bulletFlag);
    auto& circle = shot.AddComponent<CircleCollider>();
    circle.isTrigger = c.projectileIsTrigger;
    circle.SetRadius(0.1f);
    // Touching needs the shot's centre between 2.85 and 3.15. Step four ends at 2.67 and step five
    // at 3.33, so a check at the end of each step alone would miss the wall.
    body.SetVelocity({40, 0});  // 0.67 units a step, far more than wall and shot together
    Step(30);

    if (c.projectileIsTrigger) {
      // A trigger does not stop the shot: it flies on, so both the enter and the leave must
      // arrive, once each.
      EXPECT_EQ(wallLog.Count("enter Shot"), 1) << "met on the way through";
      EXPECT_EQ(wallLog.Count("leave Shot"), 1);
    } else {
      EXPECT_EQ(wallLog.Count("begin Shot"), 1);
      // Compared with where the wall is now, since a dynamic wall may have been pushed along.
      EXPECT_LT(shot.Position().x, wall.Position().x) << "stopped in front of the wall";
    }
    engine().Remove(wall);
    engine().Remove(shot);
    Step();
  }
}

}  // namespace
}  // namespace kb::test
