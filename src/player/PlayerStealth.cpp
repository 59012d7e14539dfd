/*
 * Switches the player between visible and hidden by changing the sprite's opacity and the entity's
 * layer together. Clicks, the key and the pad button all arrive through the stealth button, whose
 * listener calls ToggleStealth. The zone methods only keep isInStealthZone up to date, except that
 * leaving also ends stealth. OpenStealthButton must have run before a click has any effect here,
 * and CloseStealthButton cuts that link again.
 */
#include "player/PlayerStealth.h"

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "player/HurtBlink.h"

namespace kb {

namespace {
constexpr float kHiddenAlpha = 0.3f;
constexpr KeyCode kStealthKey = KeyCode::Q;
constexpr GamepadButton kStealthPadButton = GamepadButton::RightShoulder;
}  // namespace

// Besides the fields, five methods are registered by name, so they can be called without a C++
// reference to them; keep the names in step with whatever uses them.
KB_REFLECT(PlayerStealth) {
  t.Field("isStealthEnabled", &PlayerStealth::isStealthEnabled);
  t.Field("isInStealthZone", &PlayerStealth::isInStealthZone);
  t.Field("stealthButton", &PlayerStealth::stealthButton);
  t.Op("OpenStealthButton", &PlayerStealth::OpenStealthButton);
  t.Op("CloseStealthButton", &PlayerStealth::CloseStealthButton);
  t.Op("ToggleStealth", &PlayerStealth::ToggleStealth);
  t.Op("EnterStealthZone", &PlayerStealth::EnterStealthZone);
  t.Op("ExitStealthZone", &PlayerStealth::ExitStealthZone);
}

void PlayerStealth::OnFirstFrame() { sprite_ = entity().GetComponentInChildren<SpriteRenderer>(true); }

void PlayerStealth::OnFrame() {
  const InputSystem* input = engine().input;
  if (!input) return;
  // The pad reports a number, and above half counts as down.
  const bool padDown = input->devices().PadButton(kStealthPadButton) > 0.5f;
  // True only in the frame the button goes down: for readings 0, 1, 1, 0 it is true at the second
  // alone, so holding the button does not toggle again and again.
  const bool padPressed = padDown && !padHeld_;
  // Stored before the time check below, so a shoulder pressed while time stands still and held
  // past it is not taken for a new press afterwards.
  padHeld_ = padDown;
  // Behind an open screen (time stands still) the keys belong to that screen.
  if (engine().timeScale() <= 0.0f) return;
  if (!input->GetKeyDown(kStealthKey) && !padPressed) return;
  // The keys press the button as a click would, so they work exactly while it shows.
  if (Button* button = stealthButton.Get(); button && button->entity().ActiveInHierarchy()) button->Click();
}

void PlayerStealth::OpenStealthButton() {
  // The lookup by name runs only while the reference is empty, so a button set in the scene wins.
  if (!stealthButton) {
    if (Entity* e = engine().FindEntity("Stealth Button")) stealthButton = e->GetComponent<Button>();
  }
  Button* button = stealthButton.Get();
  if (!button) {
    Log::Error("Stealth Button not found!");
    return;
  }
  // Removing this component's listener first keeps a repeated call from adding a second one; two
  // would toggle twice per click and cancel out.
  button->OnClick().RemoveListener(this);
  button->OnClick().AddListener(this, [this] { ToggleStealth(); });
}

// Drops the listener only; the button's visibility is not touched, and no lookup is made if the
// reference is empty.
void PlayerStealth::CloseStealthButton() {
  if (Button* button = stealthButton.Get()) button->OnClick().RemoveListener(this);
}

void PlayerStealth::ToggleStealth() {
  // Hidden inside a zone leads to visible. Visible leads to hidden, in a zone or not. Hidden
  // outside a zone goes to EnableStealth, which returns at once, so nothing changes.
  if (isStealthEnabled && isInStealthZone)
    DisableStealth();
  else
    EnableStealth();
}

void PlayerStealth::EnterStealthZone() { isInStealthZone = true; }

void PlayerStealth::ExitStealthZone() {
  isInStealthZone = false;
  if (isStealthEnabled) DisableStealth();
}

// The early return makes repeated calls harmless to the layer, the opacity and the log.
// DisableStealth mirrors each step, so a new effect added here needs its reverse there.
void PlayerStealth::EnableStealth() {
  if (isStealthEnabled) return;
  isStealthEnabled = true;
  SetOpacity(kHiddenAlpha);
  entity().SetLayer(engine().project().LayerIndex("PlayerStealth"));
  Log::Info("Stealth on");
}

void PlayerStealth::DisableStealth() {
  if (!isStealthEnabled) return;
  isStealthEnabled = false;
  SetOpacity(1.0f);
  entity().SetLayer(engine().project().LayerIndex("Player"));
  Log::Info("Stealth off");
}

void PlayerStealth::SetOpacity(float alpha) {
  // Looks again if OnFirstFrame found no sprite or has not run yet; with still none, the opacity
  // is left alone while the caller changes the layer anyway.
  if (!sprite_) sprite_ = entity().GetComponentInChildren<SpriteRenderer>(true);
  SpriteRenderer* sprite = sprite_.Get();
  if (!sprite) return;
  // Resets the tint to white but keeps the present alpha, so a blink in progress does not jump.
  sprite->SetColor({1.0f, 1.0f, 1.0f, sprite->GetColor().a});
  // A hurt blink under way keeps blinking around the new opacity.
  HurtBlink* blink = GetComponent<HurtBlink>();
  // The blink is given the new alpha only if it drives this same sprite; otherwise the alpha is
  // written directly.
  if (blink && blink->sprite.Get() == sprite)
    blink->SetSpriteAlpha(alpha);
  else
    sprite->SetColor({1.0f, 1.0f, 1.0f, alpha});
}

}  // namespace kb
