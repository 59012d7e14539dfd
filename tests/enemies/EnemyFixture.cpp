/*
 * Registers the probe's operations under the names scene hooks use.
 */
#include "enemies/EnemyFixture.h"

namespace kb::test {

KB_REFLECT(EnemyHookProbe) {
  t.Op("Hit", &EnemyHookProbe::Hit);
  t.Op("Died", &EnemyHookProbe::Died);
}

}  // namespace kb::test
