#pragma once
// The two mixing groups every sound belongs to. Each group can be muted and given its own
// volume (the settings panel's music and effects switches act on them).

#include <array>
#include <utility>

namespace kb {

enum class AudioGroup { Music, Effects };

/// Number of groups (for per-group tables).
inline constexpr int kAudioGroupCount = 2;

template <class E>
struct EnumNames;

/// Scene data names the group "Music" or "Effects".
template <>
struct EnumNames<AudioGroup> {
  static const std::array<std::pair<const char*, AudioGroup>, 2>& Get() {
    static const std::array<std::pair<const char*, AudioGroup>, 2> names{
        {{"Music", AudioGroup::Music}, {"Effects", AudioGroup::Effects}}};
    return names;
  }
};

}  // namespace kb
