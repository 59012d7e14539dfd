#pragma once
// Runs one of the test programs in a real window, under a virtual display of its own:
// the suite runs with SDL's dummy video and audio drivers, which a real window needs
// lifted.

#include <string>
#include <vector>

namespace kb::test {

/// True when xvfb-run is there to start a virtual display.
bool HasVirtualDisplay();

struct ProgramRun {
  bool exitedWithZero = false;
  std::string output;  ///< what it printed, standard output and errors together
};

/// Starts `program` with `arguments` under a virtual display whose screen is `screen`
/// ("WIDTHxHEIGHTxDEPTH"), with `environment` ("NAME=value ...", may be empty) set for it.
ProgramRun RunOnVirtualDisplay(const std::string& screen, const std::string& environment, const std::string& program,
                               const std::vector<std::string>& arguments);

}  // namespace kb::test
