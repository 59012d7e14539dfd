/*
 * Registers the label's fields for scene data and splits an alignment into two fractions, one per
 * axis. Nothing here measures or draws text; AlignmentX and AlignmentY give drawing code the share
 * of free space to leave before the text.
 */
#include "platform/ui/TextLabel.h"

#include "platform/core/Reflection.h"

namespace kb {

template <>
struct EnumNames<TextAlignment> {
  // Twelve names cover nine values: "Left", "Center" and "Right" are short forms of the middle
  // row. Each long name stands before its short form, so a search by value from the front finds
  // the long one.
  static std::vector<std::pair<const char*, TextAlignment>> Get() {
    return {{"UpperLeft", TextAlignment::UpperLeft},   {"UpperCenter", TextAlignment::UpperCenter},
            {"UpperRight", TextAlignment::UpperRight}, {"MiddleLeft", TextAlignment::MiddleLeft},
            {"MiddleCenter", TextAlignment::MiddleCenter}, {"Center", TextAlignment::MiddleCenter},
            {"MiddleRight", TextAlignment::MiddleRight}, {"LowerLeft", TextAlignment::LowerLeft},
            {"LowerCenter", TextAlignment::LowerCenter}, {"LowerRight", TextAlignment::LowerRight},
            {"Left", TextAlignment::MiddleLeft},       {"Right", TextAlignment::MiddleRight}};
  }
};

KB_REFLECT(TextLabel) {
  t.Field("text", &TextLabel::text);
  t.Field("fontSize", &TextLabel::fontSize);
  t.Field("color", &TextLabel::color);
  t.Field("alignment", &TextLabel::alignment);
  t.Field("font", &TextLabel::font);
  t.Field("wrap", &TextLabel::wrap);
  t.Field("bestFit", &TextLabel::bestFit);
  t.Field("raycastTarget", &TextLabel::raycastTarget);
  t.Op("SetText", &TextLabel::SetText);
}

// With 80 units of free width, the results mean offsets of 0, 40 or 80. The default serves the
// centre column and would also catch an enumerator added later without a case.
float AlignmentX(TextAlignment a) {
  switch (a) {
    case TextAlignment::UpperLeft: case TextAlignment::MiddleLeft: case TextAlignment::LowerLeft: return 0.0f;
    case TextAlignment::UpperRight: case TextAlignment::MiddleRight: case TextAlignment::LowerRight: return 1.0f;
    default: return 0.5f;
  }
}

// Counts downwards from the top, whereas canvas points have y upwards, so code placing text on the
// canvas must turn it round.
float AlignmentY(TextAlignment a) {
  switch (a) {
    case TextAlignment::UpperLeft: case TextAlignment::UpperCenter: case TextAlignment::UpperRight: return 0.0f;
    case TextAlignment::LowerLeft: case TextAlignment::LowerCenter: case TextAlignment::LowerRight: return 1.0f;
    default: return 0.5f;
  }
}

}  // namespace kb
