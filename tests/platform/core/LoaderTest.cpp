// Scenes and templates from JSON: fields by reflection, references resolved after every
// entity exists, event hooks, and problems named by file, entity, component and field.

#include <gtest/gtest.h>

#include <chrono>

#include "platform/core/EventHook.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Template.h"
#include "support/TestGame.h"

namespace kb {
namespace {

// Loads scenes and templates from JSON text and checks both what arrives in the components and
// what is reported when the text is wrong. LoaderProbe carries the sample fields and two
// operations, registered through reflection, so the loader treats it like a component of the game.
// Good scenes are judged by the probe's values, broken ones by the engine's list of load problems
// and by its log. A fault in one entity must not stop its neighbours from loading, whereas text
// that cannot be parsed makes the load return false. The last tests cover the type registry and
// content paths.
enum class Mood { Calm, Angry };

}  // namespace

// The specialization has to stand in namespace kb itself, next to the template it specializes, so
// the unnamed namespace is closed before it and opened again after.
template <>
struct EnumNames<Mood> {
  static const std::vector<std::pair<const char*, Mood>>& Get() {
    // These texts are the ones scene JSON must use, and the bad enum case expects them in its
    // message in this order. The static list is built on the first call and then shared by
    // reference.
    static const std::vector<std::pair<const char*, Mood>> names{{"Calm", Mood::Calm}, {"Angry", Mood::Angry}};
    return names;
  }
};

namespace {

// The initial values differ from those the loading test writes, so a field that was skipped shows
// up as a failed comparison.
class LoaderProbe : public Component {
 public:
  int count = 0;
  float speed = 0.0f;
  bool flag = false;
  std::string text;
  Vec2 point;
  Color tint;
  Mood mood = Mood::Calm;
  std::vector<int> list;
  LayerMask mask;
  Ref<Entity> target;
  Ref<LoaderProbe> partner;
  EventHook onPoke;
  // Not registered as a field, so JSON cannot set it: only the Receive operation changes it.
  int received = 0;

  void Poke() { onPoke.Invoke(); }
  // Adds instead of assigning, so the total shows that two calls arrived and not just the last
  // one.
  void Receive(int amount) { received += amount; }
};

// The strings are the keys that scene JSON uses. A member without a line here would be reported as
// an unknown field. Operations are registered by name too, which is how event hooks and
// CallOperation reach them.
KB_REFLECT(LoaderProbe) {
  t.Field("count", &LoaderProbe::count);
  t.Field("speed", &LoaderProbe::speed);
  t.Field("flag", &LoaderProbe::flag);
  t.Field("text", &LoaderProbe::text);
  t.Field("point", &LoaderProbe::point);
  t.Field("tint", &LoaderProbe::tint);
  t.Field("mood", &LoaderProbe::mood);
  t.Field("list", &LoaderProbe::list);
  t.Field("mask", &LoaderProbe::mask);
  t.Field("target", &LoaderProbe::target);
  t.Field("partner", &LoaderProbe::partner);
  t.Field("onPoke", &LoaderProbe::onPoke);
  t.Op("Poke", &LoaderProbe::Poke);
  t.Op("Receive", &LoaderProbe::Receive);
}

class LoaderTest : public ::testing::Test {
 protected:
  test::TestGame game{test::TestGameOptions{.services = false}};
  // Follows the result of Find without a check, so the named entity must exist in the loaded
  // scene.
  LoaderProbe* Probe(const std::string& name) { return game.Find(name)->GetComponent<LoaderProbe>(); }
};

TEST_F(LoaderTest, FieldsOfEveryKindAreRead) {
  ASSERT_TRUE(game.LoadScene(R"({"entities": [
    {"name": "A", "tag": "Player", "layer": "Ground", "position": [1, 2], "scale": [-1, 1],
     "components": [{"type": "LoaderProbe", "count": 3, "speed": 2, "flag": true, "text": "hi",
                     "point": [0.5, -1], "tint": "#ff000080", "mood": "Angry", "list": [4, 5],
                     "mask": ["Ground", "Destructible"], "target": "B/Inner", "partner": "B"}]},
    {"name": "B", "components": [{"type": "LoaderProbe"}], "children": [{"name": "Inner",
      "components": [{"type": "LoaderProbe", "target": "../../A", "partner": ".."}]}]}
  ]})"));
  EXPECT_TRUE(game->LastLoadProblems().empty());
  Entity* a = game.Find("A");
  EXPECT_EQ(a->tag(), "Player");
  EXPECT_EQ(a->layer(), game->project().LayerIndex("Ground"));
  EXPECT_EQ(a->Position(), Vec2(1, 2));
  EXPECT_EQ(a->FacingSign(), -1.0f);
  LoaderProbe* p = Probe("A");
  EXPECT_EQ(p->count, 3);
  EXPECT_EQ(p->speed, 2.0f);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->text, "hi");
  EXPECT_EQ(p->point, Vec2(0.5f, -1));
  // The last two digits of the colour are its alpha: 80 in hexadecimal is 128, and 128 / 255 is
  // about 0.5.
  EXPECT_NEAR(p->tint.a, 128.0f / 255.0f, 1e-6);
  EXPECT_EQ(p->mood, Mood::Angry);
  EXPECT_EQ(p->list, (std::vector<int>{4, 5}));
  EXPECT_TRUE(p->mask.Contains(game->project().LayerIndex("Destructible")));
  EXPECT_FALSE(p->mask.Contains(game->project().LayerIndex("Player")));
  // A names B and its child before either has been read, so these two checks fail if references
  // are resolved while entities are still being made.
  EXPECT_EQ(p->target.Get(), game.Find("Inner"));
  EXPECT_EQ(p->partner.Get(), Probe("B"));
  // Relative paths climb with "..".
  EXPECT_EQ(Probe("Inner")->target.Get(), a);
  // Seen from Inner, ".." is B. The target path "../../A" climbs through B to the top level and
  // then goes down to A.
  EXPECT_EQ(Probe("Inner")->partner.Get(), Probe("B"));
}

TEST_F(LoaderTest, EventHooksCallOperationsWithTheirArguments) {
  ASSERT_TRUE(game.LoadScene(R"({"entities": [
    {"name": "Button", "components": [{"type": "LoaderProbe", "onPoke": [
      {"entity": "Chest", "component": "LoaderProbe", "op": "Receive", "arg": 5},
      {"entity": "Chest", "component": "LoaderProbe", "op": "Receive", "arg": 2}]}]},
    {"name": "Chest", "components": [{"type": "LoaderProbe"}]}
  ]})"));
  EXPECT_TRUE(game->LastLoadProblems().empty());
  Probe("Button")->Poke();
  // The one event has two entries for the same operation, and both run: 5 + 2 = 7.
  EXPECT_EQ(Probe("Chest")->received, 7);
  // Animation events and buttons call operations by name on an entity.
  EXPECT_EQ(game.Find("Chest")->CallOperation("Receive", 10), 1);
  // Adds the direct call's 10 to the 7 from before. CallOperation returns how many components took
  // the call, so an unknown name gives 0 and is no failure.
  EXPECT_EQ(Probe("Chest")->received, 17);
  EXPECT_EQ(game.Find("Chest")->CallOperation("NoSuchOp"), 0);
}

// Holds one faulty entity and the place its problem must name. The first four texts after the JSON
// are not all matched alike: entity, component and field must be equal, while the message needs
// only to contain its text.
struct ProblemCase {
  const char* name;
  const char* entityJson;
  // A path from the top level, so a fault in a child reads "E/Kid".
  const char* entity;
  const char* component;
  // For a fault inside a list the index is part of the name, counted from zero: in [1, "x"] the
  // text is at "list[1]".
  const char* field;
  const char* message;
};

class LoaderProblemTest : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(LoaderProblemTest, NamesTheFileEntityComponentAndFieldAndGoesOn) {
  test::TestGame game{test::TestGameOptions{.services = false}};
  const ProblemCase& c = GetParam();
  // The faulty entity comes first, so finding "After" shows that the loader went on past it.
  const std::string scene = std::string(R"({"entities": [)") + c.entityJson + R"(, {"name": "After"}]})";
  // The load still succeeds: a problem inside an entity is reported but does not refuse the scene.
  ASSERT_TRUE(game->LoadSceneFromText(scene, "Broken Scene"));
  const auto& problems = game->LastLoadProblems();
  // Exactly one problem is allowed, so a fault that sets off further reports fails as well. The
  // text after it prints the first report when the count is wrong.
  ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems[0].Text());
  EXPECT_EQ(problems[0].file, "Broken Scene");
  EXPECT_EQ(problems[0].entity, c.entity);
  EXPECT_EQ(problems[0].component, c.component);
  EXPECT_EQ(problems[0].field, c.field);
  EXPECT_NE(problems[0].message.find(c.message), std::string::npos) << problems[0].Text();
  EXPECT_TRUE(game.log().ContainsError(problems[0].Text()));
  EXPECT_NE(game.Find("After"), nullptr);  // the rest of the scene still loads
}

// The number cases sit just outside what fits: 2147483648 is 2^31, one past the largest int,
// 4294967296 is 2^32, one past a 32-bit mask, and 1e39 lies beyond a float's limit near 3.4e38. An
// entity whose name is unusable is reported as "Entity". In MissingComponent the target "After"
// does exist, but it carries no LoaderProbe, so the message differs from the one for a missing
// entity.
INSTANTIATE_TEST_SUITE_P(
    Problems, LoaderProblemTest,
    ::testing::Values(
        ProblemCase{"UnknownClass", R"({"name": "E", "components": [{"type": "NoSuchThing"}]})", "E",
                    "NoSuchThing", "", "unknown component class"},
        ProblemCase{"UnknownField", R"({"name": "E", "components": [{"type": "LoaderProbe", "cuont": 1}]})", "E",
                    "LoaderProbe", "cuont", "unknown field"},
        ProblemCase{"WrongType", R"({"name": "E", "components": [{"type": "LoaderProbe", "count": "three"}]})",
                    "E", "LoaderProbe", "count", "whole number"},
        ProblemCase{"BadListElement", R"({"name": "E", "components": [{"type": "LoaderProbe", "list": [1, "x"]}]})",
                    "E", "LoaderProbe", "list[1]", "whole number"},
        ProblemCase{"BadEnum", R"({"name": "E", "components": [{"type": "LoaderProbe", "mood": "Sleepy"}]})", "E",
                    "LoaderProbe", "mood", "Calm, Angry"},
        ProblemCase{"MissingEntity",
                    R"({"name": "E", "children": [{"name": "Kid", "components": [{"type": "LoaderProbe", "target": "Ghost"}]}]})",
                    "E/Kid", "LoaderProbe", "target", "no entity 'Ghost'"},
        ProblemCase{"MissingComponent", R"({"name": "E", "components": [{"type": "LoaderProbe", "partner": "After"}]})",
                    "E", "LoaderProbe", "partner", "no component"},
        ProblemCase{"UnknownLayer", R"({"name": "E", "layer": "Lava"})", "E", "", "layer", "unknown physics layer"},
        ProblemCase{"UnknownTag", R"({"name": "E", "tag": "Dragon"})", "E", "", "tag", "unknown tag"},
        ProblemCase{"HookWithUnknownOp",
                    R"({"name": "E", "components": [{"type": "LoaderProbe", "onPoke": [{"entity": "E", "component": "LoaderProbe", "op": "Explode"}]}]})",
                    "E", "LoaderProbe", "onPoke[0]", "no operation 'Explode'"},
        ProblemCase{"HookWithWrongArgument",
                    R"({"name": "E", "components": [{"type": "LoaderProbe", "onPoke": [{"entity": "E", "component": "LoaderProbe", "op": "Receive", "arg": "lots"}]}]})",
                    "E", "LoaderProbe", "onPoke[0]", "whole number"},
        ProblemCase{"UnknownEntityKey", R"({"name": "E", "positon": [1, 2]})", "E", "", "positon", "unknown entity key"},
        // Entity keys of the wrong kind, and numbers that do not fit, are problems too.
        ProblemCase{"NameIsANumber", R"({"name": 5})", "Entity", "", "name", "expected a text, found 5"},
        ProblemCase{"PositionOfText", R"({"name": "E", "position": ["a", 1]})", "E", "", "position", "expected [x, y]"},
        ProblemCase{"LayerPastThe32", R"({"name": "E", "layer": 40})", "E", "", "layer", "expected a layer name"},
        ProblemCase{"ChildrenNotAList", R"({"name": "E", "children": {"name": "K"}})", "E", "", "children",
                    "expected a list of entities"},
        ProblemCase{"OverridesWithoutTemplate", R"({"name": "E", "overrides": {}})", "E", "", "overrides",
                    "names no \"template\""},
        ProblemCase{"TemplateOfANumber", R"({"name": "E", "template": 7})", "E", "", "template",
                    "content path of a template"},
        ProblemCase{"IntPast32Bits", R"({"name": "E", "components": [{"type": "LoaderProbe", "count": 2147483648}]})",
                    "E", "LoaderProbe", "count", "whole number in"},
        ProblemCase{"IntOf1e308", R"({"name": "E", "components": [{"type": "LoaderProbe", "count": 1e308}]})", "E",
                    "LoaderProbe", "count", "whole number in"},
        ProblemCase{"TrueForAnInt", R"({"name": "E", "components": [{"type": "LoaderProbe", "count": true}]})", "E",
                    "LoaderProbe", "count", "whole number, found true"},
        ProblemCase{"FloatPastFloat", R"({"name": "E", "components": [{"type": "LoaderProbe", "speed": 1e39}]})", "E",
                    "LoaderProbe", "speed", "expected a number in"},
        ProblemCase{"ColourOfHugeNumbers", R"({"name": "E", "components": [{"type": "LoaderProbe", "tint": [1e300, 0, 0]}]})",
                    "E", "LoaderProbe", "tint", "expected a colour"},
        ProblemCase{"MaskPast32Bits", R"({"name": "E", "components": [{"type": "LoaderProbe", "mask": 4294967296}]})",
                    "E", "LoaderProbe", "mask", "32 bits"},
        ProblemCase{"HookArgumentPast32Bits",
                    R"({"name": "E", "components": [{"type": "LoaderProbe", "onPoke": [{"entity": "E", "component": "LoaderProbe", "op": "Receive", "arg": 4294967296}]}]})",
                    "E", "LoaderProbe", "onPoke[0]", "32-bit"},
        ProblemCase{"ComponentEnabledNotABool",
                    R"({"name": "E", "components": [{"type": "LoaderProbe", "enabled": "no"}]})", "E", "LoaderProbe",
                    "enabled", "expected true or false"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoaderTest, TemplatesInstantiateWithOverridesAndInnerReferences) {
  // The reference starts with the name of the template's own root, so it must be looked up within
  // the new instance. Two instances share these names, and a search of the whole scene could
  // return the wrong one.
  auto tmpl = Template::FromJson(nlohmann::json::parse(R"({
    "name": "Guard", "components": [{"type": "LoaderProbe", "count": 1, "target": "Guard/Eyes"}],
    "children": [{"name": "Eyes", "position": [0, 1]}]})"),
                                 "guard template");
  Entity* first = game->Instantiate(*tmpl, {5, 0});
  Entity* second = game->Instantiate(*tmpl, {9, 0});
  ASSERT_TRUE(first && second);
  // Each instance's reference points into its own tree.
  EXPECT_EQ(first->GetComponent<LoaderProbe>()->target.Get(), first->FindChild("Eyes"));
  EXPECT_EQ(second->GetComponent<LoaderProbe>()->target.Get(), second->FindChild("Eyes"));
  // The child's local position is added to the place of its instance: (9, 0) + (0, 1) = (9, 1).
  EXPECT_EQ(second->FindChild("Eyes")->Position(), Vec2(9, 1));
}

TEST_F(LoaderTest, ComponentsBesideATemplateAreAddedToItsRoot) {
  ASSERT_TRUE(game.LoadScene(R"({"entities": [
    {"template": "templates/player.json", "name": "Hero",
     "components": [{"type": "LoaderProbe", "count": 9, "target": "."}]}]})"));
  Entity* hero = game.Find("Hero");
  ASSERT_NE(hero, nullptr);
  // Listing components beside a template adds to what the template brings and replaces none of its
  // movement component.
  EXPECT_NE(hero->GetComponentByTypeName("PlayerMovement"), nullptr);  // the template's own
  LoaderProbe* added = hero->GetComponent<LoaderProbe>();
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->count, 9);
  // The path "." means the entity that holds the component, here the root made from the template.
  EXPECT_EQ(added->target.Get(), hero);
}

// The loader tracks the path of the entity it is reading. If the failed template left its name on
// that path, the second problem would be reported under "Outer/Broken" instead of "Outer/Next".
TEST_F(LoaderTest, AfterABrokenTemplateTheNextProblemNamesItsOwnEntity) {
  ASSERT_TRUE(game.LoadScene(R"({"entities": [
    {"name": "Outer", "children": [
      {"name": "Broken", "template": "templates/no_such_template.json"},
      {"name": "Next", "components": [{"type": "LoaderProbe", "count": "x"}]}]}]})"));
  const auto& problems = game->LastLoadProblems();
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].entity, "Outer/Broken");
  EXPECT_EQ(problems[0].field, "template");
  EXPECT_EQ(problems[1].entity, "Outer/Next");
  EXPECT_EQ(problems[1].component, "LoaderProbe");
  EXPECT_EQ(problems[1].field, "count");
}

TEST_F(LoaderTest, NestingPastTheLimitIsCutThereAndReported) {
  std::string tree = R"({"name": "Leaf"})";
  // Wraps the leaf from the inside out, 20 levels past the limit. With a limit of 100 that makes
  // 120 entities, and as each adds an object and a list, the JSON is about 240 deep. That stays
  // below the parser's 512, so the entity limit is the one that acts.
  for (int i = 0; i < kMaxEntityDepth + 20; ++i) tree = R"({"name": "N", "children": [)" + tree + "]}";
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(game.LoadScene(R"({"entities": [)" + tree + R"(, {"name": "After"}]})"));
  // The time bound catches a loader whose work grows steeply with depth. Building the nested text
  // is not part of the measured time.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  const auto& problems = game->LastLoadProblems();
  // One report covers the whole cut, not one for each entity below it.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].message.find("nest more than 100 levels"), std::string::npos);
  int depth = 0;
  // Follows the chain of children named N from the top until none is left, which counts the levels
  // that were kept.
  for (Entity* e = game->FindPath("N"); e; e = e->FindChild("N")) ++depth;
  EXPECT_EQ(depth, kMaxEntityDepth);
  EXPECT_EQ(game.Find("Leaf"), nullptr);
  EXPECT_NE(game.Find("After"), nullptr);
  // Far deeper text is refused before any entity is made.
  std::string deep = std::string(20000, '[');
  // The text is also never closed, but the depth message is expected, so the limit has to be
  // noticed before the end of the text is reached.
  EXPECT_FALSE(game->LoadSceneFromText(R"({"entities": )" + deep, "Deep"));
  EXPECT_TRUE(game.log().ContainsError("nest deeper than 512"));
}

TEST(TypeRegistryTest, ANameTakenTwiceIsRefusedAndStopsTheStart) {
  // A registry of its own keeps the deliberate duplicate out of the shared one, which is checked
  // at the end.
  TypeRegistry registry;
  auto make = [](const char* name) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    return info;
  };
  registry.Add(make("Gate"));
  registry.Add(make("Key"));
  EXPECT_TRUE(registry.CheckNames());
  registry.Add(make("Gate"));
  // The second "Gate" is recorded as a duplicate and not stored, so the count stays at two.
  // CheckNames passed before it and fails after it.
  EXPECT_EQ(registry.All().size(), 2u);
  ASSERT_EQ(registry.Duplicates().size(), 1u);
  EXPECT_NE(registry.Duplicates()[0].find("two classes are registered as 'Gate'"), std::string::npos);
  EXPECT_FALSE(registry.CheckNames());
  // The game's own classes are all distinct.
  EXPECT_TRUE(TypeRegistry::Get().Duplicates().empty());
}

// Text that is not JSON and a scene name the project does not know both make the load return
// false, unlike a faulty entity, which is only listed as a problem.
TEST_F(LoaderTest, BrokenSceneFileIsReportedAndUnknownScenesRefused) {
  EXPECT_FALSE(game->LoadSceneFromText("{not json", "Bad"));
  EXPECT_TRUE(game.log().ContainsError("not valid JSON"));
  EXPECT_FALSE(game->LoadSceneNow("Atlantis"));
}

TEST(AssetPathTest, ContentPathsNeverLeaveTheContentFolder) {
  test::TestGame game{test::TestGameOptions{.services = false}};
  // "scenes/../../x" goes one folder down and two up, so it ends outside although it starts with a
  // valid folder. Backslashes and drive letters are refused on every platform, not only where they
  // act as path syntax.
  for (const char* bad : {"../secret", "/etc/passwd", "scenes/../../x", "a\\b", "", "C:/x"}) {
    // Declared inside the loop so that a message from an earlier path cannot satisfy the check for
    // this one.
    std::string error;
    EXPECT_EQ(game->assets().Resolve(bad, &error), "") << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
  EXPECT_EQ(game->assets().Resolve("scenes/a.json"), std::string(KB_CONTENT_DIR) + "/scenes/a.json");
}

}  // namespace
}  // namespace kb
