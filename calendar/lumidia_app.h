// The calendar program's start.
#pragma once

#include "calendar/tela_principal.h"

#include <memory>

namespace lumidia {

// Starts the program inside a running QApplication: shows and paints the
// splash window, creates the main form with its other forms, sets the
// application title, shows the main form and frees the splash. UI thread.
std::unique_ptr<TForm1> StartLumidia();

} // namespace lumidia
