#pragma once
// An input definition: named action maps, their actions and bindings, and the control
// schemes, parsed from JSON text. A definition is immutable; every live copy made from
// it (InputActionAsset) has its own state. The JSON form:
//
//   { "name": "PlayerInput",
//     "maps": [ { "name": "Player", "id": "…",
//       "actions": [ { "name": "Move", "id": "…", "kind": "Value", "control": "Vector2",
//                      "initialStateCheck": true, "interactions": ["Press"] } ],
//       "bindings": [
//         { "id": "…", "action": "Move", "composite": "2DVector", "name": "WASD",
//           "mode": "DigitalNormalized",
//           "parts": [ { "id": "…", "part": "up", "path": "<Keyboard>/w",
//                        "groups": ["Keyboard&Mouse"] } ] },
//         { "id": "…", "action": "Jump", "path": "<Keyboard>/space", "groups": ["Keyboard&Mouse"] } ] } ],
//     "controlSchemes": [ { "name": "Keyboard&Mouse", "bindingGroup": "Keyboard&Mouse",
//       "devices": [ { "device": "<Keyboard>", "optional": false, "or": false } ] } ] }
//
// "kind": Value, Button or PassThrough. "control": Button, Axis, Vector2, Vector3 or
// Quaternion. "initialStateCheck" defaults to true for Value actions, false otherwise.
// "interactions": "Press" or {"type": "Press", "pressPoint": 0.5}. "mode" of a 2D
// composite: DigitalNormalized (the default: parts on or off, opposites cancel,
// diagonals of unit length), Digital (diagonals not normalised) or Analog.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/ControlPath.h"

namespace kb {

/// How an action turns control values into notifications (see InputAction.h).
enum class InputActionType : std::uint8_t { Value, Button, PassThrough };

/// The default press point of buttons and of the Press interaction.
inline constexpr float kDefaultPressPoint = 0.5f;
/// A pressed button is released once it falls below this share of its press point.
inline constexpr float kReleasePointShare = 0.75f;

/// An interaction of an action: Press, with its press point.
struct InputInteraction {
  enum class Kind : std::uint8_t { Press };
  Kind kind = Kind::Press;
  float pressPoint = kDefaultPressPoint;
};

/// One entry of a map's binding list: a single binding, a composite head or a part of
/// the composite before it.
struct InputBinding {
  std::string id;
  std::string name;    ///< composite name ("WASD") or part name ("up")
  std::string action;  ///< the action's name
  std::string path;    ///< control path; the composite type ("2DVector") for a head
  std::vector<std::string> groups;  ///< binding groups (control schemes)
  bool isComposite = false;
  bool isPartOfComposite = false;
  /// How a 2D composite combines its parts.
  enum class Mode : std::uint8_t { DigitalNormalized, Digital, Analog };
  Mode mode = Mode::DigitalNormalized;  ///< of a composite head
  int actionIndex = -1;                 ///< in the map's action list
  std::vector<ControlRef> controls;     ///< resolved path (none for a head or a broken path)
  int line = 0;                         ///< in the definition text

  /// True when `group` is one of this binding's groups.
  bool InGroup(std::string_view group) const;
};

/// An action as the definition gives it.
struct InputActionDef {
  std::string name;
  std::string id;
  InputActionType type = InputActionType::Value;
  InputControlType expectedControl = InputControlType::Button;
  bool initialStateCheck = false;
  std::vector<InputInteraction> interactions;
};

/// A map as the definition gives it.
struct InputActionMapDef {
  std::string name;
  std::string id;
  std::vector<InputActionDef> actions;
  std::vector<InputBinding> bindings;  ///< in order; a composite head is followed by its parts
};

/// A device a control scheme needs.
struct InputDeviceRequirement {
  std::string devicePath;  ///< "<Keyboard>"
  bool isOptional = false;
  bool isOR = false;  ///< satisfies the requirement before it as an alternative
};

/// A named set of bindings (its group) and the devices it needs.
struct InputControlScheme {
  std::string name;
  std::string bindingGroup;
  std::vector<InputDeviceRequirement> deviceRequirements;
};

/// A whole parsed definition.
struct InputActionDefinition {
  std::string name;
  std::string fileName;  ///< where the text came from, for messages
  std::vector<InputActionMapDef> maps;
  std::vector<InputControlScheme> controlSchemes;
};

/// Parses a definition. Returns nullptr when the text is not a usable definition (bad
/// JSON, a map or action without a name, a duplicate name, an unknown kind); a binding
/// with an unknown control path or action is reported and binds to nothing. Every
/// problem adds "FILE:LINE: field: message" to `errors`.
std::shared_ptr<const InputActionDefinition> ParseInputActionDefinition(std::string_view json,
                                                                        const std::string& fileName,
                                                                        std::vector<std::string>& errors);

}  // namespace kb
