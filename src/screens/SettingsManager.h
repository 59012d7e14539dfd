#pragma once
// The settings panel: the music and effects switches, kept in the store ("MusicEnabled",
// "VfxEnabled": 1 on, anything else off). A change is stored and written at once and
// silences or brings back the Music or Effects sounds straight away; the audio service
// applies the stored switches at every start and in every scene.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class Toggle;

class SettingsManager : public Component {
 public:
  static constexpr const char* MUSIC_PREF_KEY = "MusicEnabled";
  static constexpr const char* VFX_PREF_KEY = "VfxEnabled";

  Ref<Toggle> musicToggle;
  Ref<Toggle> vfxToggle;

  void OnMusicToggleChanged();
  void OnVfxToggleChanged();
  void CloseWindowPanel();

  void OnFirstFrame() override;

 private:
  /// Shows the stored switches without storing them again.
  void LoadSettings();
  void Store(const Ref<Toggle>& toggle, const char* key);
};

}  // namespace kb
