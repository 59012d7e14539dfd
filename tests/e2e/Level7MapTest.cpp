// Level 7, "Mountain Winds", is a map saved by Tiled: its object layer places the level's
// coins, wind, enemies, checkpoints and spikes, draws the camera area as a polygon and hides
// a secret nook behind a wall of rock that is only drawn.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/app/ContentCheck.h"
#include "platform/graphics/CameraConfiner.h"
#include "platform/physics/PolygonCollider.h"
#include "support/TestGame.h"
#include "world/WindUpping.h"

namespace kb {
namespace {

TEST(Level7Map, TheMapsObjectsStandInTheLevelAndItsPolygonKeepsTheCamera) {
  test::TestGame game;
  ASSERT_TRUE(game->LoadSceneNow("Level 7"));
  game.Step();
  for (const LogLine& l : game.log().Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
  // The camera area: low over the start, the whole height from the first chasm on.
  auto* confiner = game->FindFirst<CameraConfiner>();
  ASSERT_NE(confiner, nullptr);
  const std::vector<Vec2> area{{0, 0.8f}, {170, 0.8f}, {170, 26}, {38, 26}, {38, 19}, {0, 19}};
  ASSERT_EQ(confiner->points.size(), area.size());
  for (size_t i = 0; i < area.size(); ++i) {
    EXPECT_NEAR(confiner->points[i].x, area[i].x, 1e-4f) << i;
    EXPECT_NEAR(confiner->points[i].y, area[i].y, 1e-4f) << i;
  }
  const Vec2 half{10.0f, 5.625f};
  EXPECT_NEAR(confiner->Confine({10, 17}, half).y, 19 - half.y, 1e-3f);  // over the meadow: no higher than 19
  EXPECT_NEAR(confiner->Confine({60, 17}, half).y, 17.0f, 1e-3f);        // over the chasms: free to climb
  // Placed from the map: the three updrafts with their own strengths, the enemies, the checkpoints.
  auto updrafts = game->FindAll<WindUpping>();
  ASSERT_EQ(updrafts.size(), 3u);
  EXPECT_FLOAT_EQ(updrafts[0]->upForce, 15.0f);
  EXPECT_FLOAT_EQ(updrafts[1]->upForce, 18.0f);
  for (const char* name :
       {"Checkpoint 1", "Checkpoint 2", "Checkpoint 3", "Slab Crawler", "Ridge Guard", "Ridge Walker", "Hay Stack"})
    EXPECT_NE(game.Find(name), nullptr) << name;
  Entity* spikes = game.Find("Chasm Spikes");
  ASSERT_NE(spikes, nullptr);
  EXPECT_EQ(game->project().LayerName(spikes->layer()), "Hazards");
}

TEST(Level7Map, TheNookBehindTheRockIsASecretFoundOnce) {
  test::TestGame game;
  ASSERT_TRUE(game->LoadSceneNow("Level 7"));
  game.Step();
  Entity* panel = game->FindPath("Secret Canvas/Panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->activeSelf());
  Entity* ninja = game.Find("Player");
  ASSERT_NE(ninja, nullptr);
  ninja->SetPosition({3.5f, 4.7f});  // behind the drawn rock
  game.Step(3);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(game.Find("Secret Nook"), nullptr);
}

// A polygon in the map whose edges cross is a problem of the content check naming the map,
// the layer and the object.
TEST(Level7Map, TheCheckNamesABrokenPolygonOfTheMap) {
  test::TempDir dir;
  const std::string content = dir.File("content");
  std::filesystem::copy(KB_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
  const std::string map = content + "/tilemaps/level7.tmx";
  std::stringstream text;
  text << std::ifstream(map).rdbuf();
  std::string tmx = text.str();
  // The camera area's points, whatever they are, made into a bow tie.
  const size_t object = tmx.find("name=\"Camera Area\"");
  ASSERT_NE(object, std::string::npos);
  const size_t from = tmx.find("points=\"", object) + 8, to = tmx.find('"', from);
  ASSERT_LT(from, to);
  tmx.replace(from, to - from, "0,0 1000,-500 1000,0 0,-300");
  std::ofstream(map, std::ios::trunc) << tmx;
  std::vector<std::string> problems;
  EXPECT_FALSE(CheckContent(content, problems));
  bool named = false;
  for (const std::string& p : problems)
    named = named || p.find("tilemaps/level7.tmx: layer 'Objects', object 1 'Camera Area': the polygon makes no area: "
                            "its edges cross each other") != std::string::npos;
  EXPECT_TRUE(named) << testing::PrintToString(problems);
}

}  // namespace
}  // namespace kb
