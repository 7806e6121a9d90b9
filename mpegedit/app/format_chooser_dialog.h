// The system encoder's format chooser ("Select Compression"): the Layer III
// formats the codec can write.
#pragma once

#include "platform/codec/acm_format.h"

#include <QDialog>

#include <vector>

class QListWidget;

namespace vantrim {

class FormatChooserDialog : public QDialog {
    Q_OBJECT
public:
    // Lists the formats with `current` (when listed) selected.
    explicit FormatChooserDialog(const sx::codec::AcmFormat& current, QWidget* parent = nullptr);

    // Runs the chooser; true and the chosen format on OK.
    static bool Run(QWidget* parent, sx::codec::AcmFormat& format);

    const sx::codec::AcmFormat& Chosen() const;

private:
    std::vector<sx::codec::AcmFormat> formats_;
    QListWidget* list_ = nullptr;
};

} // namespace vantrim
