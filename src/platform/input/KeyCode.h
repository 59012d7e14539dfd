#pragma once
// Keyboard keys by physical position (a US layout names them), so "w a s d" stay where
// the fingers are on any layout. The names are the ones used in control paths
// ("<Keyboard>/upArrow"), in input files and in scene data.

#include <cstdint>
#include <optional>
#include <string_view>

namespace kb {

// One row per key: enum name, text name, the window system's scan-code suffix. Only the
// platform's window-system adapter uses the third column.
#define KB_KEY_CODES(KB_X)                                                                      \
  KB_X(A, "a", A) KB_X(B, "b", B) KB_X(C, "c", C) KB_X(D, "d", D) KB_X(E, "e", E) KB_X(F, "f", F)              \
  KB_X(G, "g", G) KB_X(H, "h", H) KB_X(I, "i", I) KB_X(J, "j", J) KB_X(K, "k", K) KB_X(L, "l", L)              \
  KB_X(M, "m", M) KB_X(N, "n", N) KB_X(O, "o", O) KB_X(P, "p", P) KB_X(Q, "q", Q) KB_X(R, "r", R)              \
  KB_X(S, "s", S) KB_X(T, "t", T) KB_X(U, "u", U) KB_X(V, "v", V) KB_X(W, "w", W) KB_X(X, "x", X)              \
  KB_X(Y, "y", Y) KB_X(Z, "z", Z)                                                                  \
  KB_X(Digit0, "digit0", 0) KB_X(Digit1, "digit1", 1) KB_X(Digit2, "digit2", 2)                      \
  KB_X(Digit3, "digit3", 3) KB_X(Digit4, "digit4", 4) KB_X(Digit5, "digit5", 5)                      \
  KB_X(Digit6, "digit6", 6) KB_X(Digit7, "digit7", 7) KB_X(Digit8, "digit8", 8)                      \
  KB_X(Digit9, "digit9", 9)                                                                     \
  KB_X(Space, "space", SPACE) KB_X(Enter, "enter", RETURN) KB_X(Escape, "escape", ESCAPE)             \
  KB_X(Tab, "tab", TAB) KB_X(Backspace, "backspace", BACKSPACE)                                    \
  KB_X(UpArrow, "upArrow", UP) KB_X(DownArrow, "downArrow", DOWN)                                  \
  KB_X(LeftArrow, "leftArrow", LEFT) KB_X(RightArrow, "rightArrow", RIGHT)                         \
  KB_X(LeftShift, "leftShift", LSHIFT) KB_X(RightShift, "rightShift", RSHIFT)                      \
  KB_X(LeftCtrl, "leftCtrl", LCTRL) KB_X(RightCtrl, "rightCtrl", RCTRL)                            \
  KB_X(LeftAlt, "leftAlt", LALT) KB_X(RightAlt, "rightAlt", RALT)                                  \
  KB_X(Minus, "minus", MINUS) KB_X(Equals, "equals", EQUALS) KB_X(LeftBracket, "leftBracket", LEFTBRACKET) \
  KB_X(RightBracket, "rightBracket", RIGHTBRACKET) KB_X(Backslash, "backslash", BACKSLASH)         \
  KB_X(Semicolon, "semicolon", SEMICOLON) KB_X(Quote, "quote", APOSTROPHE)                         \
  KB_X(Backquote, "backquote", GRAVE) KB_X(Comma, "comma", COMMA) KB_X(Period, "period", PERIOD)      \
  KB_X(Slash, "slash", SLASH) KB_X(CapsLock, "capsLock", CAPSLOCK)                                 \
  KB_X(Insert, "insert", INSERT) KB_X(Delete, "delete", DELETE) KB_X(Home, "home", HOME)              \
  KB_X(End, "end", END) KB_X(PageUp, "pageUp", PAGEUP) KB_X(PageDown, "pageDown", PAGEDOWN)           \
  KB_X(F1, "f1", F1) KB_X(F2, "f2", F2) KB_X(F3, "f3", F3) KB_X(F4, "f4", F4) KB_X(F5, "f5", F5)            \
  KB_X(F6, "f6", F6) KB_X(F7, "f7", F7) KB_X(F8, "f8", F8) KB_X(F9, "f9", F9) KB_X(F10, "f10", F10)         \
  KB_X(F11, "f11", F11) KB_X(F12, "f12", F12)                                                      \
  KB_X(Numpad0, "numpad0", KP_0) KB_X(Numpad1, "numpad1", KP_1) KB_X(Numpad2, "numpad2", KP_2)        \
  KB_X(Numpad3, "numpad3", KP_3) KB_X(Numpad4, "numpad4", KP_4) KB_X(Numpad5, "numpad5", KP_5)        \
  KB_X(Numpad6, "numpad6", KP_6) KB_X(Numpad7, "numpad7", KP_7) KB_X(Numpad8, "numpad8", KP_8)        \
  KB_X(Numpad9, "numpad9", KP_9) KB_X(NumpadEnter, "numpadEnter", KP_ENTER)                        \
  KB_X(NumpadPlus, "numpadPlus", KP_PLUS) KB_X(NumpadMinus, "numpadMinus", KP_MINUS)               \
  KB_X(NumpadMultiply, "numpadMultiply", KP_MULTIPLY) KB_X(NumpadDivide, "numpadDivide", KP_DIVIDE) \
  KB_X(NumpadPeriod, "numpadPeriod", KP_PERIOD)

/// A keyboard key. `None` is no key (an unset field in scene data).
enum class KeyCode : std::uint8_t {
  None,
#define KB_KEY_ENUM(name, text, sdl) name,
  KB_KEY_CODES(KB_KEY_ENUM)
#undef KB_KEY_ENUM
  Count
};

/// Number of key codes, `None` included (for arrays indexed by key code).
inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

/// The key's name as in control paths ("upArrow"); "none" for KeyCode::None.
std::string_view KeyCodeName(KeyCode key);
/// The key with this name. Case does not matter ("E", "e", "UpArrow", "upArrow");
/// nullopt for an unknown name.
std::optional<KeyCode> ParseKeyCode(std::string_view name);

}  // namespace kb
