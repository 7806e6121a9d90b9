// Texts across the user-interface boundary: the programs keep Windows-1252,
// Qt shows Unicode. Pure functions; thread-safe.
#pragma once

#include <QString>

#include <string>
#include <string_view>

// A Windows-1252 text as a QString.
QString QStringFromCp1252(std::string_view text);
// A QString as Windows-1252 ('?' for characters without a byte).
std::string Cp1252FromQString(const QString& text);
