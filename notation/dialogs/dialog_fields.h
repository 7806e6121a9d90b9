// The data-exchange checks of the dialogs: reading an integer field and
// refusing a value outside its range with the framework's message, shown
// once, with the focus on the field. User-interface thread only.
#pragma once

#include <QStringList>

#include <optional>
#include <string>

class QDialog;
class QDialogButtonBox;
class QLineEdit;
class QTreeWidget;
class QWidget;

// The field's integer when it holds one within lo..hi; otherwise shows
// "Please enter an integer between lo and hi." (or "Please enter an
// integer." for no number), focuses and selects the field and gives none.
std::optional<int> ReadIntField(QWidget* dialog, QLineEdit* field, int lo, int hi);

// The field's text (single-byte) when it has at most maxChars characters;
// otherwise shows "Please enter no more than n characters.", focuses and
// selects the field and gives none.
std::optional<std::string> ReadTextField(QWidget* dialog, QLineEdit* field, int maxChars);

// An OK/Cancel button box for the dialog: the buttons carry the control
// ids 1 and 2 and close the dialog with accept and reject.
QDialogButtonBox* OkCancelButtons(QDialog* dialog);

// A list of whole rows with one selection and the given column headers,
// carrying control id `id`, sized `width` x 300 (the command and shortcut lists).
QTreeWidget* RowList(QWidget* parent, int id, const QStringList& headers, int width);
