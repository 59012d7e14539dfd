// Bad content never crashes the game: every shipped scene is loaded and run with one
// component field at a time swapped for a value of the wrong kind (or a hostile one);
// each load must report the problem or cope, and a few frames must run. Entity keys,
// template references and overrides are broken the same way, and so is every kind of
// asset file behind a level (project settings, data assets, animation controllers,
// sprite sheets, tile maps, tilesets, templates): each of those breaks must be reported.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/ContentJson.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Template.h"
#include "support/TestData.h"
#include "support/TestGame.h"

namespace kb {
namespace {

using test::ReadJson;

// Every component object in an entity tree (templates included by reference are not
// expanded: they are mutated through their own files below).
void CollectComponents(nlohmann::json& entity, std::vector<nlohmann::json*>& out) {
  if (auto it = entity.find("components"); it != entity.end() && it->is_array())
    for (auto& c : *it) out.push_back(&c);
  if (auto it = entity.find("children"); it != entity.end() && it->is_array())
    for (auto& child : *it) CollectComponents(child, out);
}

const nlohmann::json kHostileValues[] = {
    nullptr, -1, 0, 1e9, -1e9, "", "../../etc/passwd", "#zz", nlohmann::json::array(),
    nlohmann::json::array({1, "x", nullptr}), nlohmann::json::object(), true, 0.000001, "Canvas/Nowhere"};

// Replaces one field of one of `components`, both picked at random, with a hostile
// value. Returns "Class.field = value", or "" when the chosen component has no field.
std::string BreakOneField(const std::vector<nlohmann::json*>& components, Random& random) {
  nlohmann::json& c = *components[static_cast<size_t>(random.Range(0, static_cast<int>(components.size())))];
  std::vector<std::string> fields;
  for (auto it = c.begin(); it != c.end(); ++it)
    if (it.key() != "type") fields.push_back(it.key());
  if (fields.empty()) return "";
  const std::string field = fields[static_cast<size_t>(random.Range(0, static_cast<int>(fields.size())))];
  c[field] = kHostileValues[random.Range(0, static_cast<int>(std::size(kHostileValues)))];
  return c["type"].get<std::string>() + "." + field + " = " + c[field].dump();
}

TEST(BrokenContentTest, ScenesWithBrokenFieldsLoadRunAndReport) {
  const std::string content = KB_CONTENT_DIR;
  const nlohmann::json project = ReadJson(content + "/project.json");
  Random random(2024);
  int mutations = 0;
  for (const auto& scene : project["scenes"]) {
    const std::string file = scene["file"].get<std::string>();
    const nlohmann::json original = ReadJson(content + "/" + file);
    for (int round = 0; round < 12; ++round) {
      nlohmann::json doc = original;
      std::vector<nlohmann::json*> components;
      for (auto& e : doc["entities"]) CollectComponents(e, components);
      if (components.empty()) break;
      const std::string broken = BreakOneField(components, random);
      if (broken.empty()) continue;
      SCOPED_TRACE(file + ": " + broken);
      test::TestGame game;
      game->LoadSceneFromJson(doc, scene["name"].get<std::string>(), file);
      game.Step(20);
      game->RunFrame(0.25f);  // a long frame too
      ++mutations;
    }
  }
  EXPECT_GT(mutations, 20);
}

TEST(BrokenContentTest, TemplatesWithBrokenFieldsInstantiate) {
  const std::string dir = std::string(KB_CONTENT_DIR) + "/templates";
  Random random(77);
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".json") continue;
    const nlohmann::json original = ReadJson(entry.path().string());
    for (int round = 0; round < 8; ++round) {
      nlohmann::json root = original;
      std::vector<nlohmann::json*> components;
      CollectComponents(root, components);
      if (components.empty()) break;
      const std::string broken = BreakOneField(components, random);
      if (broken.empty()) continue;
      SCOPED_TRACE(entry.path().filename().string() + ": " + broken);
      test::TestGame game;
      ASSERT_TRUE(game.LoadScene(R"({"entities": [{"name": "Ground", "layer": "Ground", "position": [0, -0.5],
        "components": [{"type": "BoxCollider", "size": [40, 1]}]}]})"));
      const auto tmpl = Template::FromJson(root, entry.path().filename().string());
      game->Instantiate(*tmpl, {0, 1});
      game.Step(30);
    }
  }
}

// Every entity object of a scene, children included.
void CollectEntities(nlohmann::json& entity, std::vector<nlohmann::json*>& out) {
  if (!entity.is_object()) return;
  out.push_back(&entity);
  if (auto it = entity.find("children"); it != entity.end() && it->is_array())
    for (auto& child : *it) CollectEntities(child, out);
}

// The message of the loader's last line of defence: an exception a checked read missed.
bool CaughtAnException(const LogCapture& log) { return log.ContainsError("could not be read ("); }

// Values that are wrong for each entity key whatever entity carries it.
struct KeyBreak {
  const char* key;
  std::vector<nlohmann::json> values;
  bool onTemplates;  // only for entities that name a template
};

const std::vector<KeyBreak>& KeyBreaks() {
  using nlohmann::json;
  static const std::vector<KeyBreak> breaks = {
      {"name", {5, json::array(), json::object(), true}, false},
      {"tag", {5, "No Such Tag", json::array()}, false},
      {"layer", {"Lava", 40, -1, 1.5, json::array()}, false},
      {"active", {"yes", 1, nullptr}, false},
      {"position", {"x", json::array({1}), json::array({1, "a"}), json::array({1e39, 0}), json::object()}, false},
      {"rotation", {"x", json::array(), true, 1e39}, false},
      {"scale", {"x", json::array({1}), json::array({1, 2, 3, 4}), json::array({"a", "b"})}, false},
      {"keep", {"x", 2}, false},
      {"components", {json::object(), "x", 5, json::array({5}), json::array({json{{"type", 5}}})}, false},
      {"children", {json::object(), "x", 5, json::array({5})}, false},
      {"template", {5, "", "templates/no_such.json", "../outside.json", "scenes/level1.json"}, false},
      {"overrides",
       {"x", json{{"NoSuchComponent", json::object()}}, json{{"No/Such/Child:Camera", json::object()}},
        json{{"Transform", 5}}},
       true},
  };
  return breaks;
}

TEST(BrokenContentTest, BrokenEntityKeysAndTemplateReferencesAreReported) {
  const std::string content = KB_CONTENT_DIR;
  const nlohmann::json project = ReadJson(content + "/project.json");
  std::vector<std::pair<std::string, nlohmann::json>> scenes;
  for (const auto& scene : project["scenes"]) {
    const std::string file = scene["file"].get<std::string>();
    scenes.emplace_back(scene["name"].get<std::string>(), ReadJson(content + "/" + file));
  }
  Random random(99);
  for (const KeyBreak& b : KeyBreaks()) {
    for (const nlohmann::json& value : b.values) {
      // A random entity of a random scene (one that names a template, for overrides).
      std::string name;
      nlohmann::json doc;
      std::vector<nlohmann::json*> entities;
      for (int tries = 0; tries < 100 && entities.empty(); ++tries) {
        const auto& scene = scenes[static_cast<size_t>(random.Range(0, static_cast<int>(scenes.size())))];
        name = scene.first;
        doc = scene.second;
        for (auto& e : doc["entities"]) CollectEntities(e, entities);
        if (b.onTemplates) std::erase_if(entities, [](const nlohmann::json* e) { return !e->contains("template"); });
      }
      ASSERT_FALSE(entities.empty());
      nlohmann::json& entity = *entities[static_cast<size_t>(random.Range(0, static_cast<int>(entities.size())))];
      const std::string before = DescribeJson(entity.value("name", nlohmann::json("?")));
      entity[b.key] = value;
      SCOPED_TRACE(name + ": entity " + before + ": \"" + b.key + "\" = " + value.dump());
      test::TestGame game;
      game->LoadSceneFromJson(doc, name, "broken.json");
      EXPECT_FALSE(game->LastLoadProblems().empty()) << "the break went unreported";
      EXPECT_FALSE(CaughtAnException(game.log()));
      game.Step(10);
    }
  }
}

// Replaces one value of the document (any depth, each equally likely) with one of
// another kind. Returns where and what, or "" when the document has no such value.
std::string BreakOneValue(nlohmann::json& doc, Random& random) {
  std::vector<std::pair<nlohmann::json*, std::string>> values;
  std::vector<std::pair<nlohmann::json*, std::string>> stack{{&doc, ""}};
  while (!stack.empty()) {
    auto [node, where] = stack.back();
    stack.pop_back();
    if (node != &doc) values.emplace_back(node, where);
    if (node->is_object()) {
      for (auto it = node->begin(); it != node->end(); ++it) stack.emplace_back(&it.value(), where + "/" + it.key());
    } else if (node->is_array()) {
      for (size_t i = 0; i < node->size(); ++i) stack.emplace_back(&(*node)[i], where + "/" + std::to_string(i));
    }
  }
  if (values.empty()) return "";
  auto& [target, where] = values[static_cast<size_t>(random.Range(0, static_cast<int>(values.size())))];
  const nlohmann::json before = *target;
  if (before.is_string()) *target = random.Range(0, 2) ? nlohmann::json(7) : nlohmann::json::array();
  else if (before.is_number()) *target = random.Range(0, 2) ? nlohmann::json("7") : nlohmann::json(true);
  else if (before.is_boolean()) *target = "yes";
  else if (before.is_array()) *target = random.Range(0, 2) ? nlohmann::json::object() : nlohmann::json(3);
  else if (before.is_object()) *target = random.Range(0, 2) ? nlohmann::json::array({1}) : nlohmann::json("x");
  else *target = nlohmann::json::object();
  return where + ": " + DescribeJson(before) + " -> " + target->dump();
}

// One copy of the shipped content, shared by the cases below; each case breaks one file
// and puts it back.
class BrokenAssetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new test::TempDir();
    std::filesystem::copy(KB_CONTENT_DIR, dir_->File("content"), std::filesystem::copy_options::recursive);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static std::string Content() { return dir_->File("content"); }
  static inline test::TempDir* dir_ = nullptr;
};

// Places where any value is allowed: they cannot be broken by a change of kind.
bool FreeForm(const std::string& where) {
  return where.find("/note") != std::string::npos || where.find("/properties/") != std::string::npos ||
         where.starts_with("/version") || where.starts_with("/tiledversion") || where.starts_with("/nextlayerid") ||
         where.starts_with("/nextobjectid") || where.starts_with("/renderorder") || where.starts_with("/compressionlevel") ||
         where.find("/draworder") != std::string::npos || where.find("/encoding") != std::string::npos ||
         where.find("/tiledversion") != std::string::npos || where.find("/version") != std::string::npos;
}

TEST_F(BrokenAssetTest, EveryKindOfAssetFileBrokenIsReportedAndTheLevelStillRuns) {
  // Each file is read while "Level 1" loads (the project when the game starts).
  const char* const files[] = {"project.json",         "data/PlayerStats.json",   "data/PlayerInventory.json",
                               "animations/ninja.json", "sprites/ninja.json",      "tilemaps/level1.json",
                               "tilemaps/tiles.tsj",    "templates/player.json",   "templates/enemy_walker.json"};
  Random random(5);
  for (const char* file : files) {
    const std::string path = Content() + "/" + file;
    const nlohmann::json original = ReadJson(path);
    for (int round = 0; round < 6; ++round) {
      nlohmann::json doc = original;
      const std::string broken = BreakOneValue(doc, random);
      if (broken.empty() || FreeForm(broken.substr(0, broken.find(':')))) continue;
      std::ofstream(path, std::ios::trunc) << doc.dump(1);
      SCOPED_TRACE(std::string(file) + broken);
      {
        test::TestGame game{test::TestGameOptions{.contentDir = Content()}};
        game->LoadSceneNow("Level 1");
        game.Step(20);
        EXPECT_FALSE(CaughtAnException(game.log()));
        // The break is reported, naming the file.
        const std::string name = std::filesystem::path(file).filename().string();
        bool named = false;
        for (const LogLine& line : game.log().Lines())
          named = named || (line.level == LogLevel::Error && line.text.find(name) != std::string::npos);
        EXPECT_TRUE(named) << "no error names " << name;
      }
    }
    std::ofstream(path, std::ios::trunc) << original.dump(1);
  }
}

TEST_F(BrokenAssetTest, AssetFilesCutShortOrOfTheWrongShapeAreReported) {
  const char* const files[] = {"project.json",          "data/PlayerStats.json", "animations/ninja.json",
                               "sprites/ninja.json",    "tilemaps/level1.json",  "tilemaps/tiles.tsj",
                               "templates/player.json", "scenes/level1.json"};
  const std::string shapes[] = {"", "{\"a\": ", "[]", "5", std::string(600, '[') + std::string(600, ']')};
  for (const char* file : files) {
    const std::string path = Content() + "/" + file;
    std::string original;
    {
      std::ifstream in(path);
      original.assign(std::istreambuf_iterator<char>(in), {});
    }
    for (const std::string& shape : shapes) {
      std::ofstream(path, std::ios::trunc) << shape;
      SCOPED_TRACE(std::string(file) + " = " + shape.substr(0, 10));
      test::TestGame game{test::TestGameOptions{.contentDir = Content()}};
      game->LoadSceneNow("Level 1");
      game.Step(5);
      EXPECT_FALSE(CaughtAnException(game.log()));
      EXPECT_TRUE(game.log().ContainsError(std::filesystem::path(file).filename().string()));
    }
    std::ofstream(path, std::ios::trunc) << original;
  }
}

}  // namespace
}  // namespace kb
