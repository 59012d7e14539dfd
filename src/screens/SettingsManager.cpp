/*
 * Ties two toggles to two integers in the store. OnFirstFrame loads the integers into the toggles,
 * and both change handlers go through Store, which saves the toggle's state, flushes it and has
 * the audio system apply the switches.
 */
#include "screens/SettingsManager.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Toggle.h"

namespace kb {

KB_REFLECT(SettingsManager) {
  t.Field("musicToggle", &SettingsManager::musicToggle);
  t.Field("vfxToggle", &SettingsManager::vfxToggle);
  t.Op("OnMusicToggleChanged", &SettingsManager::OnMusicToggleChanged);
  t.Op("OnVfxToggleChanged", &SettingsManager::OnVfxToggleChanged);
  t.Op("CloseWindowPanel", &SettingsManager::CloseWindowPanel);
}

void SettingsManager::OnFirstFrame() { LoadSettings(); }

void SettingsManager::LoadSettings() {
  const kb::Store& store = engine().store();
  // A key that was never stored reads as 1, so both toggles start out on.
  if (Toggle* t = musicToggle.Get()) t->SetIsOnWithoutNotify(store.GetInt(MUSIC_PREF_KEY, 1) == 1);
  if (Toggle* t = vfxToggle.Get()) t->SetIsOnWithoutNotify(store.GetInt(VFX_PREF_KEY, 1) == 1);
}

void SettingsManager::OnMusicToggleChanged() { Store(musicToggle, MUSIC_PREF_KEY); }

void SettingsManager::OnVfxToggleChanged() { Store(vfxToggle, VFX_PREF_KEY); }

void SettingsManager::Store(const Ref<Toggle>& toggle, const char* key) {
  const Toggle* t = toggle.Get();
  if (!t) return;
  kb::Store& store = engine().store();
  // Saved before ApplyGroupSwitches, which is handed no values and works from the stored ones.
  store.SetInt(key, t->IsOn() ? 1 : 0);
  store.Flush();
  if (engine().audio) engine().audio->ApplyGroupSwitches();
}

void SettingsManager::CloseWindowPanel() { entity().SetActive(false); }

}  // namespace kb
