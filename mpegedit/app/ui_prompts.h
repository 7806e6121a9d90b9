// Message boxes, the beep and the file dialogs of the main window, behind an
// interface so that tests can answer them.
#pragma once

#include "mpegedit/app/editor_host.h"

#include <string>

class QWidget;

namespace vantrim {

class UiPrompts {
public:
    virtual ~UiPrompts() = default;
    // A message box over `parent`; true for OK or Yes.
    virtual bool ShowMessage(
        QWidget* parent, const std::string& text, const std::string& caption, MessageStyle style)
        = 0;
    virtual void Beep() = 0;
    // A file dialog of `kind` (`layer` chooses the save filter: 2, 3, or 0 for
    // unknown); "" when cancelled.
    virtual std::string AskFileName(QWidget* parent, FileDialogKind kind, int layer) = 0;
};

// The toolkit's message boxes and file dialogs.
class QtPrompts final : public UiPrompts {
public:
    bool ShowMessage(
        QWidget* parent, const std::string& text, const std::string& caption, MessageStyle style) override;
    void Beep() override;
    std::string AskFileName(QWidget* parent, FileDialogKind kind, int layer) override;
};

} // namespace vantrim
