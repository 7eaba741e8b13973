#pragma once
// Where the running program lives on disk.

#include <string>

namespace lm {

// Full path of the running program's file as the kernel reports it, symbolic
// links resolved; empty when it cannot be determined (no /proc, for instance).
std::string ExecutablePath();

}  // namespace lm
