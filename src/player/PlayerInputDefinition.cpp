/*
 * Holds the input definition as one JSON text compiled into the program and hands it out through
 * PlayerInput::DefinitionText, so it is read from no separate file. Inside the text, names tie the
 * pieces together: a binding names its action, and each group it lists matches the bindingGroup of
 * a control scheme, which in turn lists devices. The compiler sees only a string, so a misspelt
 * action, group or path still builds. The text is constant and shared, and DefinitionText can be
 * called at any time after static data exists, in any order.
 */
#include "player/PlayerInput.h"

// The player's input definition: maps "Player" (movement and the three combat buttons,
// keyboard and gamepad) and "UI" (menus), and the six control schemes. Touch play drives
// the "Player" map through the on-screen controls, which act as a gamepad.

namespace kb {

namespace {
// A raw string needs no escapes for the quotes in the JSON, but the text must not contain the
// closing sequence of a parenthesis, json and a quote, which would end it early. To trace one key:
// "<Keyboard>/f" names the action "Attack" and the group "Keyboard&Mouse", and the scheme with
// that bindingGroup lists a keyboard and a mouse, neither optional. A new binding needs an action
// name from its own map and a group that a scheme uses. A composite carries no groups itself; its
// parts do, and a direction may appear twice, as "up" does for W and the up arrow.
constexpr std::string_view kPlayerInputDefinition = R"json({
  "name": "PlayerInput",
  "maps": [
    {
      "name": "Player", "id": "9e9c243b-7332-59c6-9e86-c64b48e19c5e",
      "actions": [
        {"name": "Move", "id": "2c6c7e1a-b52d-5350-85ad-df9f93897ce5", "kind": "Value", "control": "Vector2", "initialStateCheck": true},
        {"name": "Attack", "id": "7287047c-25d8-5e0b-aedb-2ab8071a7f15", "kind": "PassThrough", "control": "Button", "interactions": ["Press"], "initialStateCheck": false},
        {"name": "Jump", "id": "dcb68cb4-9bcf-561c-8ab4-1ae406e5d924", "kind": "PassThrough", "control": "Button", "interactions": ["Press"], "initialStateCheck": false},
        {"name": "ThrowShuriken", "id": "efd67238-b07c-5978-a2f5-2036bddecd72", "kind": "PassThrough", "control": "Button", "interactions": ["Press"], "initialStateCheck": false}
      ],
      "bindings": [
        {"id": "431308ff-5703-5ecd-bba5-e6890780fcbe", "action": "Move", "composite": "2DVector", "name": "WASD", "parts": [
          {"id": "6a056806-5528-54cf-8244-1a866a6a9db4", "part": "up", "path": "<Keyboard>/w", "groups": ["Keyboard&Mouse"]},
          {"id": "1469e990-a109-5708-a605-f2d934f27d93", "part": "up", "path": "<Keyboard>/upArrow", "groups": ["Keyboard&Mouse"]},
          {"id": "6617d551-fff3-5cbb-bf02-4ea05664847c", "part": "down", "path": "<Keyboard>/s", "groups": ["Keyboard&Mouse"]},
          {"id": "9f4a23fb-d542-5ed9-8855-51f5178ad8f3", "part": "down", "path": "<Keyboard>/downArrow", "groups": ["Keyboard&Mouse"]},
          {"id": "4ec589dd-ed91-54dc-981e-97ffa4c8f2d6", "part": "left", "path": "<Keyboard>/a", "groups": ["Keyboard&Mouse"]},
          {"id": "bae96ff0-8636-5cae-8703-528cec28ac9d", "part": "left", "path": "<Keyboard>/leftArrow", "groups": ["Keyboard&Mouse"]},
          {"id": "c05fc324-4b06-562b-9fc1-95e48af46473", "part": "right", "path": "<Keyboard>/d", "groups": ["Keyboard&Mouse"]},
          {"id": "472f2250-862c-569f-b1ba-672fbafae53f", "part": "right", "path": "<Keyboard>/rightArrow", "groups": ["Keyboard&Mouse"]}
        ]},
        {"id": "f7d85cd4-3953-566a-aa6b-bd8a35c4e6bf", "action": "Move", "composite": "2DVector", "name": "GamePad", "parts": [
          {"id": "c847af11-7216-52bc-a32e-90990fc05f41", "part": "up", "path": "<Gamepad>/dpad/up", "groups": ["Gamepad"]},
          {"id": "b707788f-006d-59dd-8c2f-dd4486cbc406", "part": "down", "path": "<Gamepad>/dpad/down", "groups": ["Gamepad"]},
          {"id": "ceaefcd1-218f-580a-aec3-241789cf9943", "part": "left", "path": "<Gamepad>/dpad/left", "groups": ["Gamepad"]},
          {"id": "e669f06f-4c03-5feb-a563-4a37469c59d5", "part": "right", "path": "<Gamepad>/dpad/right", "groups": ["Gamepad"]}
        ]},
        {"id": "0c5f72a2-582f-599d-b642-4ac42fef417b", "action": "Attack", "path": "<Keyboard>/f", "groups": ["Keyboard&Mouse"]},
        {"id": "e1df90bf-72b1-5f3f-a231-371bbd48852e", "action": "Attack", "path": "<Gamepad>/buttonWest", "groups": ["Gamepad"]},
        {"id": "13b8a287-134e-57f1-a0cd-538f055ffe5b", "action": "Jump", "path": "<Keyboard>/space", "groups": ["Keyboard&Mouse"]},
        {"id": "6cd9231b-4af4-516c-a22f-7d996c36ed87", "action": "Jump", "path": "<Gamepad>/buttonSouth", "groups": ["Gamepad"]},
        {"id": "0db2b0fa-2b27-5f80-b7c1-6239e9fe4ab2", "action": "ThrowShuriken", "path": "<Keyboard>/t", "groups": ["Keyboard&Mouse"]},
        {"id": "c9a0810d-91d0-5fb5-9cfa-89c287ddd804", "action": "ThrowShuriken", "path": "<Gamepad>/buttonNorth", "groups": ["Gamepad"]}
      ]
    },
    {
      "name": "UI", "id": "7bb5689b-a7fb-5dba-ac52-0d9c20f92687",
      "actions": [
        {"name": "Navigate", "id": "72ae8662-fabf-5e03-b8e0-3638e63908d6", "kind": "PassThrough", "control": "Vector2", "initialStateCheck": false},
        {"name": "Submit", "id": "1185828b-f2df-5803-ac81-e442053446e6", "kind": "Button", "control": "Button", "initialStateCheck": false},
        {"name": "Cancel", "id": "8ec940e4-f781-513d-8869-dd9d8d1ef502", "kind": "Button", "control": "Button", "initialStateCheck": false},
        {"name": "Point", "id": "6d6e6222-5015-5209-9081-5d3550322565", "kind": "PassThrough", "control": "Vector2", "initialStateCheck": true},
        {"name": "Click", "id": "558964fc-ff20-5a73-8c20-8d52878482cf", "kind": "PassThrough", "control": "Button", "initialStateCheck": true},
        {"name": "ScrollWheel", "id": "66ed2170-cb96-5cf1-8246-cd7bd9785ff4", "kind": "PassThrough", "control": "Vector2", "initialStateCheck": false},
        {"name": "MiddleClick", "id": "d5987f2b-67f5-51e7-8514-8b974c72056d", "kind": "PassThrough", "control": "Button", "initialStateCheck": false},
        {"name": "RightClick", "id": "2082dfe8-69c4-5549-bab5-de53a9cf1741", "kind": "PassThrough", "control": "Button", "initialStateCheck": false},
        {"name": "TrackedDevicePosition", "id": "a6ef2fa9-4e97-59d9-85c0-cc0a9c732b17", "kind": "PassThrough", "control": "Vector3", "initialStateCheck": false},
        {"name": "TrackedDeviceOrientation", "id": "a1d139c3-85f3-59ae-a2db-338af827af8d", "kind": "PassThrough", "control": "Quaternion", "initialStateCheck": false}
      ],
      "bindings": [
        {"id": "d47e9619-86a4-5a6f-b16c-a6b40764f95b", "action": "Navigate", "composite": "2DVector", "name": "Gamepad", "parts": [
          {"id": "e5540464-11c9-5fdf-b6d9-20b6cf086bab", "part": "up", "path": "<Gamepad>/leftStick/up", "groups": ["Gamepad"]},
          {"id": "223a4722-1c0a-5a09-bd10-26f05c90d84f", "part": "up", "path": "<Gamepad>/rightStick/up", "groups": ["Gamepad"]},
          {"id": "8b18ee1c-759b-585a-bb18-d5c3384a51c8", "part": "down", "path": "<Gamepad>/leftStick/down", "groups": ["Gamepad"]},
          {"id": "0be84626-e17f-5f17-b35e-060c7133eae2", "part": "down", "path": "<Gamepad>/rightStick/down", "groups": ["Gamepad"]},
          {"id": "85e704c8-24d5-5acd-96f5-ef593b40660a", "part": "left", "path": "<Gamepad>/leftStick/left", "groups": ["Gamepad"]},
          {"id": "972501f1-43e8-55a0-bc9b-f4c30449cbf0", "part": "left", "path": "<Gamepad>/rightStick/left", "groups": ["Gamepad"]},
          {"id": "2b9f0dbf-a74b-5311-a37e-caab84aebd2e", "part": "right", "path": "<Gamepad>/leftStick/right", "groups": ["Gamepad"]},
          {"id": "682433d4-a379-5d2b-9f66-ec41eded4fa3", "part": "right", "path": "<Gamepad>/rightStick/right", "groups": ["Gamepad"]}
        ]},
        {"id": "dcbd45e1-27da-5908-ba3b-a4c30adbb754", "action": "Navigate", "path": "<Gamepad>/dpad", "groups": ["Gamepad"]},
        {"id": "5ef60fb3-3648-54e7-a40d-d696638f029b", "action": "Navigate", "composite": "2DVector", "name": "Joystick", "parts": [
          {"id": "3e23b3f5-813a-5def-84d4-ee81889aa378", "part": "up", "path": "<Joystick>/stick/up", "groups": ["Joystick"]},
          {"id": "28684822-25e7-5736-b880-fae7b99f3863", "part": "down", "path": "<Joystick>/stick/down", "groups": ["Joystick"]},
          {"id": "9f0946c0-6e0d-5efb-bf4a-7511386a7e8f", "part": "left", "path": "<Joystick>/stick/left", "groups": ["Joystick"]},
          {"id": "8736677f-7007-5339-9c25-f599cab1850c", "part": "right", "path": "<Joystick>/stick/right", "groups": ["Joystick"]}
        ]},
        {"id": "b129bbca-c072-5377-b306-995d5e88cfac", "action": "Navigate", "composite": "2DVector", "name": "Keyboard", "parts": [
          {"id": "060f5373-683e-5bd4-a883-2828437a3e4c", "part": "up", "path": "<Keyboard>/w", "groups": ["Keyboard&Mouse"]},
          {"id": "98de2291-519d-561c-adf3-1dbacf634a46", "part": "up", "path": "<Keyboard>/upArrow", "groups": ["Keyboard&Mouse"]},
          {"id": "adacbdb3-e012-5cb5-bd67-46163d653d4b", "part": "down", "path": "<Keyboard>/s", "groups": ["Keyboard&Mouse"]},
          {"id": "4afe0d71-57c7-5811-b4a6-6584c8062733", "part": "down", "path": "<Keyboard>/downArrow", "groups": ["Keyboard&Mouse"]},
          {"id": "ba5cb7f4-f5bd-5aed-8aa2-a52c669aae14", "part": "left", "path": "<Keyboard>/a", "groups": ["Keyboard&Mouse"]},
          {"id": "285d9193-4e50-5455-ac29-fc959ae2bc77", "part": "left", "path": "<Keyboard>/leftArrow", "groups": ["Keyboard&Mouse"]},
          {"id": "38b03874-60b0-5680-baa2-94b9b6dd985b", "part": "right", "path": "<Keyboard>/d", "groups": ["Keyboard&Mouse"]},
          {"id": "6c9d7f9a-9c72-56ae-98ac-2c5929587e12", "part": "right", "path": "<Keyboard>/rightArrow", "groups": ["Keyboard&Mouse"]}
        ]},
        {"id": "910f25dc-78e5-5314-92ae-64d397b83e90", "action": "Submit", "path": "*/{Submit}", "groups": ["Keyboard&Mouse", "Gamepad", "Touch", "Joystick", "XR"]},
        {"id": "44b9e9b9-28d7-5ba6-a790-de9d302b0c34", "action": "Cancel", "path": "*/{Cancel}", "groups": ["Keyboard&Mouse", "Gamepad", "Touch", "Joystick", "XR"]},
        {"id": "5c7892e0-bf5e-5e00-8c45-4e71803a48df", "action": "Point", "path": "<Mouse>/position", "groups": ["Keyboard&Mouse"]},
        {"id": "a1e63ebf-9aa4-5306-98b6-393c801da30b", "action": "Point", "path": "<Pen>/position", "groups": ["Keyboard&Mouse"]},
        {"id": "e534cc52-349c-5359-ac79-fd11ec5c9505", "action": "Point", "path": "<Touchscreen>/touch*/position", "groups": ["Touch"]},
        {"id": "ab8e0c96-52f9-5f22-813b-4b56cd804219", "action": "Click", "path": "<Mouse>/leftButton", "groups": ["Keyboard&Mouse"]},
        {"id": "3ff3d169-0a1a-5a80-af90-cc85550e7e0c", "action": "Click", "path": "<Pen>/tip", "groups": ["Keyboard&Mouse"]},
        {"id": "eeac8025-c221-5789-ba40-f1739452683c", "action": "Click", "path": "<Touchscreen>/touch*/press", "groups": ["Touch"]},
        {"id": "3a079c12-2301-5e48-8a11-3a4bd1aab076", "action": "Click", "path": "<XRController>/trigger", "groups": ["XR"]},
        {"id": "6b109951-13c2-5521-a6c7-9ab318340879", "action": "ScrollWheel", "path": "<Mouse>/scroll", "groups": ["Keyboard&Mouse"]},
        {"id": "9404c9fa-9982-5a93-9300-9703f84d2c65", "action": "MiddleClick", "path": "<Mouse>/middleButton", "groups": ["Keyboard&Mouse"]},
        {"id": "57e667d5-af36-5669-b521-76f6437aeb45", "action": "RightClick", "path": "<Mouse>/rightButton", "groups": ["Keyboard&Mouse"]},
        {"id": "1f63851a-7a00-5ce1-adc1-5b9ace3beb43", "action": "TrackedDevicePosition", "path": "<XRController>/devicePosition", "groups": ["XR"]},
        {"id": "a71cd46d-3840-5fec-8acb-93d30781ff22", "action": "TrackedDeviceOrientation", "path": "<XRController>/deviceRotation", "groups": ["XR"]}
      ]
    }
  ],
  "controlSchemes": [
    {"name": "Keyboard&Mouse", "bindingGroup": "Keyboard&Mouse", "devices": [{"device": "<Keyboard>", "optional": false, "or": false}, {"device": "<Mouse>", "optional": false, "or": false}]},
    {"name": "Gamepad", "bindingGroup": "Gamepad", "devices": [{"device": "<Gamepad>", "optional": false, "or": false}]},
    {"name": "Touch", "bindingGroup": "Touch", "devices": [{"device": "<Touchscreen>", "optional": false, "or": false}]},
    {"name": "Joystick", "bindingGroup": "Joystick", "devices": [{"device": "<Joystick>", "optional": false, "or": false}]},
    {"name": "XR", "bindingGroup": "XR", "devices": [{"device": "<XRController>", "optional": false, "or": false}]},
    {"name": "AndroidGamepad", "bindingGroup": "AndroidGamepad", "devices": []}
  ]
}
)json";
}  // namespace

// Returns a view, not a copy: the characters are a string literal and live until the program ends,
// so a caller may keep the view. The constant sits in an unnamed namespace, which makes this
// method the way for other source files to reach the text. Use the view's own length when reading
// it. "Move" takes only the d-pad from a gamepad, while "Navigate" takes the d-pad and both
// sticks, so a change to one map's bindings does not carry over to the other.
std::string_view PlayerInput::DefinitionText() { return kPlayerInputDefinition; }

}  // namespace kb
