// A map saved by Tiled places the game's entities from its object layer: where they
// stand in the editor, with the fields its custom properties override.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "enemies/EnemyMovement.h"
#include "platform/core/Log.h"
#include "platform/graphics/TiledMap.h"
#include "platform/graphics/TiledObjects.h"
#include "platform/physics/BoxCollider.h"
#include "support/TestGame.h"

namespace kb {
namespace {

bool ReadData(const std::string& path, std::string& out, std::string& error) {
  std::ifstream in(std::string(KB_TESTS_DIR) + "/data/" + path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open";
    return false;
  }
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

std::shared_ptr<TiledMap> MapFrom(const std::string& path, const std::string& replace = {}, const std::string& with = {}) {
  auto read = [&](const std::string& p, std::string& out, std::string& error) {
    if (!ReadData(p, out, error)) return false;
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
  struct Case {
    const char* what;
    std::string replace, with, expected;
  };
  const Case cases[] = {
      {"unknown template", "type=\"pickup_coin\"", "type=\"pickup_gem\"",
       "tiled/objects.tmx: layer 'Objects', object 2 'Coin': no template templates/pickup_gem.json"},
      {"unknown field", "EnemyMovement.distanceLeft", "EnemyMovement.distanceSideways",
       "tiled/objects.tmx: layer 'Objects', object 1 'Pit Guard'"},
      {"property that names no field", "EnemyMovement.distanceLeft", "distanceLeft",
       "object 1 'Pit Guard': property 'distanceLeft' is not a field"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestGame game;
    auto map = MapFrom("tiled/objects.tmx", c.replace, c.with);
    ASSERT_TRUE(map);
    game.log().Clear();
    Place(game, map);
    std::string seen;
    for (const LogLine& l : game.log().Lines()) seen += l.text + "\n";
    EXPECT_TRUE(game.log().ContainsError(c.expected)) << seen;
    // The other objects are placed all the same.
    EXPECT_NE(game.Find("Shrine Area"), nullptr);
  }
}

}  // namespace
}  // namespace kb
