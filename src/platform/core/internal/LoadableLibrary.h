#pragma once
// Libraries the game loads only when it first needs them (the sound mixer, the image
// reader for other kinds than its own PNGs), so a start does not pay for them.

#include <initializer_list>
#include <string>

namespace kb {

/// Opens the first of `names` that the system can load (a library's versioned name first,
/// as the system's package installs it, then the development link and the names on other
/// systems). Null, with `error` saying why, when none can be loaded; `what` names the
/// library in that message.
void* LoadFirstLibrary(std::initializer_list<const char*> names, const char* what, std::string& error);

}  // namespace kb
