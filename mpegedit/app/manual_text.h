// The program's plain-text manual, shown by the manual dialog.
#pragma once

namespace vantrim {

// The manual: what the program does, its settings, navigation, editing,
// prelistening and output, recording, project files and the command line.
// Lines end in "\n".
const char* ManualText();

} // namespace vantrim
