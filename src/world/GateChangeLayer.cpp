/*
 * Moves a gate's sprite between two sorting layers as the player enters and leaves its trigger;
 * other colliders are ignored.
 */
#include "world/GateChangeLayer.h"

#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/Collider.h"

namespace kb {

// There is nothing to register; the cast only keeps the unused parameter from raising a warning.
KB_REFLECT(GateChangeLayer) { (void)t; }

void GateChangeLayer::OnFirstFrame() { spriteRenderer = GetComponent<SpriteRenderer>(); }

void GateChangeLayer::OnTriggerEnter(Collider& other) {
  if (!other.entity().CompareTag("Player")) return;
  if (SpriteRenderer* r = spriteRenderer.Get()) r->SetSortingLayer("Foreground On Platform");
}

void GateChangeLayer::OnTriggerLeave(Collider& other) {
  if (!other.entity().CompareTag("Player")) return;
  // The layer name is passed on exactly as spelled here, so keep the spelling.
  if (SpriteRenderer* r = spriteRenderer.Get()) r->SetSortingLayer("Envieromental Objects");
}

}  // namespace kb
