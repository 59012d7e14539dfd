/*
 * Scales horizontal velocity on every stay contact and divides it once on leaving, with vertical
 * speed untouched. No entry speed is stored, so leaving works from whatever speed the body has by
 * then.
 */
#include "world/WindSlowing.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"

namespace kb {

namespace {
constexpr const char* kBodyLine = "rigibdoby entered";
}

KB_REFLECT(WindSlowing) { t.Field("slowingFactor", &WindSlowing::slowingFactor); }

// Reported as the zone loads, so the content check finds it in every scene.
void WindSlowing::OnCreate() {
  if (slowingFactor > 0.0f) return;
  const int scene = engine().ActiveSceneIndex();
  // A negative index has no entry in the project's scene list, so the active scene's name is
  // reported instead.
  const std::string file = scene >= 0 ? engine().project().scenes[static_cast<size_t>(scene)].file
                                      : engine().ActiveSceneName();
  Log::Error(file + ": entity '" + entity().Path() + "', component 'WindSlowing', field 'slowingFactor': " +
             std::to_string(slowingFactor) + " is not above 0; the wind zone does nothing");
}

// Trigger contacts are delivered once per physics step, after the step.
void WindSlowing::OnTriggerStay(Collider& other) {
  // Written as a negated test so that a NaN factor is turned away too.
  if (!(slowingFactor > 0.0f)) return;
  PhysicsBody* body = other.entity().GetComponent<PhysicsBody>();
  if (!body) return;
  Log::Info(kBodyLine);
  const Vec2 v = body->Velocity();
  // The braking compounds: at 0.5, a speed of 8 becomes 4, then 2 on the next contact.
  body->SetVelocity({v.x * slowingFactor, v.y});
}

void WindSlowing::OnTriggerLeave(Collider& other) {
  if (!(slowingFactor > 0.0f)) return;
  PhysicsBody* body = other.entity().GetComponent<PhysicsBody>();
  if (!body) return;
  Log::Info(kBodyLine);
  const Vec2 v = body->Velocity();
  // The check above rules out dividing by zero; at 0.5, a speed of 2 leaves as 4.
  body->SetVelocity({v.x / slowingFactor, v.y});
}

}  // namespace kb
