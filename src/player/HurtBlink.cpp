/*
 * Polls the sibling PlayerHealth each frame and turns its cooldown into a blinking sprite. OnFrame
 * picks the phase and SetFaded applies it, while SetSpriteAlpha can change the resting alpha
 * during a blink. Both setters share alpha_ and faded_, so the resting alpha outlives each faded
 * half.
 */
#include "player/HurtBlink.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/SpriteRenderer.h"
#include "player/PlayerHealth.h"

namespace kb {

KB_REFLECT(HurtBlink) {
  t.Field("blinkInterval", &HurtBlink::blinkInterval);
  t.Field("fadedAlpha", &HurtBlink::fadedAlpha);
  t.Field("sprite", &HurtBlink::sprite);
}

void HurtBlink::OnFirstFrame() {
  health_ = GetComponent<PlayerHealth>();
  if (!sprite) sprite = entity().GetComponentInChildren<SpriteRenderer>(true);
}

void HurtBlink::OnFrame() {
  const PlayerHealth* health = health_.Get();
  const bool blink = health && health->isOnCooldown && health->isPlayerAlive;
  const double now = engine().time().time;
  if (!blink) {
    blinking_ = false;
    SetFaded(false);
    return;
  }
  if (!blinking_) {
    blinking_ = true;
    startedAt_ = now;
  }
  // Faded first, so the blink shows on the frame of the hit.
  const double interval = blinkInterval > 0.0f ? blinkInterval : 0.08;
  // Even halves are faded, odd ones seen: at an interval of 0.08, 0.10 s gives half 1 (seen) and
  // 0.20 s gives half 2 (faded).
  const long half = static_cast<long>(std::floor((now - startedAt_) / interval));
  SetFaded(half % 2 == 0);
}

void HurtBlink::OnDisable() {
  blinking_ = false;
  SetFaded(false);
}

void HurtBlink::SetSpriteAlpha(float alpha) {
  SpriteRenderer* s = sprite.Get();
  if (!s) return;
  Color c = s->GetColor();
  alpha_ = alpha;
  c.a = faded_ ? alpha * fadedAlpha : alpha;
  s->SetColor(c);
}

void HurtBlink::SetFaded(bool faded) {
  if (faded == faded_) return;
  SpriteRenderer* s = sprite.Get();
  if (!s) return;
  Color c = s->GetColor();
  if (faded) {
    // Taken only on the change to faded; the early return above keeps a dimmed alpha from being
    // stored as the resting one.
    alpha_ = c.a;
    c.a = alpha_ * fadedAlpha;
  } else {
    c.a = alpha_;
  }
  s->SetColor(c);
  faded_ = faded;
}

}  // namespace kb
