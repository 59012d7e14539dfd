#include "enemies/TimeManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

namespace kb {

namespace {
constexpr float kSlowScale = 0.3f;
constexpr int kOneIn = 10;      // a slowdown follows one kill in this many
constexpr int kLuckyDraw = 5;
}  // namespace

KB_REFLECT(TimeManager) {
  t.Field("waitTime", &TimeManager::waitTime);
  t.Op("EnemyKilled", &TimeManager::EnemyKilled);
}

void TimeManager::EnemyKilled() {
  if (engine().random().Range(1, kOneIn + 1) == kLuckyDraw) StartRoutine(SlowTimeEffect());
}

Routine TimeManager::SlowTimeEffect() {
  // A slowdown always ends: if the routine is cut off (its entity removed or switched
  // off) the game goes back to full speed, unless something else changed the scale
  // meanwhile (a screen that froze the game keeps its 0).
  struct Restore {
    Ref<TimeManager> owner;
    bool done = false;
    ~Restore() {
      TimeManager* m = owner.Get();
      if (!done && m && m->engine().timeScale() == kSlowScale) m->engine().SetTimeScale(1.0f);
    }
  } restore{this};
  engine().SetTimeScale(kSlowScale);
  co_await WaitSeconds(waitTime);
  engine().SetTimeScale(1.0f);
  restore.done = true;
}

}  // namespace kb
