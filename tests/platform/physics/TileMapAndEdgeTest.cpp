// Level ground from Tiled tile layers, and one-sided edge strips.

#include <cmath>

#include "platform/graphics/TiledMap.h"
#include "platform/physics/EdgeCollider.h"
#include "platform/physics/PhysicsFixture.h"
#include "platform/physics/TileMapCollider.h"

namespace kb::test {
namespace {

// A Tiled map of 1-unit cells from rows drawn top row first ('#' = a tile).
std::shared_ptr<TiledMap> MapOf(const std::vector<std::string>& rows) {
  // Cells go in row by row from the top, the order of Tiled's data array. A character other than
  // '#' counts as an empty cell, 0.
  nlohmann::json data = nlohmann::json::array();
  for (const std::string& r : rows)
    for (char c : r) data.push_back(c == '#' ? 1 : 0);
  // The width comes from the first row, so there must be at least one row and the others must be
  // as long as it; otherwise the cell count no longer equals w * h.
  const int w = static_cast<int>(rows.front().size()), h = static_cast<int>(rows.size());
  nlohmann::json doc = {{"type", "map"}, {"orientation", "orthogonal"}, {"width", w}, {"height", h},
                        {"tilewidth", 32}, {"tileheight", 32},
                        {"layers", {{{"name", "Ground"}, {"type", "tilelayer"}, {"width", w}, {"height", h},
                                     {"data", data}}}},
                        {"tilesets", nlohmann::json::array()}};
  std::string error;
  // The tileset list is empty, so the map names no outside file and the reader passed in just
  // reports failure.
  auto map = TiledMap::Parse(
      doc, "levels/test.tmj", [](const std::string&, std::string&, std::string& e) { e = "none"; return false; },
      error);
  // An ASSERT can't be used in a function that returns a value; after a failure the caller gets a
  // null map.
  EXPECT_TRUE(map) << error;
  return map;
}

// Sums the cross products of neighbouring points, with the last point wrapping round to the first,
// and halves the sum. Counter-clockwise loops come out positive: (0,0), (1,0), (1,1), (0,1) sums
// to 2 and gives 1, and the same points reversed give -1.
float SignedArea(const std::vector<Vec2>& p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) a += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
  return a * 0.5f;
}

class TileMapTest : public PhysicsTest {
 protected:
  TileMapCollider& Ground(const std::vector<std::string>& rows, bool outline = true) {
    Entity& e = Make("Level", {0, 0}, "Ground");
    auto& c = e.AddComponent<TileMapCollider>();
    c.map = MapOf(rows);
    c.layer = "Ground";
    c.outline = outline;
    // Adding the component already tried to build it without a map, so the fields set since then
    // need this call to take effect.
    c.Rebuild();
    return c;
  }
};

TEST_F(TileMapTest, CellsMergeIntoOneOutlinePerRegionWithHolesAndCornersKeptApart) {
  auto& ground = Ground({
      "#####...#.",
      "#...#....#",
      "#####.....",
  });
  std::vector<std::vector<Vec2>> loops;
  std::string error;
  ASSERT_TRUE(ground.Outlines(loops, error)) << error;
  // The ring with its hole, and two cells that touch only at a corner.
  ASSERT_EQ(loops.size(), 4u);
  int outer = 0, holes = 0, squares = 0;
  // The ring's outside gives 5 * 3 = 15, its hole -(3 * 1) = -3 and the two lone cells 1 each:
  // three positive loops and one negative.
  for (const auto& loop : loops) {
    const float area = SignedArea(loop);
    if (area > 0) ++outer;
    if (area < 0) ++holes;
    if (loop.size() == 4 && std::fabs(area) == 1.0f) ++squares;
  }
  EXPECT_EQ(outer, 3);
  EXPECT_EQ(holes, 1) << "the hole runs clockwise";
  EXPECT_EQ(squares, 2) << "corner-touching cells keep their own loops";
  for (const auto& loop : loops) {
    if (SignedArea(loop) == 15.0f) {
      EXPECT_EQ(loop.size(), 4u) << "only the corners remain";
    }
  }
}

TEST_F(TileMapTest, BodiesStandOnTheGroundAndSlideAcrossTileSeams) {
  for (bool outline : {true, false}) {
    SCOPED_TRACE(outline ? "outline" : "boxes");
    auto& ground = Ground({
        "....................",
        "####################",
        "####################",
    }, outline);
    // Ground() has already built the shapes with the default friction, so the change needs another
    // Rebuild.
    ground.friction = 0.0f;
    ground.Rebuild();
    // Two solid rows put the surface at y = 2, and half the crate's height of 0.9 brings its
    // resting centre to 2.45. It starts with its bottom at 3.05, clear of the ground.
    Entity& crate = Body("Crate", {1, 3.5f}, {0.9f, 0.9f});
    crate.GetComponent<Collider>()->friction = 0.0f;
    crate.GetComponent<Collider>()->Rebuild();
    Step(60);
    EXPECT_NEAR(crate.Position().y, 2.45f, 0.03f) << "on top of the two solid rows";
    EXPECT_TRUE(world().Raycast({5, 5}, {0, -1}, 10, Mask({"Ground"})).hit);
    BodyOf(crate).SetVelocity({6, 0});
    // Ninety steps at 6 units a second carry the crate about 9 units, from x = 1 to about 10, over
    // several cell borders and still well inside the 20-cell map.
    Step(90);
    EXPECT_NEAR(BodyOf(crate).Velocity().x, 6.0f, 0.1f) << "no snag on the seams";
    EXPECT_NEAR(crate.Position().y, 2.45f, 0.03f);
    // Both go before the next pass, or the box version would be laid over the outline one.
    engine().Remove(crate);
    engine().Remove(ground.entity());
    Step();
  }
}

TEST_F(TileMapTest, AMissingMapOrLayerIsReportedWithTheEntity) {
  Entity& e = Make("Broken Level", {0, 0}, "Ground");
  auto& c = e.AddComponent<TileMapCollider>();
  // The error is expected as soon as the component is added, before any Rebuild.
  EXPECT_TRUE(game.log().ContainsError("entity 'Broken Level', TileMapCollider: has no map"));
  c.map = MapOf({"#"});
  c.layer = "Walls";
  c.Rebuild();
  EXPECT_TRUE(game.log().ContainsError("has no tile layer 'Walls'"));
  EXPECT_FALSE(c.IsInWorld());
}

class EdgeTest : public PhysicsTest {};

TEST_F(EdgeTest, OneSidedStripsBlockOnlyFromTheirOpenSide) {
  struct Case {
    const char* what;
    std::vector<Vec2> points;
    bool oneSided;
    bool holds;
  };
  // The order of the points picks the open side: it lies to the right of the direction of travel,
  // so a strip drawn right to left is solid from above and one drawn left to right lets the crate
  // through.
  const Case cases[] = {
      {"two-sided", {{-3, 0}, {3, 0}}, false, true},
      {"one-sided, right to left", {{3, 0}, {0, 0}, {-3, 0}}, true, true},
      {"one-sided, left to right", {{-3, 0}, {0, 0}, {3, 0}}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Entity& ground = Make("Ground", {0, 0}, "Ground");
    auto& edge = ground.AddComponent<EdgeCollider>();
    // oneSided is a plain field and no Rebuild follows, so it has to be set before SetPoints.
    edge.oneSided = c.oneSided;
    edge.SetPoints(c.points);
    Entity& crate = Body("Crate", {0, 2}, {1, 1});
    Step(60);
    EXPECT_EQ(crate.Position().y > 0.0f, c.holds);
    if (c.holds) {
      EXPECT_NEAR(crate.Position().y, 0.5f, 0.03f);
    }
    engine().Remove(crate);
    engine().Remove(ground);
    Step();
  }
}

}  // namespace
}  // namespace kb::test

namespace kb::test {
namespace {

TEST_F(TileMapTest, RaysAndPointsThatStartInsideTheGroundHitItAtOnce) {
  for (bool outline : {true, false}) {
    SCOPED_TRACE(outline ? "outline" : "boxes");
    auto& ground = Ground({
        "..........",
        "##########",
        "###....###",
        "##########",
    }, outline);
    // The rows put ground at y = 0 to 3 with a hole over x = 3 to 7 and y = 1 to 2, so (5, 1.5) is
    // the middle of the hole.
    const LayerMask mask = Mask({"Ground"});
    // Feet resting a hair inside the surface (y = 3) still stand on ground.
    const RaycastHit feet = world().Raycast({1.5f, 2.995f}, {0, -1}, 1, mask);
    ASSERT_TRUE(feet.hit);
    EXPECT_EQ(feet.distance, 0.0f);
    EXPECT_EQ(feet.collider.Get(), &ground);
    // Deep inside a wall the sight ray sees the wall at once.
    EXPECT_EQ(world().Raycast({0.5f, 1.5f}, {1, 0}, 5, mask).distance, 0.0f);
    EXPECT_TRUE(ground.OverlapPoint({8.5f, 0.5f}));
    EXPECT_FALSE(ground.OverlapPoint({5, 1.5f})) << "the hole is empty";
    EXPECT_EQ(world().OverlapPoint({5, 1.5f}, mask), nullptr);
    const RaycastHit fromHole = world().Raycast({5, 1.5f}, {0, -1}, 5, mask);
    ASSERT_TRUE(fromHole.hit);
    EXPECT_NEAR(fromHole.distance, 0.5f, 1e-3f) << "the hole's floor";
    EXPECT_FALSE(world().Raycast({5, 1.5f}, {0, -1}, 5, Mask({"Enemy"})).hit);
    std::vector<Collider*> found;
    // The nearest border is 1.5 away and the radius is 0.3, so in the outline form the circle
    // touches no edge; the inside itself has to count as ground.
    EXPECT_EQ(world().OverlapCircle({8.5f, 1.5f}, 0.3f, mask, found), 1) << "a circle deep in the ground";
    EXPECT_EQ(world().OverlapCircle({5, 1.5f}, 0.3f, mask, found), 0) << "a circle in the hole";
    engine().Remove(ground.entity());
    Step();
  }
}

TEST_F(EdgeTest, AOneSidedLoopIsSolidInside) {
  Entity& rock = Make("Rock", {10, 0}, "Ground");
  auto& edge = rock.AddComponent<EdgeCollider>();
  edge.oneSided = true;
  edge.loop = true;
  // Points are relative to the rock at (10, 0), so the loop covers x = 10 to 14 and y = 0 to 2.
  // They run counter-clockwise, which turns the open side outward.
  edge.SetPoints({{0, 0}, {4, 0}, {4, 2}, {0, 2}});
  EXPECT_TRUE(edge.OverlapPoint({12, 1}));
  EXPECT_FALSE(edge.OverlapPoint({15, 1}));
  EXPECT_EQ(world().Raycast({12, 1}, {0, -1}, 5, Mask({"Ground"})).distance, 0.0f);
  edge.loop = false;
  // loop is a plain field too, so the shape has to be rebuilt for the change to count.
  edge.Rebuild();
  EXPECT_FALSE(edge.OverlapPoint({12, 1})) << "an open strip has no inside";
}

}  // namespace
}  // namespace kb::test
