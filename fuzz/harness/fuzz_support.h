// Helpers shared by the fuzz harnesses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzsupport {

// Writes the input to a file of the given name in this process's own
// scratch folder (made once, removed at exit) and returns its path. For
// readers whose entry point takes a path.
std::string WriteInput(const std::uint8_t* data, std::size_t size, const std::string& name);

// This process's scratch folder, with a trailing slash.
const std::string& ScratchFolder();

} // namespace fuzzsupport
