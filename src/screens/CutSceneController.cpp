/*
 * A routine started on the first frame walks the picture list and ends in the same load call that
 * a skip uses, so both ways out share one guard.
 */
#include "screens/CutSceneController.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

namespace kb {

KB_REFLECT(CutSceneController) {
  t.Field("imageBlocks", &CutSceneController::imageBlocks);
  t.Field("delay", &CutSceneController::delay);
  t.Field("nextLevelName", &CutSceneController::nextLevelName);
  t.Op("LoadFirstLevel", &CutSceneController::LoadFirstLevel);
}

void CutSceneController::OnFirstFrame() { StartRoutine(PictureSequence()); }

Routine CutSceneController::PictureSequence() {
  for (size_t i = 0; i < imageBlocks.size(); ++i) {
    Entity* picture = imageBlocks[i].Get();
    // An unset or removed picture is passed over without costing its delay.
    if (!picture) continue;
    picture->SetActive(true);
    co_await WaitSeconds(delay);
    // Looked up again because the picture may have been removed during the wait.
    if (Entity* still = imageBlocks[i].Get()) still->SetActive(false);
  }
  LoadFirstLevel();
}

void CutSceneController::LoadFirstLevel() {
  // Once is enough: a skip pressed as the last picture ends asks for the same scene.
  if (loading_) return;
  // Never reset here: the controller asks for one load in its lifetime.
  loading_ = true;
  engine().LoadScene(nextLevelName);
}

}  // namespace kb
