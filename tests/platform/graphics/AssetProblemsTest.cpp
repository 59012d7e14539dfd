// Animation controllers and sprite sheets with values of the wrong kind or out of range
// are refused with the file, the place and the reason; nothing throws or overflows.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/graphics/AnimatorController.h"
#include "platform/graphics/SpriteSheet.h"
#include "support/TestGame.h"

namespace kb {
namespace {
using json = nlohmann::json;

// A valid document that the cases below edit by position: states[1] is Hurt with its event,
// transitions[1] has the exit time and transitions[2] the threshold. Reordering entries here means
// changing those indices too.
const char* kController = R"({
  "parameters": [{"name": "speed", "type": "Float"}, {"name": "hit", "type": "Trigger"}],
  "states": [
    {"name": "Idle", "sheet": "sprites/pickups.json", "frames": ["coin_spin_0", "coin_spin_1"], "fps": 10},
    {"name": "Hurt", "sheet": "sprites/pickups.json", "frames": ["coin_spin_2"], "loop": false,
     "events": [{"time": 0.05, "function": "Flash", "argument": 2}]}
  ],
  "transitions": [
    {"from": "Any", "to": "Hurt", "conditions": [{"parameter": "hit"}]},
    {"from": "Hurt", "to": "Idle", "hasExitTime": true, "exitTime": 1},
    {"from": "Idle", "to": "Idle", "conditions": [{"parameter": "speed", "mode": "Greater", "threshold": 0.5}]}
  ]
})";

TEST(AnimatorControllerProblemsTest, WrongKindsAreRefusedWithTheirPlace) {
  test::TestGame game{test::TestGameOptions{.services = false}};
  std::string error;
  // The unedited document must parse first; otherwise a refusal below could come from the base
  // text and not from the change under test.
  ASSERT_TRUE(AnimatorController::Parse(game.engine(), json::parse(kController), "anim.json", error)) << error;
  struct Case {
    const char* what;
    // Edits a copy of the document in place, putting in a single bad value.
    std::function<void(json&)> change;
    const char* expected;
  };
  // 1e300 and 1e308 are finite as doubles but lie beyond the largest float, about 3.4e38, and 1e40
  // fits neither a float nor an int. These cases need a range check before any narrowing.
  const Case cases[] = {
      {"loop as text", [](json& d) { d["states"][1]["loop"] = "yes"; }, "state 'Hurt': \"loop\": expected true or false, found \"yes\""},
      {"name as number", [](json& d) { d["states"][0]["name"] = 5; }, "\"name\": expected a text, found 5"},
      {"fps as text", [](json& d) { d["states"][0]["fps"] = "fast"; }, "\"fps\": expected a number"},
      {"fps of 1e308", [](json& d) { d["states"][0]["fps"] = 1e308; }, "\"fps\": expected a number in"},
      {"duration of 1e308", [](json& d) { d["states"][0]["durations"] = json::array({0.1, 1e308}); }, "frame durations"},
      {"event time as text", [](json& d) { d["states"][1]["events"][0]["time"] = "soon"; }, "event: \"time\""},
      {"event argument too large", [](json& d) { d["states"][1]["events"][0]["argument"] = 1e40; }, "the argument"},
      {"threshold as text", [](json& d) { d["transitions"][2]["conditions"][0]["threshold"] = "half"; }, "\"threshold\""},
      {"exit time as bool", [](json& d) { d["transitions"][1]["exitTime"] = true; }, "\"exitTime\""},
      {"state not an object", [](json& d) { d["states"][1] = "Hurt"; }, "states[1]: a state is an object"},
      {"parameter default of infinity", [](json& d) { d["parameters"][0]["default"] = 1e300; }, "\"default\" must be a finite"},
      {"parameter type as list", [](json& d) { d["parameters"][0]["type"] = json::array(); }, "\"type\": expected a text"},
      {"default state as number", [](json& d) { d["defaultState"] = 0; }, "\"defaultState\": expected a text"},
  };
  for (const Case& c : cases) {
    // Parsed afresh each time, so that one case's damage does not carry over into the next.
    json doc = json::parse(kController);
    c.change(doc);
    // The string is shared by all cases; text left from the previous one could otherwise satisfy
    // the checks below.
    error.clear();
    EXPECT_FALSE(AnimatorController::Parse(game.engine(), doc, "anim.json", error)) << c.what;
    // The file name has to lead the message, not merely appear in it.
    EXPECT_TRUE(error.starts_with("anim.json: ")) << c.what << ": " << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
  }
}

TEST(SpriteSheetProblemsTest, RectanglesAndPivotsAreCheckedBeforeUse) {
  // A content folder of one image (16 pixels wide) and the sheet under test.
  test::TempDir content;
  // The content folder is filled before the game is created on it; the sheets themselves are
  // written later, one per case.
  std::filesystem::copy_file(std::string(KB_CONTENT_DIR) + "/project.json", content.File("project.json"));
  std::filesystem::create_directory(content.File("sprites"));
  std::filesystem::copy_file(std::string(KB_CONTENT_DIR) + "/sprites/pickups.png", content.File("sprites/pickups.png"));
  test::TestGame game{test::TestGameOptions{.contentDir = content.path(), .services = false}};
  struct Case {
    const char* what;
    const char* frame;  // the frame's JSON
    const char* expected;  // "" when the sheet loads
  };
  // The large numbers probe integer limits. Adding 16 to 2147483647 overflows a signed 32-bit sum,
  // and 4294967297 is 2^32 + 1, which cut to 32 bits becomes a plausible width of 1. Likewise, a
  // plain conversion to int would turn 1.5 and true into 1, so the kind has to be checked first.
  const Case cases[] = {
      {"good", R"({"rect": [1, 1, 16, 16], "pivot": [0.5, 0], "border": [2, 2, 2, 2]})", ""},
      {"x at the 32-bit limit", R"({"rect": [2147483647, 0, 16, 16]})", "lies outside the"},
      {"width at the 32-bit limit", R"({"rect": [1, 1, 2147483647, 16]})", "lies outside the"},
      {"past 32 bits", R"({"rect": [1, 1, 4294967297, 16]})", "lies outside the"},
      {"negative", R"({"rect": [-1, 1, 16, 16]})", "lies outside the"},
      {"text", R"({"rect": ["1", 1, 16, 16]})", "expected a whole number"},
      {"true for a number", R"({"rect": [true, 1, 16, 16]})", "expected a whole number, found true"},
      {"fraction", R"({"rect": [1.5, 1, 16, 16]})", "expected a whole number"},
      {"pivot of text", R"({"rect": [1, 1, 16, 16], "pivot": ["mid", 0]})", "\"pivot\" must be [x, y]"},
      {"pivot of 1e308", R"({"rect": [1, 1, 16, 16], "pivot": [1e308, 0]})", "\"pivot\" must be [x, y]"},
      {"border wider than the frame", R"({"rect": [1, 1, 16, 16], "border": [40, 2, 2, 2]})", "\"border\" must be"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A new name per case ("sprites/sheet0.json", then "sprites/sheet1.json") keeps each load
    // apart from what was loaded before.
    const std::string name = "sprites/sheet" + std::to_string(n++) + ".json";
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before Get reads it. The image name has no folder, while sheet and image both lie in
    // "sprites".
    std::ofstream(content.File(name)) << R"({"image": "pickups.png", "frames": {"f": )" << c.frame << "}}";
    std::string error;
    auto sheet = game->assets().Get<SpriteSheet>(name, &error);
    if (std::string(c.expected).empty()) {
      EXPECT_TRUE(sheet) << c.what << ": " << error;
      continue;
    }
    EXPECT_FALSE(sheet) << c.what;
    // The message must name both sheet and frame: the second case expects "sprites/sheet1.json:
    // frame 'f'" along with its reason.
    EXPECT_NE(error.find(name + ": frame 'f'"), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
  }
}

}  // namespace
}  // namespace kb
