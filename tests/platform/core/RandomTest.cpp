/*
 * Checks the seeded generator through the values it returns: integer ranges leave out the upper
 * bound, float ranges stay between both bounds, and equal seeds repeat a sequence. Each test uses
 * fixed seeds, so a failure repeats on the next run.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/core/Random.h"

namespace kb {
namespace {

TEST(RandomTest, IntegerRangeExcludesTheUpperBoundAndCoversEveryValue) {
  Random r(7);
  std::map<int, int> seen;
  for (int i = 0; i < 6000; ++i) {
    const int v = r.Range(0, 6);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 6);
    ++seen[v];
  }
  EXPECT_EQ(seen.size(), 6u);
  // 6000 draws over six values average 1000 each; 800 leaves room for chance.
  for (auto& [value, count] : seen) EXPECT_GT(count, 800) << value;
  EXPECT_EQ(r.Range(3, 3), 3);   // empty range
  // A reversed range gives its first argument, as an empty one does.
  EXPECT_EQ(r.Range(5, 1), 5);
  EXPECT_EQ(r.Range(-2, -1), -2);
}

TEST(RandomTest, FloatRangeStaysWithinBothBounds) {
  Random r(9);
  float lo = 1.0f, hi = 0.0f;
  for (int i = 0; i < 10000; ++i) {
    const float v = r.Range(0.9f, 1.1f);
    ASSERT_GE(v, 0.9f);
    ASSERT_LE(v, 1.1f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, 0.91f);
  EXPECT_GT(hi, 1.09f);
}

TEST(RandomTest, SameSeedSameSequence) {
  Random a(1234), b(1234), c(1235);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const auto x = a.Next();
    EXPECT_EQ(x, b.Next());
    differs = differs || x != c.Next();
  }
  EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace kb
