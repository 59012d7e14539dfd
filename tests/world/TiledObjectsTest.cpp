// A map saved by Tiled places the game's entities from its object layer: where they
// stand in the editor, with the fields its custom properties override.

#include <gtest/gtest.h>

#include <map>

#include "enemies/EnemyMovement.h"
#include "platform/core/Log.h"
#include "platform/graphics/TiledMap.h"
#include "platform/graphics/TiledObjects.h"
#include "platform/graphics/CameraConfiner.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/EdgeCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PolygonCollider.h"
#include "world/WindSlowing.h"
#include "support/TestData.h"
#include "support/TestGame.h"

namespace kb {
namespace {

std::shared_ptr<TiledMap> MapFrom(const std::string& path, const std::string& replace = {}, const std::string& with = {}) {
  auto read = [&](const std::string& p, std::string& out, std::string& error) {
    if (!test::ReadTestData(p, out, error)) return false;
    if (p == path && !replace.empty()) {
      const size_t at = out.find(replace);
      EXPECT_NE(at, std::string::npos) << replace;
      if (at != std::string::npos) out.replace(at, replace.size(), with);
    }
    return true;
  };
  std::string error;
  auto map = TiledMap::ParseFile(path, read, error);
  EXPECT_TRUE(map) << error;
  return map;
}

TiledObjects& Place(test::TestGame& game, std::shared_ptr<TiledMap> map, Vec2 at = {}) {
  Entity& level = game->CreateEntity("Level");
  level.SetLocalPosition(at);
  auto objects = std::make_unique<TiledObjects>();
  objects->map = std::move(map);
  auto& ref = *objects;
  level.Attach(std::move(objects), HookMaskOf<TiledObjects>());
  return ref;
}

// A map file with one piece of its text swapped for another, which makes a problem.
struct BrokenMap {
  const char* what;
  std::string replace, with, expected;
};

// Whether a problem the map reported when it was read counts as well as one of placing.
enum class ReadWithTheMap { kNo, kToo };

// Places the map at `path`, broken as `c` says: the log (or, if `read` says so, the map's
// own problems) has the problem `c` expects.
void PlaceExpectingProblem(test::TestGame& game, const std::string& path, const BrokenMap& c,
                           ReadWithTheMap read = ReadWithTheMap::kNo) {
  auto map = MapFrom(path, c.replace, c.with);
  ASSERT_TRUE(map);
  game.log().Clear();
  Place(game, map);
  std::string seen;
  for (const LogLine& l : game.log().Lines()) seen += l.text + "\n";
  bool found = game.log().ContainsError(c.expected);
  if (read == ReadWithTheMap::kToo)
    for (const std::string& p : map->problems) found = found || p.find(c.expected) != std::string::npos, seen += p + "\n";
  EXPECT_TRUE(found) << seen;
}

TEST(TiledObjects, TheObjectLayerPlacesAnEnemyACoinAndATriggerAreaWhereTheyStand) {
  for (const char* path : {"tiled/objects.tmx", "tiled/objects.tmj"}) {
    SCOPED_TRACE(path);
    test::TestGame game;
    auto map = MapFrom(path);
    ASSERT_TRUE(map);
    // The map's bottom-left corner at (100, 0): 6 rows of 32 px, 32 px a unit.
    EXPECT_EQ(Place(game, map, {100, 0}).placed(), 3);
    Entity* guard = game.Find("Pit Guard");
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(guard->Position(), (Vec2{102, 1}));
    ASSERT_NE(guard->GetComponent<EnemyMovement>(), nullptr);
    EXPECT_EQ(guard->GetComponent<EnemyMovement>()->distanceLeft, 3.0f);
    Entity* coin = game.Find("Coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->Position(), (Vec2{105, 3}));
    // The rectangle is the shrine's area: it stands on the rectangle's bottom edge.
    Entity* shrine = game.Find("Shrine Area");
    ASSERT_NE(shrine, nullptr);
    EXPECT_EQ(shrine->Position(), (Vec2{108, 1}));
    auto* box = shrine->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size, (Vec2{2, 2}));
    EXPECT_EQ(box->offset, (Vec2{0, 1}));
    EXPECT_TRUE(box->isTrigger);
  }
}

TEST(TiledObjects, AnUnknownTemplateOrFieldIsAProblemNamingMapLayerAndObject) {
  const BrokenMap cases[] = {
      {"unknown template", "type=\"pickup_coin\"", "type=\"pickup_gem\"",
       "tiled/objects.tmx: layer 'Objects', object 2 'Coin': no template templates/pickup_gem.json"},
      {"unknown field", "EnemyMovement.distanceLeft", "EnemyMovement.distanceSideways",
       "tiled/objects.tmx: layer 'Objects', object 1 'Pit Guard'"},
      {"property that names no field", "EnemyMovement.distanceLeft", "distanceLeft",
       "object 1 'Pit Guard': property 'distanceLeft' is not a field"},
      {"coordinate out of range", "x=\"160\" y=\"96\"", "x=\"160\" y=\"1e39\"",
       "tiled/objects.tmx: layer 'Objects', object 2 'Coin': field \"y\": expected a number"},
      {"point of a polygon", "x=\"224\" y=\"96\" width=\"64\" height=\"64\"", "x=\"224\" y=\"96\" width=\"64\" height=\"-1e39\"",
       "tiled/objects.tmx: layer 'Objects', object 3 'Shrine Area': field \"height\""},
  };
  for (const BrokenMap& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestGame game;
    // Fields of the wrong kind are the map's own problems, read with it.
    ASSERT_NO_FATAL_FAILURE(PlaceExpectingProblem(game, "tiled/objects.tmx", c, ReadWithTheMap::kToo));
    // The other objects are placed all the same.
    EXPECT_NE(game.Find("Shrine Area"), nullptr);
  }
}


// tests/data/tiled/shapes.tmx (saved by Tiled, and its JSON export): an L-shaped rock and
// a round boulder of class "Collider", a one-sided slope drawn as a polyline, a concave
// camera area, an updraft drawn as a trapezoid widening upwards and a rectangular
// headwind with its own strength. The map is 8 rows high at 32 px a unit.
TEST(TiledObjects, PolygonsAndPolylinesBecomeCollidersTriggerAreasAndTheCameraArea) {
  for (const char* path : {"tiled/shapes.tmx", "tiled/shapes.tmj"}) {
    SCOPED_TRACE(path);
    test::TestGame game;
    auto& confiner = game->CreateEntity("Camera").AddComponent<CameraConfiner>();
    confiner.points = {{0, 0}, {1, 0}, {1, 1}};  // the scene's guess gives way to the map's
    auto map = MapFrom(path);
    ASSERT_TRUE(map);
    game.log().Clear();
    auto& objects = Place(game, map);
    for (const LogLine& l : game.log().Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
    EXPECT_EQ(objects.placed(), 5);  // the camera area is no entity
    game.Step();

    Entity* rock = game.Find("Rock");
    ASSERT_NE(rock, nullptr);
    auto* rockShape = rock->GetComponent<PolygonCollider>();
    ASSERT_NE(rockShape, nullptr);
    EXPECT_FLOAT_EQ(rockShape->friction, 0.1f);
    EXPECT_FALSE(rockShape->isTrigger);
    // Solid where the L is, open in its notch: the concave outline is kept.
    EXPECT_TRUE(rockShape->OverlapPoint({2.5f, 1.5f}));
    EXPECT_TRUE(rockShape->OverlapPoint({3.5f, 2.5f}));
    EXPECT_FALSE(rockShape->OverlapPoint({2.5f, 2.5f}));

    Entity* slope = game.Find("Slope");
    ASSERT_NE(slope, nullptr);
    auto* edge = slope->GetComponent<EdgeCollider>();
    ASSERT_NE(edge, nullptr);
    EXPECT_TRUE(edge->oneSided);
    EXPECT_FALSE(edge->loop);
    ASSERT_EQ(edge->points.size(), 2u);
    EXPECT_EQ(slope->TransformPoint(edge->points[0]), (Vec2{8, 3}));  // drawn right to left: solid below
    EXPECT_EQ(slope->TransformPoint(edge->points[1]), (Vec2{5, 1}));

    const std::vector<Vec2> area{{0, 4}, {10, 4}, {10, 0}, {20, 0}, {20, 8}, {0, 8}};  // counter-clockwise
    EXPECT_EQ(confiner.points, area);

    // The updraft's area is the trapezoid; it stands on the middle of its foot.
    Entity* updraft = game.Find("Updraft");
    ASSERT_NE(updraft, nullptr);
    EXPECT_EQ(updraft->Position(), (Vec2{11, 1}));
    ASSERT_NE(updraft->GetComponent<BoxCollider>(), nullptr);
    EXPECT_FALSE(updraft->GetComponent<BoxCollider>()->enabled());
    auto* wind = updraft->GetComponent<PolygonCollider>();
    ASSERT_NE(wind, nullptr);
    EXPECT_TRUE(wind->isTrigger);
    EXPECT_TRUE(wind->OverlapPoint({9.5f, 6.5f}));  // the wide top
    EXPECT_FALSE(wind->OverlapPoint({9.5f, 1.5f}));  // beside the narrow foot
    EXPECT_TRUE(wind->OverlapPoint({11.0f, 1.5f}));

    Entity* headwind = game.Find("Headwind");
    ASSERT_NE(headwind, nullptr);
    EXPECT_EQ(headwind->Position(), (Vec2{15.5f, 1}));
    EXPECT_EQ(headwind->GetComponent<BoxCollider>()->size, (Vec2{3, 3}));
    EXPECT_FLOAT_EQ(headwind->GetComponent<WindSlowing>()->slowingFactor, 0.5f);

    Entity* boulder = game.Find("Boulder");
    ASSERT_NE(boulder, nullptr);
    auto* round = boulder->GetComponent<PolygonCollider>();
    ASSERT_NE(round, nullptr);
    EXPECT_TRUE(round->OverlapPoint({18.5f, 2.5f}));
    EXPECT_TRUE(round->OverlapPoint({18.5f, 2.95f}));
    EXPECT_FALSE(round->OverlapPoint({18.08f, 2.08f}));  // the corner of its box is not round
  }
}

// A ball dropped on the rock's high end comes to rest on it, three units up: the
// collider is solid ground, not only a shape that answers queries.
TEST(TiledObjects, ABodyLandsOnACollidersOutlineAsDrawn) {
  test::TestGame game;
  auto map = MapFrom("tiled/shapes.tmx");
  ASSERT_TRUE(map);
  Place(game, map);
  Entity& ball = game->CreateEntity("Ball");
  ball.SetLocalPosition({3.5f, 5.0f});
  ball.AddComponent<PhysicsBody>();
  ball.AddComponent<CircleCollider>();  // radius 0.5
  game.Step(90);
  EXPECT_NEAR(ball.Position().y, 3.5f, 0.03f);
  EXPECT_NEAR(ball.Position().x, 3.5f, 0.03f);
}

TEST(TiledObjects, AShapeThatMakesNoOutlineIsAProblemNamingMapLayerAndObject) {
  const BrokenMap cases[] = {
      {"crossing edges", "0,0 64,0 64,-64 32,-64 32,-32 0,-32", "0,0 64,-64 64,0 0,-32",
       "tiled/shapes.tmx: layer 'Shapes', object 1 'Rock': the polygon makes no area: its edges cross each other"},
      {"two points", "0,0 640,0 640,256 320,256 320,128 0,128", "0,0 640,0",
       "object 3 'Camera Area': the polygon makes no area"},
      {"an open camera area", "<polygon points=\"0,0 640,0 640,256", "<polyline points=\"0,0 640,0 640,256",
       "object 3 'Camera Area': a camera area is a closed shape"},
      {"an open wind zone", "<polygon points=\"0,0 64,0 96,-192 -32,-192\"/>", "<polyline points=\"0,0 64,0\"/>",
       "object 4 'Updraft': a polyline encloses no area, and templates/wind_updraft.json takes an area"},
      {"a polyline of one point", "0,0 -96,64", "0,0",
       "object 2 'Slope': the polyline needs at least 2 distinct points"},
      {"a flat ellipse", "width=\"32\" height=\"32\"", "width=\"32\" height=\"0\"",
       "object 6 'Boulder': the ellipse has no area"},
  };
  for (const BrokenMap& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestGame game;
    game->CreateEntity("Camera").AddComponent<CameraConfiner>();
    ASSERT_NO_FATAL_FAILURE(PlaceExpectingProblem(game, "tiled/shapes.tmx", c));
    EXPECT_NE(game.Find("Headwind"), nullptr);  // the rest of the layer is placed
    game.Step();
  }
}

TEST(TiledObjects, ACameraAreaWithoutAConfinerInTheSceneIsAProblem) {
  test::TestGame game;
  auto map = MapFrom("tiled/shapes.tmx");
  ASSERT_TRUE(map);
  game.log().Clear();
  Place(game, map);
  EXPECT_TRUE(game.log().ContainsError("object 3 'Camera Area': the scene has no CameraConfiner"));
}

}  // namespace
}  // namespace kb
