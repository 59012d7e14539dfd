/*
 * Turns a list of templates into flung pieces in one pass and then removes the carrier. The pass
 * starts from the DropLoot operation or, when the flag is set, from the first frame; the carrier's
 * removed mark makes a repeated call return at once.
 */
#include "enemies/DropingItems.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/Template.h"
#include "platform/physics/PhysicsBody.h"

namespace kb {

namespace {
// Whole-number pushes: sideways -5..4 (leaning left), upward 2..7.
constexpr int kPushXMin = -5, kPushXEnd = 5;
constexpr int kPushYMin = 2, kPushYEnd = 8;
}  // namespace

KB_REFLECT(DropingItems) {
  t.Field("lootItems", &DropingItems::lootItems);
  t.Field("dropOnFirstFrame", &DropingItems::dropOnFirstFrame);
  t.Op("DropLoot", &DropingItems::DropLoot);
}

void DropingItems::OnFirstFrame() {
  if (dropOnFirstFrame) DropLoot();
}

void DropingItems::DropLoot() {
  if (entity().IsRemoved()) return;  // the loot of this carrier is already out
  const Vec2 at = entity().Position();
  for (const auto& item : lootItems) {
    if (!item) continue;
    Entity* loot = engine().Instantiate(*item, at);
    const float x = static_cast<float>(engine().random().Range(kPushXMin, kPushXEnd));
    const float y = static_cast<float>(engine().random().Range(kPushYMin, kPushYEnd));
    // Both random numbers are drawn before this test, so a template that yields no entity still
    // uses up its share of the sequence.
    if (!loot) continue;
    if (PhysicsBody* body = loot->GetComponent<PhysicsBody>()) body->AddImpulse({x, y});
  }
  engine().Remove(entity());
}

}  // namespace kb
