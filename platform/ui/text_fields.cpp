#include "platform/ui/text_fields.h"

#include <QMimeData>

bool TextFieldCanTake(const QMimeData* data, bool richText)
{
    // hasText() and hasHtml() read the format list, so an empty one is
    // answered here and never reaches the editor.
    return data != nullptr && (data->hasText() || (richText && data->hasHtml()));
}

bool SafePlainTextEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return TextFieldCanTake(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void SafePlainTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (TextFieldCanTake(source))
        QPlainTextEdit::insertFromMimeData(source);
}

bool SafeTextEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return TextFieldCanTake(source, acceptRichText()) && QTextEdit::canInsertFromMimeData(source);
}

void SafeTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (TextFieldCanTake(source, acceptRichText()))
        QTextEdit::insertFromMimeData(source);
}
