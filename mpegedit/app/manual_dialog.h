// The manual dialog: the program's plain-text manual.
#pragma once

#include <QDialog>

namespace vantrim {

class ManualDialog : public QDialog {
    Q_OBJECT
public:
    explicit ManualDialog(QWidget* parent = nullptr);
};

} // namespace vantrim
