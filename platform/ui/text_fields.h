// Multi-line text fields whose paste takes only text.
//
// A paste (Ctrl+V, Shift+Insert, the context menu, the middle button, a
// drop) hands the field the clipboard's data. Data without a format (the
// clipboard of an X display that no program holds, an empty drag) makes
// Qt's own multi-line editors read past the end of an empty format list and
// crash; data without text has nothing for a plain field to insert. These
// fields take data only when it holds text and otherwise leave the text as
// it was. Every multi-line text field of the programs is one of them (the
// single-line QLineEdit reads the clipboard's text itself and needs no guard).
// User-interface thread only.
#pragma once

#include <QPlainTextEdit>
#include <QTextEdit>

class QMimeData;

// Whether pasted or dropped data is something a text field may insert: it
// holds text (or, for a field that takes rich text, HTML).
bool TextFieldCanTake(const QMimeData* data, bool richText = false);

class SafePlainTextEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

class SafeTextEdit : public QTextEdit {
public:
    using QTextEdit::QTextEdit;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};
