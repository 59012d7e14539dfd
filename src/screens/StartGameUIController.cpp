#include "screens/StartGameUIController.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Image.h"

namespace kb {

namespace {
constexpr float kTitleSeconds = 3.0f;     // the title alone over black
constexpr float kFadeSeconds = 3.0f;      // the fade, then the card goes
constexpr float kControlsDelay = 0.1f;    // before the controls come up
}  // namespace

KB_REFLECT(StartGameUIController) {
  t.Field("blackScreenTransition", &StartGameUIController::blackScreenTransition);
  t.Field("levelTitle", &StartGameUIController::levelTitle);
  t.Field("levelName", &StartGameUIController::levelName);
  t.Field("inGameUi", &StartGameUIController::inGameUi);
  t.Field("blackScreenImage", &StartGameUIController::blackScreenImage);
  t.Field("transitionSpeed", &StartGameUIController::transitionSpeed);
  t.Field("startFadeOut", &StartGameUIController::startFadeOut);
}

void StartGameUIController::OnFirstFrame() {
  if (!blackScreenImage)
    if (Entity* overlay = blackScreenTransition.Get()) blackScreenImage = overlay->GetComponentInChildren<Image>(true);
  sequenceRunning_ = true;
  StartRoutine(TitleSequence());
}

// The routine ends with the entity; the in-game UI is then nobody's to wait for.
void StartGameUIController::OnDisable() { sequenceRunning_ = false; }

void StartGameUIController::SetCoveredByScreen(bool covered) {
  Entity* overlay = blackScreenTransition.Get();
  Entity* title = levelTitle.Get();
  if (overlay && overlay->IsRemoved()) overlay = nullptr;
  if (title && title->IsRemoved()) title = nullptr;
  if (covered) {
    if (screensOver_++ > 0) return;
    overlayWasActive_ = overlay && overlay->activeSelf();
    titleWasActive_ = title && title->activeSelf();
    if (overlay) overlay->SetActive(false);
    if (title) title->SetActive(false);
    return;
  }
  if (screensOver_ == 0 || --screensOver_ > 0) return;
  if (overlay) overlay->SetActive(overlayWasActive_);
  if (title) title->SetActive(titleWasActive_);
}

Routine StartGameUIController::TitleSequence() {
  if (screensOver_ > 0)
    titleWasActive_ = true;  // a screen opened before the card began: the title waits for it
  else if (Entity* title = levelTitle.Get())
    title->SetActive(true);
  co_await WaitSeconds(kTitleSeconds);
  startFadeOut = true;
  co_await WaitSeconds(kFadeSeconds);
  // However slow the fade was set, it ends with the overlay: nothing touches it after.
  startFadeOut = false;
  if (Entity* overlay = blackScreenTransition.Get()) engine().Remove(*overlay);
  if (Entity* title = levelTitle.Get()) engine().Remove(*title);
  blackScreenImage = nullptr;
  co_await WaitSeconds(kControlsDelay);
  sequenceRunning_ = false;
  if (Entity* ui = inGameUi.Get()) ui->SetActive(true);
}

void StartGameUIController::OnFrame() {
  if (!startFadeOut) return;
  Image* image = blackScreenImage.Get();
  if (!image || image->color.a <= 0.0f) {
    startFadeOut = false;
    return;
  }
  const float dt = engine().time().deltaTime;
  Color c = image->color;
  c.a = std::max(0.0f, c.a - transitionSpeed * dt);
  image->SetColor(c);
  if (Entity* name = levelName.Get()) {
    const Vec3 s = name->localScale();
    name->SetLocalScale({s.x + dt, s.y + dt, s.z + dt});
  }
}

}  // namespace kb
