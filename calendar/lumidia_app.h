// The calendar program's start.
#pragma once

#include "calendar/tela_principal.h"

#include <memory>

class QTranslator;

namespace lumidia {

// Starts the program inside a running QApplication: shows and paints the
// splash window, creates the main form with its other forms, sets the
// application title, shows the main form and frees the splash. UI thread.
std::unique_ptr<TForm1> StartLumidia();

// The program speaks Portuguese whatever the desktop's language: dates and
// numbers use the Brazilian Portuguese locale and Qt's own texts (file and
// print dialogs, standard buttons) come from Qt's Portuguese translation.
// Returns the installed translator (owned by the application), or nullptr
// when Qt's translation is not installed. UI thread, before any window.
QTranslator* UsePortuguese();

} // namespace lumidia
