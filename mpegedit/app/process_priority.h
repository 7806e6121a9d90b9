// The program's scheduling priority ("Use higher priority").
#pragma once

namespace vantrim {

// Raises the process's priority (high) or sets it back to normal. Raising
// needs a privilege most users lack; a refusal is ignored and the program
// runs on at its normal priority. Returns true when the priority was set.
bool SetHighPriority(bool high);

} // namespace vantrim
