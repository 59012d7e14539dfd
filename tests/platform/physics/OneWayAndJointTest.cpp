// One-way platform surfaces and distance joints.

#include <algorithm>

#include "platform/physics/DistanceJoint.h"
#include "platform/physics/PhysicsFixture.h"
#include "platform/physics/PlatformEffector.h"

namespace kb::test {
namespace {

// Checks from resting heights, distances and recorded contacts that one-way platforms hold bodies
// on one side and let them through from the other, and that distance joints hold or limit a body.
// The platform tests share a scene with a floor below, so a body that falls through ends at a
// known height. The joint tests set up a joint, run enough steps for the body to settle or swing,
// then measure how far it is from its anchor. Some settings are written straight to fields and
// some through setters, and both ways must take effect.
class OneWayTest : public PhysicsTest {
 protected:
  // A thin one-way platform whose top is at y = 0, over a floor at y = -4.
  Entity& Platform() {
    Box("Floor", {0, -4.5f}, {20, 1}, "Ground");
    // The underside is at y = -0.2. A crate of height 1 thus rests at 0.5 on top, or stops at
    // about -0.7 when held from below.
    Entity& p = Box("Platform", {0, -0.1f}, {4, 0.2f}, "Platform");
    p.AddComponent<PlatformEffector>();
    return p;
  }
};

TEST_F(OneWayTest, ABodyLandingFromAboveIsHeld) {
  Entity& platform = Platform();
  ContactLog& log = Record(platform);
  Entity& crate = Body("Crate", {0, 2}, {1, 1});
  Step(60);
  EXPECT_NEAR(crate.Position().y, 0.5f, 0.05f);
  EXPECT_EQ(log.Count("begin Crate"), 1);
  EXPECT_TRUE(crate.GetComponent<Collider>()->IsTouchingLayers(Mask({"Platform"})));
}

TEST_F(OneWayTest, ABodyFromBelowPassesThroughAndLandsOnTop) {
  Entity& platform = Platform();
  ContactLog& log = Record(platform);
  Entity& crate = Body("Crate", {0, -3.5f}, {1, 1});
  // The rise is 16² / (2 · 25) = 5.12 units, which takes the centre from -3.5 to roughly 1.5, so
  // the bottom clears the platform's top at 0.
  BodyOf(crate).SetVelocity({0, 16});  // rises about 5 units: well through the platform
  float highest = crate.Position().y;
  bool touchedWhileRising = false;
  for (int i = 0; i < 120; ++i) {
    Step();
    highest = std::max(highest, crate.Position().y);
    // Looks at upward speed above 0.5 only, so the later landing, where the crate falls or rests,
    // is not mistaken for a touch on the way up.
    if (BodyOf(crate).Velocity().y > 0.5f && log.Count("begin Crate") > 0) touchedWhileRising = true;
  }
  EXPECT_GT(highest, 1.0f) << "passed up through the platform";
  EXPECT_FALSE(touchedWhileRising) << "no collision while passing";
  EXPECT_NEAR(crate.Position().y, 0.5f, 0.05f) << "then landed on it";
  EXPECT_EQ(log.Count("begin Crate"), 1);
}

TEST_F(OneWayTest, TurningTheSurfaceUpsideDownDropsWhatStandsOnIt) {
  Entity& platform = Platform();
  Entity& crate = Body("Crate", {0, 0.5f}, {1, 1});
  Step(120);  // settles and falls asleep on the platform
  ASSERT_NEAR(crate.Position().y, 0.5f, 0.05f);
  // Attached after the landing, so this log misses the first begin and sees just what the turn
  // causes.
  ContactLog& log = Record(platform);
  auto& effector = *platform.GetComponent<PlatformEffector>();
  // No setter runs here, so the sleeping crate must be woken and let go by the step that notices
  // the changed field.
  effector.rotationalOffset = 180;  // written directly, as a routine might
  // Ten steps drop the crate about 0.38 units, to a centre near 0.12. It then spans about -0.38 to
  // 0.62 and still straddles the platform when the surface is turned back.
  Step(10);
  effector.SetRotationalOffset(0);  // back to normal while the crate is still inside
  Step(60);
  EXPECT_NEAR(crate.Position().y, -3.5f, 0.05f) << "fell through to the floor";
  EXPECT_EQ(log.Count("end Crate"), 1);

  // Restored: the next body lands on it again.
  Entity& next = Body("Next", {0, 2}, {1, 1});
  Step(60);
  // The first crate now lies on the floor with its top at -3, so a body that passed through the
  // platform would stop near -2.5 instead.
  EXPECT_NEAR(next.Position().y, 0.5f, 0.05f);
}

TEST_F(OneWayTest, UpsideDownTheSurfaceHoldsFromBelow) {
  Entity& platform = Platform();
  platform.GetComponent<PlatformEffector>()->SetRotationalOffset(180);
  Entity& crate = Body("Crate", {0, -3.5f}, {1, 1});
  BodyOf(crate).SetVelocity({0, 16});
  float highest = -10;
  for (int i = 0; i < 60; ++i) {
    Step();
    highest = std::max(highest, crate.Position().y);
  }
  // The same launch in the earlier test reaches above 1, so staying below -0.45 shows that the
  // underside stopped it.
  EXPECT_LT(highest, -0.45f) << "stopped under the platform";
}

class JointTest : public PhysicsTest {};

TEST_F(JointTest, ARopeToAWorldPointHoldsTheBodyAtItsDistance) {
  Entity& ninja = Body("Ninja", {3, 0}, {0.5f, 0.5f});
  auto& joint = ninja.AddComponent<DistanceJoint>();
  // With no connected body set, the anchor is a point in the world. The ninja starts exactly 3
  // units from it, so the rope is taut from the first step.
  joint.connectedAnchor = {0, 0};
  joint.distance = 3;
  Step(120);  // swings down under gravity
  EXPECT_NEAR(Vec2::Distance(ninja.Position(), {0, 0}), 3.0f, 0.05f);
  EXPECT_LT(ninja.Position().y, -1.0f);

  joint.SetEnabled(false);  // let go
  EXPECT_FALSE(joint.IsLinked());
  Step(60);
  EXPECT_GT(Vec2::Distance(ninja.Position(), {0, 0}), 6.0f) << "falls freely";
}

TEST_F(JointTest, ADistanceJointKeepsTwoBodiesApartAndARopeOnlyLimits) {
  Entity& anchor = Box("Hook", {0, 5}, {0.5f, 0.5f});
  // A joint connects to a PhysicsBody, and Box creates none, so the hook gets a static one here.
  anchor.AddComponent<PhysicsBody>().SetBodyType(BodyType::Static);
  Entity& lamp = Body("Lamp", {0, 4}, {0.5f, 0.5f});
  auto& joint = lamp.AddComponent<DistanceJoint>();
  joint.connectedBody = anchor.GetComponent<PhysicsBody>();
  joint.SetDistance(1.0f);
  Step(60);
  EXPECT_NEAR(lamp.Position().y, 4.0f, 0.05f) << "hangs at the set distance";

  // A longer rope that only limits: the lamp drops until the rope is taut.
  joint.maxDistanceOnly = true;
  // The hook is at y = 5, so a taut rope of 2.5 leaves the lamp at 2.5.
  joint.SetDistance(2.5f);
  Step(60);
  EXPECT_NEAR(lamp.Position().y, 2.5f, 0.05f);
  BodyOf(lamp).SetVelocity({0, 5});  // thrown up: the rope goes slack, it rises freely
  Step(6);
  // Six steps at 5 units per second give 0.5, less about 0.15 for gravity, so the lamp reaches
  // about 2.85. A joint that also pushed back would have kept it at 2.5.
  EXPECT_GT(lamp.Position().y, 2.8f);
}

TEST_F(JointTest, RemovingTheConnectedBodyLeavesTheRopeFixedWhereItWas) {
  Entity& beam = Body("Beam", {0, 5}, {0.5f, 0.5f});
  BodyOf(beam).SetBodyType(BodyType::Static);
  Entity& ninja = Body("Ninja", {0, 3}, {0.5f, 0.5f});
  auto& joint = ninja.AddComponent<DistanceJoint>();
  joint.connectedBody = beam.GetComponent<PhysicsBody>();
  // The distance is measured from the positions 5 and 3, which gives 2, and written back to the
  // field.
  joint.autoDistance = true;
  Step(2);
  EXPECT_NEAR(joint.distance, 2.0f, 0.02f) << "taken from the bodies' positions";
  engine().Remove(beam);
  Step(60);
  EXPECT_FALSE(joint.connectedBody);
  // The reference to the beam is empty now, yet the joint still holds, to the point where the beam
  // was.
  EXPECT_TRUE(joint.IsLinked());
  EXPECT_NEAR(Vec2::Distance(ninja.Position(), {0, 5}), 2.0f, 0.05f);
}

TEST_F(JointTest, AJointWithoutABodyIsReportedOnce) {
  // Make adds no body, which is the condition being reported. The exact count shows that further
  // steps do not repeat the message.
  Entity& e = Make("Loose", {0, 0});
  e.AddComponent<DistanceJoint>();
  Step(5);
  EXPECT_EQ(game.log().Count("entity 'Loose', DistanceJoint: needs a PhysicsBody on its entity"), 1);
}

}  // namespace
}  // namespace kb::test
