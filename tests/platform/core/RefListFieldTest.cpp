// Lists of references in scene data (a sound bank's slots, a gate's guards): every entry
// points at its own entity, an entry that does not resolve stays empty in its place, and
// a template's list replaced by an override takes the override's entries.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Reflection.h"
#include "support/TestGame.h"

namespace kb {
namespace {

class RefListProbe : public Component {
 public:
  std::vector<Ref<Entity>> points;
  std::vector<Ref<RefListProbe>> partners;
};

KB_REFLECT(RefListProbe) {
  t.Field("points", &RefListProbe::points);
  t.Field("partners", &RefListProbe::partners);
}

TEST(RefListFieldTest, EachEntryResolvesInItsPlaceAndABrokenOneStaysEmpty) {
  test::TestGame game{test::TestGameOptions{.services = false}};
  ASSERT_TRUE(game.LoadScene(R"({"entities": [
    {"name": "Bank", "components": [{"type": "RefListProbe",
       "points": ["./A", "Nowhere", null, "./B"], "partners": ["Other", "./A"]}],
     "children": [{"name": "A"}, {"name": "B"}]},
    {"name": "Other", "components": [{"type": "RefListProbe"}]}]})"));
  auto* p = game.Find("Bank")->GetComponent<RefListProbe>();
  ASSERT_EQ(p->points.size(), 4u);
  EXPECT_EQ(p->points[0].Get(), game.Find("A"));
  EXPECT_FALSE(p->points[1]);
  EXPECT_FALSE(p->points[2]);
  EXPECT_EQ(p->points[3].Get(), game.Find("B"));
  ASSERT_EQ(p->partners.size(), 2u);
  EXPECT_EQ(p->partners[0].Get(), game.Find("Other")->GetComponent<RefListProbe>());
  EXPECT_FALSE(p->partners[1]) << "A has no RefListProbe";
  EXPECT_TRUE(game.log().ContainsError("Nowhere"));
  EXPECT_TRUE(game.log().ContainsError("points[1]"));
  EXPECT_TRUE(game.log().ContainsError("partners[1]"));
}

TEST(RefListFieldTest, AnOverrideReplacesTheTemplatesList) {
  test::TempDir content;
  std::filesystem::create_directories(content.File("templates"));
  {
    std::ofstream(content.File("project.json")) << R"({"scenes": []})";
    std::ofstream(content.File("templates/bank.json")) << R"({"name": "Bank",
      "components": [{"type": "RefListProbe", "points": ["./A", "./B"]}],
      "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}]})";
  }
  test::TestGame game{test::TestGameOptions{.contentDir = content.path(), .services = false}};
  ASSERT_TRUE(game.LoadScene(R"({"entities": [{"template": "templates/bank.json",
     "overrides": {"RefListProbe": {"points": ["./C"]}}}]})"));
  auto* p = game.Find("Bank")->GetComponent<RefListProbe>();
  ASSERT_EQ(p->points.size(), 1u);
  EXPECT_EQ(p->points[0].Get(), game.Find("C"));
}

}  // namespace
}  // namespace kb
