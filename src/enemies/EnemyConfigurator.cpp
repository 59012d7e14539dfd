/*
 * Collects the scene's enemy attacks and health components and raises their values by the level
 * number parsed from the scene's name. This runs at creation because EnemyHealth copies its
 * maximum into the current health on its first frame, and a later raise would miss that copy. The
 * amounts are added to the values as they stand, so each further call to AdjustEnemiesForLevel
 * raises them again.
 */
#include "enemies/EnemyConfigurator.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "enemies/EnemyAttack.h"
#include "enemies/EnemyHealth.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

namespace kb {

namespace {
constexpr std::string_view kLevelPrefix = "Level ";
constexpr std::int64_t kDamagePerLevel = 4;
constexpr std::int64_t kHealthPerLevel = 10;

/// `value + levels * perLevel`, held at the limits of a 32-bit integer ("Level
/// 999999999" makes strong enemies, not enemies whose health wrapped round).
int Raise(int value, int levels, std::int64_t perLevel) {
  // Widened before multiplying: 999999999 levels at 10 each make 9999999990, which the clamp below
  // brings down to 2147483647.
  const std::int64_t sum = static_cast<std::int64_t>(value) + static_cast<std::int64_t>(levels) * perLevel;
  return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

/// A whole 32-bit number with optional white space around it and one leading sign.
bool ParseInt32(std::string_view text, int& out) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Blank text or a sign on its own is refused here instead of being read as 0.
  if (text.empty()) return false;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    // Lets 2147483648 pass for now, as it is valid after a minus sign. Checking at each digit also
    // keeps a long number from overflowing 64 bits.
    if (value > static_cast<std::int64_t>(std::numeric_limits<int>::max()) + 1) return false;
  }
  if (negative) value = -value;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return false;
  // Written only on success, so the caller's default survives a failed parse.
  out = static_cast<int>(value);
  return true;
}
}  // namespace

KB_REFLECT(EnemyConfigurator) {}

void EnemyConfigurator::OnCreate() {
  for (EnemyAttack* a : engine().FindAll<EnemyAttack>()) enemiesAttack.emplace_back(a);
  for (EnemyHealth* h : engine().FindAll<EnemyHealth>()) enemiesHealth.emplace_back(h);
  AdjustEnemiesForLevel();
}

void EnemyConfigurator::AdjustEnemiesForLevel() {
  // A scene without a number counts as level 1, so its enemies still gain 4 damage and 10 health.
  const int level = GetCurrentLevelNumber();
  // At level 3 a damage of 10 becomes 22 and a maximum health of 50 becomes 80. A negative number
  // in the name lowers both.
  for (const Ref<EnemyAttack>& ref : enemiesAttack)
    if (EnemyAttack* a = ref.Get()) a->attackDamage = Raise(a->attackDamage, level, kDamagePerLevel);
  for (const Ref<EnemyHealth>& ref : enemiesHealth)
    if (EnemyHealth* h = ref.Get()) h->maxHealth = Raise(h->maxHealth, level, kHealthPerLevel);
}

int EnemyConfigurator::GetCurrentLevelNumber() const { return LevelNumberOf(engine().ActiveSceneName()); }

int EnemyConfigurator::LevelNumberOf(std::string_view sceneName) {
  // The match includes the space and the capital: "Level3" and "level 3" both give 1.
  if (!sceneName.starts_with(kLevelPrefix)) return 1;
  // Every "Level " goes, wherever it stands; what is left must be a whole number.
  std::string rest(sceneName);
  // The search resumes where the text was cut, because the remainder has moved up to that place:
  // "Level Level 4" becomes "4".
  for (size_t at = rest.find(kLevelPrefix); at != std::string::npos; at = rest.find(kLevelPrefix, at))
    rest.erase(at, kLevelPrefix.size());
  int level = 1;
  // "Level 2 Boss" leaves "2 Boss", which is not a whole number, so it gives 1.
  return ParseInt32(rest, level) ? level : 1;
}

}  // namespace kb
