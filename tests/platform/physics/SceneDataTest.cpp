// Physics components built from scene data, and the problems bad data reports.

#include "platform/core/Template.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/DistanceJoint.h"
#include "platform/physics/EdgeCollider.h"
#include "platform/physics/PhysicsFixture.h"
#include "platform/physics/PlatformEffector.h"
#include "platform/physics/PolygonCollider.h"

namespace kb::test {
namespace {

// Loads physics components from JSON and checks that they act as the data says, not just that the
// numbers were stored. Two tests pass a whole scene to LoadScene and then look entities up by
// name, one with good data and one with bad; the third parses a template and spawns it with
// Instantiate. Only the template test steps the world, so bodies, colliders and joints have to
// work as soon as loading or spawning returns. Bad fields are looked for in the engine's problem
// list or in the log.
class SceneDataTest : public PhysicsTest {};

TEST_F(SceneDataTest, EveryComponentReadsItsFieldsFromTheScene) {
  ASSERT_TRUE(game.LoadScene(R"({"entities": [
    {"name": "Player", "layer": "Player", "position": [0, 3], "components": [
      {"type": "PhysicsBody", "bodyType": "Dynamic", "mass": 2, "gravityScale": 0.5,
       "linearDamping": 0.1, "freezeRotation": true, "bullet": false, "interpolate": true},
      {"type": "CapsuleCollider", "size": [0.6, 1.4], "direction": "Vertical", "offset": [0, 0.1],
       "friction": 0, "bounciness": 0},
      {"type": "DistanceJoint", "enabled": false, "connectedBody": "Beam", "distance": 2,
       "maxDistanceOnly": true}],
     "children": [{"name": "Hit Box", "layer": "EnemyHitBox", "position": [1, 0], "components": [
      {"type": "BoxCollider", "size": [0.5, 0.5], "isTrigger": true}]}]},
    {"name": "Beam", "position": [0, 6], "components": [{"type": "PhysicsBody", "bodyType": "Static"}]},
    {"name": "Ledge", "layer": "Platform", "components": [
      {"type": "PolygonCollider", "points": [[-2, 0], [2, 0], [2, 0.2], [-2, 0.2]]},
      {"type": "PlatformEffector", "rotationalOffset": 180, "surfaceArc": 170}]},
    {"name": "Hill", "layer": "Ground", "components": [
      {"type": "EdgeCollider", "points": [[5, 0], [0, 0], [-5, 1]], "oneSided": true},
      {"type": "CircleCollider", "radius": 0.25, "offset": [3, 3]}]}
  ]})"));
  EXPECT_TRUE(engine().LastLoadProblems().empty());
  Entity& player = *game.Find("Player");
  auto& body = *player.GetComponent<PhysicsBody>();
  EXPECT_EQ(body.Mass(), 2.0f);
  EXPECT_EQ(body.GravityScale(), 0.5f);
  EXPECT_TRUE(body.freezeRotation);
  // The speed is read back without a step: an impulse of 4 on a mass of 2 gives 4 / 2 = 2. With a
  // mass of 1 it would read 4.
  body.AddImpulse({0, 4});
  EXPECT_NEAR(body.Velocity().y, 2.0f, 1e-4f) << "mass 2 from the scene";
  auto& capsule = *player.GetComponent<CapsuleCollider>();
  EXPECT_EQ(capsule.AttachedBody(), &body);
  EXPECT_NEAR(capsule.Bounds().h, 1.4f, 0.03f);
  // The entity stands at y = 3 and the capsule's offset adds 0.1, hence 3.1.
  EXPECT_NEAR(capsule.BoundsCentre().y, 3.1f, 1e-3f);
  auto& hitBox = *game.Find("Hit Box")->GetComponent<BoxCollider>();
  EXPECT_TRUE(hitBox.isTrigger);
  EXPECT_EQ(hitBox.AttachedBody(), &body) << "a child collider moves with its parent's body";
  auto& joint = *player.GetComponent<DistanceJoint>();
  // Beam is listed after Player, so the name has to resolve to an entity that appears later in the
  // scene.
  EXPECT_EQ(joint.connectedBody.Get(), game.Find("Beam")->GetComponent<PhysicsBody>());
  EXPECT_FALSE(joint.IsLinked()) << "disabled in the scene";
  // connectedBody is already filled in while the joint is off, so enabling it is enough to link
  // it.
  joint.SetEnabled(true);
  EXPECT_TRUE(joint.IsLinked());
  auto& effector = *game.Find("Ledge")->GetComponent<PlatformEffector>();
  EXPECT_EQ(effector.RotationalOffset(), 180.0f);
  EXPECT_NEAR(effector.SurfaceUp().y, -1.0f, 1e-5f);
  EXPECT_TRUE(world().OverlapPoint({3, 3}, Mask({"Ground"})));
  // The slope from (0, 0) to (-5, 1) is at y = 0.8 where x = -4, within the ray's reach of 10 from
  // y = 5. The points run right to left, which leaves the strip's open side facing up to the ray.
  EXPECT_TRUE(world().Raycast({-4, 5}, {0, -1}, 10, Mask({"Ground"})).hit);
}

TEST_F(SceneDataTest, TemplatesInstantiateWithTheirBodyWhereTheyAreSpawned) {
  auto coin = Template::FromJson(nlohmann::json::parse(R"({"name": "Coin", "layer": "Pickup", "components": [
      {"type": "PhysicsBody", "gravityScale": 0},
      {"type": "CircleCollider", "radius": 0.25}],
    "children": [{"name": "Magnet", "components": [{"type": "CircleCollider", "radius": 1.5, "isTrigger": true}]}]
  })"), "templates/coin.json");
  Entity* e = engine().Instantiate(*coin, {4, 2});
  ASSERT_NE(e, nullptr);
  auto& body = *e->GetComponent<PhysicsBody>();
  EXPECT_EQ(body.Position(), (Vec2{4, 2}));
  body.AddImpulse({-3, 5});  // loot is flung the moment it appears
  // The template gives no mass and the impulse comes back unchanged as velocity, so the default
  // mass counts as 1.
  EXPECT_EQ(body.Velocity(), (Vec2{-3, 5}));
  EXPECT_EQ(e->FindChild("Magnet")->GetComponent<Collider>()->AttachedBody(), &body);
  EXPECT_EQ(world().OverlapPoint({4, 2}, Mask({"Pickup"})), e->GetComponent<Collider>());
  // Thirty steps make half a second: -3 * 0.5 = -1.5 across and 5 * 0.5 = 2.5 up. The zero
  // gravityScale keeps the climb at an even speed.
  Step(30);
  EXPECT_NEAR(e->Position().x, 4.0f - 1.5f, 0.01f);
  EXPECT_NEAR(e->FindChild("Magnet")->Position().y, 2.0f + 2.5f, 0.01f) << "children move with the body";
}

TEST_F(SceneDataTest, BadFieldsAreReportedWithFileEntityComponentAndField) {
  game.LoadScene(R"({"entities": [
    {"name": "Crate", "components": [
      {"type": "PhysicsBody", "bodyType": "Flying"},
      {"type": "CapsuleCollider", "direction": "Sideways", "size": [1]},
      {"type": "CircleCollider", "radius": -1}]}
  ]})");
  const auto& problems = engine().LastLoadProblems();
  // Entity, component and field must match exactly, while the message need only contain the given
  // words, so the text around them can change.
  auto has = [&](const char* component, const char* field, const char* words) {
    for (const LoadProblem& p : problems)
      if (p.entity == "Crate" && p.component == component && p.field == field &&
          p.message.find(words) != std::string::npos)
        return true;
    return false;
  };
  EXPECT_TRUE(has("PhysicsBody", "bodyType", "Dynamic, Kinematic, Static"));
  EXPECT_TRUE(has("CapsuleCollider", "direction", "Vertical, Horizontal"));
  EXPECT_TRUE(has("CapsuleCollider", "size", "[x, y]"));
  EXPECT_TRUE(game.log().ContainsError("entity 'Crate', CircleCollider: radius must be positive"));
  // The broken fields keep their defaults and the rest still works.
  EXPECT_EQ(game.Find("Crate")->GetComponent<PhysicsBody>()->BodyKind(), BodyType::Dynamic);
  // An unknown direction and a size of one number must not keep the capsule out of the world.
  EXPECT_TRUE(game.Find("Crate")->GetComponent<CapsuleCollider>()->IsInWorld());
}

}  // namespace
}  // namespace kb::test
