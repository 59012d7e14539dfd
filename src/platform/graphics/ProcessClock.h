#pragma once
// Platform-internal: how long the process has run, for the start-up line of the log.

namespace kb {

/// Milliseconds since the process started (since SDL started where the system does not
/// tell when the process did).
long long MillisecondsSinceStart();

}  // namespace kb
