// Ray casts, overlaps and touch tests against layer masks, on real Box2D worlds.

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/EdgeCollider.h"
#include "platform/physics/PolygonCollider.h"
#include "platform/physics/PhysicsFixture.h"

namespace kb::test {
namespace {

// Places colliders of known size and asks the world or the colliders themselves what a ray, circle
// or point meets. Expected values follow from the sizes, such as a wall at x = 5 of width 1 being
// met at 4.5. Most queries run without a step, since colliders and layer changes are visible to
// them at once. Touch tests do need steps, because they depend on contacts made by the simulation.
// Tests that loop over cases remove the entity and step once, so that the next case starts without
// it.
class QueryTest : public PhysicsTest {};

TEST_F(QueryTest, RayMeetsOnlyTheMasksLayersAndIgnoresOthers) {
  Box("Wall", {5, 0}, {1, 4}, "Ground");
  Box("Guard", {2, 0}, {1, 2}, "Enemy");  // nearer, but not in every mask

  const RaycastHit ground = world().Raycast({0, 0}, {1, 0}, 10, Mask({"Ground"}));
  ASSERT_TRUE(ground.hit);
  EXPECT_EQ(ground.collider->entity().name(), "Wall");
  EXPECT_NEAR(ground.point.x, 4.5f, 1e-3f);
  EXPECT_NEAR(ground.distance, 4.5f, 1e-3f);
  // The fraction is relative to the ray's length: 4.5 of 10 is 0.45.
  EXPECT_NEAR(ground.fraction, 0.45f, 1e-4f);
  EXPECT_NEAR(ground.normal.x, -1.0f, 1e-4f);

  // The wall was created first, but the guard's face at 1.5 is nearer, so the result depends on
  // distance and not on the order of creation.
  const RaycastHit both = world().Raycast({0, 0}, {1, 0}, 10, Mask({"Ground", "Enemy"}));
  ASSERT_TRUE(both.hit);
  EXPECT_EQ(both.collider->entity().name(), "Guard");
  EXPECT_NEAR(both.distance, 1.5f, 1e-3f);

  // The ray stops 0.1 short of the wall's face at 4.5.
  EXPECT_FALSE(world().Raycast({0, 0}, {1, 0}, 4.4f, Mask({"Ground"})).hit) << "the wall lies beyond the ray";
  EXPECT_FALSE(world().Raycast({0, 0}, {-1, 0}, 10, Mask({"Ground", "Enemy"})).hit);
  EXPECT_FALSE(world().Raycast({0, 0}, {1, 0}, 10, Mask({"Player"})).hit);
}

TEST_F(QueryTest, RayStartingInsideAColliderOfTheMaskHitsItAtDistanceZero) {
  Box("Player", {0, 0}, {1, 2}, "Player");
  Box("Rock", {4, 0}, {1, 1}, "Ground");

  const RaycastHit inside = world().Raycast({0, 0.5f}, {1, 0}, 10, Mask({"Player", "Ground"}));
  ASSERT_TRUE(inside.hit);
  EXPECT_EQ(inside.collider->entity().name(), "Player");
  // Compared exactly, since a ray that starts inside reports its own origin, a distance of zero
  // and a normal opposite to its direction, with no rounding involved.
  EXPECT_EQ(inside.distance, 0.0f);
  EXPECT_EQ(inside.point, (Vec2{0, 0.5f}));
  EXPECT_EQ(inside.normal, (Vec2{-1, 0}));

  // A collider outside the mask that the ray starts in neither blocks nor counts.
  const RaycastHit past = world().Raycast({0, 0.5f}, {1, 0}, 10, Mask({"Ground"}));
  // The ray still starts inside the player, but with that layer left out of the mask it runs on to
  // the rock's face at 4 - 0.5 = 3.5.
  ASSERT_TRUE(past.hit);
  EXPECT_EQ(past.collider->entity().name(), "Rock");
  EXPECT_NEAR(past.distance, 3.5f, 1e-3f);
}

TEST_F(QueryTest, DegenerateRaysNeverCrashAndOnlyHitWhatTheyStartIn) {
  Box("Block", {0, 0}, {2, 2}, "Ground");
  const float nan = std::nanf("");
  const float inf = INFINITY;
  struct Case {
    const char* what;
    Vec2 origin, direction;
    float distance;
    bool hit;
  };
  // The block spans -1 to 1, so a ray from x = 5 to the left meets it after 4 units. Lengths of
  // 1e-30 vanish when added to 5 or 0.5. At 3e8 neighbouring floats are 32 apart, so a ray of
  // length 1 ends where it began. Such rays can hit only a collider they start in.
  const Case cases[] = {
      {"zero direction inside", {0.5f, 0}, {0, 0}, 10, true},
      {"zero direction outside", {5, 0}, {0, 0}, 10, false},
      {"zero distance outside", {5, 0}, {-1, 0}, 0, false},
      {"negative distance outside", {5, 0}, {-1, 0}, -3, false},
      {"infinite distance", {5, 0}, {-1, 0}, inf, true},
      {"unnormalised direction", {5, 0}, {-40, 0}, 4.5f, true},
      {"nan origin", {nan, 0}, {1, 0}, 10, false},
      {"nan direction", {5, 0}, {nan, 0}, 10, false},
      {"nan distance", {5, 0}, {-1, 0}, nan, false},
      {"a distance too short to leave the start", {5, 0}, {-1, 0}, 1e-30f, false},
      {"too short to leave the start, inside", {0.5f, 0}, {1, 0}, 1e-30f, true},
      {"a short ray far from the origin", {3e8f, 0}, {-1, 0}, 1.0f, false},
  };
  for (const Case& c : cases) {
    const RaycastHit h = world().Raycast(c.origin, c.direction, c.distance, Mask({"Ground"}));
    EXPECT_EQ(h.hit, c.hit) << c.what;
    if (h.hit) {
      // An endless ray must still report a usable distance, so infinity or nan may not leak from
      // the input into the hit.
      EXPECT_TRUE(std::isfinite(h.distance)) << c.what;
    }
  }
}

TEST_F(QueryTest, QueriesSkipTriggerAreasUnlessAskedTo) {
  Box("Ladder", {2, 0}, {1, 4}, "Climbing", /*trigger=*/true);
  EXPECT_FALSE(world().Raycast({0, 0}, {1, 0}, 10, Mask({"Climbing"})).hit);
  EXPECT_TRUE(world().Raycast({0, 0}, {1, 0}, 10, Mask({"Climbing"}), QueryTriggers::Include).hit);
  std::vector<Collider*> found;
  // The default leaves triggers out, so the ladder is found only by the calls that pass Include.
  EXPECT_EQ(world().OverlapCircle({2, 0}, 0.5f, Mask({"Climbing"}), found), 0);
  EXPECT_EQ(world().OverlapCircle({2, 0}, 0.5f, Mask({"Climbing"}), found, QueryTriggers::Include), 1);
  EXPECT_EQ(world().OverlapPoint({2, 1}, Mask({"Climbing"}), QueryTriggers::Include)->entity().name(), "Ladder");
}

TEST_F(QueryTest, OverlapCircleReturnsEachColliderOnceAndOnlyOnTheMask) {
  // Shapes made of several Box2D pieces: a capsule (box and two circles), a concave
  // polygon (triangles), a two-sided edge strip (one edge per segment).
  Entity& guard = Make("Guard", {0, 0}, "Enemy");
  auto& capsule = guard.AddComponent<CapsuleCollider>();
  capsule.size = {1, 2};
  capsule.Rebuild();
  Entity& crate = Make("Crate", {0.8f, 0}, "Destructible");
  auto& poly = crate.AddComponent<PolygonCollider>();
  // The point at (0.5, 0.2) dents the top edge, which makes the outline concave and forces it to
  // be split.
  poly.SetPoints({{0, 0}, {1, 0}, {1, 1}, {0.5f, 0.2f}, {0, 1}});
  Entity& ledge = Make("Ledge", {0, -0.6f}, "Enemy");
  auto& edge = ledge.AddComponent<EdgeCollider>();
  // Five points make four segments. The circle below touches several of them, yet the ledge must
  // be listed once.
  edge.SetPoints({{-1, 0}, {-0.5f, 0}, {0, 0}, {0.5f, 0}, {1, 0}});
  Box("Far", {10, 0}, {1, 1}, "Enemy");
  Box("Wall", {0, 0}, {0.5f, 0.5f}, "Ground");

  std::vector<Collider*> found;
  found.reserve(16);
  // Remembers the vector's buffer. If a query had to grow the list beyond its reserved 16 places,
  // this address would change.
  const Collider* const* storage = found.data();
  ASSERT_EQ(world().OverlapCircle({0.3f, 0}, 1.2f, Mask({"Enemy", "Destructible"}), found), 3);
  std::vector<std::string> names;
  for (Collider* c : found) names.push_back(c->entity().name());
  // The order in which colliders are found is not part of the check, so the names are sorted
  // before comparing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Crate", "Guard", "Ledge"}));
  EXPECT_EQ(found.data(), storage) << "no allocation while the list has room";

  // The same query again gives the same colliders (the per-query marks start afresh).
  EXPECT_EQ(world().OverlapCircle({0.3f, 0}, 1.2f, Mask({"Enemy", "Destructible"}), found), 3);
  // The list still holds three colliders from the call before, and a query replaces them instead
  // of adding to them. Only the wall is on this mask.
  EXPECT_EQ(world().OverlapCircle({0.3f, 0}, 1.2f, Mask({"Ground"}), found), 1);
  EXPECT_EQ(world().OverlapCircle({5, 5}, 1, Mask({"Enemy"}), found), 0);
  // A query that finds nothing empties the list too, so old results cannot be taken for new ones.
  EXPECT_TRUE(found.empty());
}

TEST_F(QueryTest, ALayerChangeIsSeenByTheVeryNextQuery) {
  Entity& player = Body("Player", {3, 0}, {1, 2}, "Player", 0.0f);
  const LayerMask sight = Mask({"Player", "Ground"});
  EXPECT_TRUE(world().Raycast({0, 0}, {1, 0}, 5, sight).hit);
  // The body is not moved and no step runs in this test, so the queries must see the new layer
  // without waiting for the simulation.
  player.SetLayer(Layer("PlayerStealth"));
  EXPECT_FALSE(world().Raycast({0, 0}, {1, 0}, 5, sight).hit) << "hidden at once, without a step";
  std::vector<Collider*> found;
  EXPECT_EQ(world().OverlapCircle({3, 0}, 1, sight, found), 0);
  player.SetLayer(Layer("Player"));
  EXPECT_TRUE(world().Raycast({0, 0}, {1, 0}, 5, sight).hit);
}

TEST_F(QueryTest, TouchingLayersSeesSolidGroundAndTriggerAreas) {
  Box("Floor", {0, -0.5f}, {20, 1}, "Ground");
  Box("Ladder", {3, 1.5f}, {1, 3}, "Climbing", /*trigger=*/true);
  Entity& player = Make("Player", {0, 1.0f}, "Player");
  auto& body = player.AddComponent<PhysicsBody>();
  body.SetFreezeRotation(true);
  // Put together by hand because the fixture's Body would add a box collider instead of a capsule.
  auto& capsule = player.AddComponent<CapsuleCollider>();
  capsule.size = {0.6f, 1.4f};
  capsule.Rebuild();

  const LayerMask ground = Mask({"Ground", "Destructible"});
  const LayerMask ladder = Mask({"Climbing"});
  EXPECT_FALSE(capsule.IsTouchingLayers(ground)) << "nothing touches before the first step";
  // The capsule's bottom starts at 1 - 0.7 = 0.3 above the floor, a fall of about 10 steps, so 30
  // leave it standing.
  Step(30);
  EXPECT_TRUE(capsule.IsTouchingLayers(ground));
  EXPECT_TRUE(body.IsTouchingLayers(ground));
  EXPECT_FALSE(capsule.IsTouchingLayers(ladder));

  body.SetPosition({3, 1.0f});
  // Moving the body does not update its contacts by itself; the steps find the ladder, which spans
  // x 2.5 to 3.5.
  Step(2);
  EXPECT_TRUE(capsule.IsTouchingLayers(ladder)) << "a ladder is a trigger area the player touches";
  body.SetPosition({6, 1.0f});
  Step(2);
  EXPECT_FALSE(capsule.IsTouchingLayers(ladder));

  capsule.SetEnabled(false);
  EXPECT_FALSE(capsule.IsTouchingLayers(ground)) << "a disabled collider touches nothing";
}

TEST_F(QueryTest, BoundsFollowTheShapeTheOffsetAndTheFacing) {
  Entity& e = Make("Crate", {2, 1});
  auto& box = e.AddComponent<BoxCollider>();
  box.size = {2, 1};
  box.SetOffset({1, 0});
  // The entity is at x = 2 and the offset adds 1, so the box is centred on 3. With a width of 2
  // its left edge lies at 2, which is what x holds.
  Rect r = box.Bounds();
  EXPECT_NEAR(r.x, 2.0f, 0.02f);
  EXPECT_NEAR(r.w, 2.0f, 0.03f);
  EXPECT_NEAR(box.BoundsCentre().x, 3.0f, 1e-3f);
  EXPECT_NEAR(box.BoundsCentre().y, 1.0f, 1e-3f);
  e.SetLocalScale({-1, 1, 1});  // facing left mirrors the offset
  Step();
  // Mirrored, the offset is subtracted: 2 - 1 = 1. The step lets the collider take up the new
  // scale.
  EXPECT_NEAR(box.BoundsCentre().x, 1.0f, 1e-3f);
  box.SetEnabled(false);
  // A disabled collider has no extent, so callers get a width of zero and not the last known
  // bounds.
  EXPECT_EQ(box.Bounds().w, 0.0f);
}

struct PolygonCase {
  const char* what;
  std::vector<Vec2> points;
  std::vector<Vec2> inside, outside;
};

TEST_F(QueryTest, PolygonsOfAnyOutlineAreSolidExactlyInside) {
  std::vector<Vec2> twelve;
  for (int i = 0; i < 12; ++i)
    twelve.push_back(Vec2{2.0f, 0.0f}.Rotated(-30.0f * static_cast<float>(i)));  // clockwise
  // The outside points are chosen close to the shape: (1.5, 1.5) lies beyond the triangle's
  // slanted side but within its bounding box, and (2, 2) lies in the corner cut out of the L.
  const PolygonCase cases[] = {
      {"triangle", {{0, 0}, {2, 0}, {0, 2}}, {{0.5f, 0.5f}}, {{1.5f, 1.5f}}},
      {"L-shape (concave)", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}, {{2.5f, 0.5f}, {0.5f, 2.5f}},
       {{2, 2}}},
      {"clockwise twelve-sided (more than Box2D's 8)", twelve, {{1.8f, 0}, {0, -1.8f}, {-1.7f, 0.5f}}, {{1.9f, 1.9f}}},
  };
  for (const PolygonCase& c : cases) {
    Entity& e = Make(c.what, {0, 0});
    auto& poly = e.AddComponent<PolygonCollider>();
    poly.SetPoints(c.points);
    // Stops here if no shape was built, because the outside points would then pass without testing
    // anything.
    ASSERT_TRUE(poly.IsInWorld()) << c.what;
    for (Vec2 p : c.inside) EXPECT_TRUE(poly.OverlapPoint(p)) << c.what << " at " << p.x << "," << p.y;
    for (Vec2 p : c.outside) EXPECT_FALSE(poly.OverlapPoint(p)) << c.what << " at " << p.x << "," << p.y;
    engine().Remove(e);
    Step();
  }
}

TEST_F(QueryTest, ATaperedCapsuleNarrowsToItsFootAndAPlainOneKeepsItsWidth) {
  // 0.56 wide, 1.3 tall; the tapered one narrows over its lowest 0.58 to a foot 0.06 wide.
  auto make = [&](const char* name, float x, float footWidth) -> CapsuleCollider& {
    Entity& e = Make(name, {x, 0}, "Enemy");
    // A radius of 0.28 puts the centres of the round ends at y = 0.37 and -0.37. The taper runs
    // from the bottom at -0.65 up to -0.07.
    auto& c = e.AddComponent<CapsuleCollider>();
    c.size = {0.56f, 1.3f};
    c.footWidth = footWidth;
    c.taperLength = 0.58f;
    c.Rebuild();
    return c;
  };
  const CapsuleCollider& tapered = make("Tapered", 0, 0.06f);
  const CapsuleCollider& plain = make("Plain", 5, 0);
  // The taper length is set here as well, but a foot as wide as the body leaves nothing to narrow,
  // so it must match the plain one.
  const CapsuleCollider& tooWide = make("Foot As Wide", 10, 0.56f);  // no taper: a plain capsule
  struct Probe {
    Vec2 at;  // from the capsule's middle
    bool inTapered, inPlain;
  };
  // At y = -0.55 a straight taper is about 0.07 wide to each side, so x = 0.2 is outside it. The
  // plain round end still holds that point, at 0.27 from its centre. At y = -0.45 the taper has
  // widened to about 0.12, enough for x = 0.1.
  for (const Probe& p : {Probe{{0, -0.64f}, true, true},       // the foot
                         Probe{{0.2f, -0.55f}, false, true},   // beside the foot: only the plain round end
                         Probe{{0.1f, -0.45f}, true, true},    // inside the taper
                         Probe{{0.26f, -0.05f}, true, true},   // the full width starts above the taper
                         Probe{{0.26f, 0.3f}, true, true},     // the straight side
                         Probe{{0.2f, 0.6f}, false, false},    // outside the round top
                         Probe{{0, 0.64f}, true, true}}) {
    EXPECT_EQ(tapered.OverlapPoint(p.at), p.inTapered) << p.at.x << ", " << p.at.y;
    // OverlapPoint takes world positions, so each probe is shifted by the x at which its capsule
    // stands.
    EXPECT_EQ(plain.OverlapPoint(p.at + Vec2{5, 0}), p.inPlain) << p.at.x << ", " << p.at.y;
    EXPECT_EQ(tooWide.OverlapPoint(p.at + Vec2{10, 0}), p.inPlain) << p.at.x << ", " << p.at.y;
  }
}

TEST_F(QueryTest, ShapeDataThatMakesNoShapeIsReportedWithItsEntity) {
  struct Case {
    const char* what;
    std::function<void(Entity&)> add;
    const char* message;
  };
  // The bow tie's first edge follows y = x and its third y = 1 - x / 2, so they cross near (0.67,
  // 0.67). The messages are matched by a fragment, which has to stay part of the logged text.
  const Case cases[] = {
      {"zero circle", [](Entity& e) { e.AddComponent<CircleCollider>().SetRadius(0); }, "radius must be positive"},
      {"flat box", [](Entity& e) { e.AddComponent<BoxCollider>().SetSize({1, 0}); }, "size must be at least"},
      {"bow tie", [](Entity& e) { e.AddComponent<PolygonCollider>().SetPoints({{0, 0}, {2, 2}, {2, 0}, {0, 1}}); },
       "edges cross"},
      {"two points", [](Entity& e) { e.AddComponent<PolygonCollider>().SetPoints({{0, 0}, {1, 1}}); },
       "at least 3"},
      {"single edge point", [](Entity& e) { e.AddComponent<EdgeCollider>().SetPoints({{0, 0}}); }, "at least 2"},
  };
  for (const Case& c : cases) {
    // Without this, an error from an earlier case could satisfy the checks of a later one.
    game.log().Clear();
    Entity& e = Make(c.what, {0, 0});
    // The setter builds the shape at once, so the error is in the log before any step.
    c.add(e);
    EXPECT_TRUE(game.log().ContainsError(std::string("entity '") + c.what + "'")) << c.what;
    EXPECT_TRUE(game.log().ContainsError(c.message)) << c.what;
    const Collider* col = e.GetComponent<Collider>();
    EXPECT_FALSE(col->IsInWorld()) << c.what;
    // Asked with all layers, so no leftover shape near the origin can go unnoticed, whatever its
    // layer.
    EXPECT_FALSE(world().OverlapPoint({0.2f, 0.2f}, LayerMask::All())) << c.what;
    engine().Remove(e);
    Step();
  }
}

}  // namespace
}  // namespace kb::test
