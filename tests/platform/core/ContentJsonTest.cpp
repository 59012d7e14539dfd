// The checked JSON reader: bounded file reads, parsing that never throws, and number
// checks that turn hostile values into problems instead of overflows.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/core/ContentJson.h"
#include "support/TestGame.h"

namespace kb {
namespace {

// Feeds the JSON reader input that is too big, too deep, malformed or of the wrong kind, and
// checks that it answers with false and a message. The tests follow a value inwards:
// ReadFileBounded turns a path into text, ParseJson turns text into a document, and JsonRead and
// JsonObject turn a document's values into C++ variables. A refused value must leave the caller's
// variable as it was, so the number and key tests preset one and compare it afterwards.
TEST(ContentJsonTest, FilesThatAreNotRegularAreRefusedWithoutBlocking) {
  test::TempDir dir;
  std::string text, error;
  EXPECT_FALSE(ReadFileBounded(dir.path(), text, error));
  EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0644), 0);
  EXPECT_FALSE(ReadFileBounded(dir.File("pipe"), text, error));  // no writer: would block forever
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  EXPECT_FALSE(ReadFileBounded("/dev/zero", text, error));
  // A stream is read when asked for, but never past the bound.
  EXPECT_FALSE(ReadFileBounded("/dev/zero", text, error, 1 << 20, true));
  EXPECT_NE(error.find("larger than 1 MiB"), std::string::npos) << error;
  EXPECT_TRUE(text.empty());

  // Exactly 3 MiB of spaces, so the 2 MiB bound below refuses the file and the 4 MiB bound takes
  // it whole.
  std::ofstream(dir.File("big.json")) << std::string(3 << 20, ' ');
  EXPECT_FALSE(ReadFileBounded(dir.File("big.json"), text, error, 2 << 20));
  EXPECT_TRUE(ReadFileBounded(dir.File("big.json"), text, error, 4 << 20));
  EXPECT_EQ(text.size(), 3u << 20);
}

struct ParseCase {
  const char* name;
  std::string text;
  const char* error;  // "" when the text parses
};

class ParseJsonTest : public ::testing::TestWithParam<ParseCase> {};

// The error is matched as a substring, so a case pins down the telling part of a message, such as
// its line number, and leaves the rest of the wording free.
TEST_P(ParseJsonTest, ReportsInsteadOfThrowing) {
  nlohmann::json doc;
  std::string error;
  const bool ok = ParseJson(GetParam().text, doc, error);
  if (std::string(GetParam().error).empty()) {
    EXPECT_TRUE(ok) << error;
  } else {
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseJsonTest,
    ::testing::Values(ParseCase{"Object", R"({"a": [1, 2, {"b": "[[[["}]})", ""},
                      ParseCase{"Syntax", "{\n\"a\": 1,\n}", "line 3"},
                      ParseCase{"Empty", "", "line 1"},
                      ParseCase{"AtTheLimit", std::string(512, '[') + std::string(512, ']'), ""},
                      ParseCase{"TooDeep", std::string(513, '[') + std::string(513, ']'), "deeper than 512"},
                      ParseCase{"FarTooDeep", std::string(1000000, '{'), "deeper than 512"},
                      ParseCase{"Overflow", "[1e400]", "number overflow"},
                      ParseCase{"BadUtf8", "[\"\xff\xfe\"]", "line 1"}),
    [](const auto& info) { return std::string(info.param.name); });

struct NumberCase {
  const char* text;
  bool asInt;    // read as a 32-bit whole number
  bool asFloat;  // read as a finite float
};

TEST(JsonReadTest, NumbersAreCheckedBeforeUse) {
  // 2147483648 is 2^31, one past the largest 32-bit int, yet well within a float's range. 2.0
  // counts as a whole number despite its decimal point. 1e308 is a valid double, so it parses, but
  // a float ends near 3.4e38.
  const NumberCase cases[] = {
      {"3", true, true},           {"-2147483648", true, true}, {"2147483648", false, true},
      {"2.0", true, true},         {"1.5", false, true},        {"1e308", false, false},
      {"-1e39", false, false},     {"true", false, false},      {"\"3\"", false, false},
      {"null", false, false},      {"[3]", false, false},       {"18446744073709551615", false, true},
      {"-9223372036854775808", false, true},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    const nlohmann::json v = nlohmann::json::parse(c.text);
    // 77 is the value of none of the cases, so finding it afterwards shows that the refused read
    // wrote nothing.
    int i = 77;
    float f = 77.0f;
    std::string why;
    EXPECT_EQ(JsonRead::Int(v, i, why), c.asInt);
    EXPECT_EQ(JsonRead::Float(v, f, why), c.asFloat);
    if (!c.asInt) {
      EXPECT_EQ(i, 77) << "a refused value leaves the default";
    }
    if (!c.asFloat) {
      EXPECT_EQ(f, 77.0f);
    }
  }
}

TEST(JsonReadTest, ObjectKeysOfTheWrongKindAreReportedAndKeepTheirDefault) {
  const nlohmann::json j = nlohmann::json::parse(R"({"loop": "yes", "count": 7, "speed": 1e300, "name": 5})");
  std::vector<std::string> problems;
  // Problems are collected in the order of the calls below, so the list asked of "count" comes
  // last, at index 3. Five reads fail but only four report: the key that is absent is no problem.
  JsonObject keys(j, [&](const std::string& key, const std::string& message) { problems.push_back(key + ": " + message); });
  bool loop = true;
  int count = 0, missing = 4;
  float speed = 1.0f;
  std::string name = "default";
  EXPECT_FALSE(keys.Bool("loop", loop));
  EXPECT_TRUE(keys.Int("count", count, 0, 10));
  EXPECT_FALSE(keys.Float("speed", speed));
  EXPECT_FALSE(keys.String("name", name));
  EXPECT_FALSE(keys.Int("missing", missing));
  EXPECT_EQ(keys.Array("count"), nullptr);
  EXPECT_TRUE(loop);
  EXPECT_EQ(count, 7);
  EXPECT_EQ(speed, 1.0f);
  EXPECT_EQ(name, "default");
  EXPECT_EQ(missing, 4);
  ASSERT_EQ(problems.size(), 4u);
  EXPECT_EQ(problems[0], "loop: expected true or false, found \"yes\"");
  EXPECT_EQ(problems[3], "count: expected a list, found 7");
}

// The sample nests 401 arrays deep and carries a 5000-character string, so a description that
// followed either to its end would far exceed 80 characters. A small value is still shown whole.
TEST(JsonReadTest, DescriptionsStayShortWhateverTheValueHolds) {
  const nlohmann::json big = nlohmann::json::parse(
      std::string("[").append(400, '[').append(400, ']').append(",\"").append(5000, 'x').append("\"]"));
  EXPECT_LT(DescribeJson(big).size(), 80u);
  EXPECT_EQ(DescribeJson(nlohmann::json::parse(R"({"a": [1, 2]})")), R"({"a": [1, 2]})");
}

}  // namespace
}  // namespace kb
