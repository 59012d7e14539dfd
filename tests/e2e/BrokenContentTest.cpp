// Bad content never crashes the game: every shipped scene is loaded and run with one
// component field at a time swapped for a value of the wrong kind (or a hostile one);
// each load must report the problem or cope, and a few frames must run.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Random.h"
#include "platform/core/Template.h"
#include "support/TestGame.h"

namespace kb {
namespace {

nlohmann::json ReadJson(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str());
}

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

}  // namespace
}  // namespace kb
