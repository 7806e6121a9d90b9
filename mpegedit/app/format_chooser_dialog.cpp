/*
 * Shows the encoder's formats in a modal list and hands back the selected one. The constructor
 * copies the formats into a vector and fills the list in the same order, so a list row is also the
 * vector index that Chosen uses; sorting or filtering the list alone would break that.
 */
#include "mpegedit/app/format_chooser_dialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace vantrim {

FormatChooserDialog::FormatChooserDialog(const sx::codec::AcmFormat& current, QWidget* parent)
    : QDialog(parent)
    , formats_(sx::codec::Mp3EncoderFormats())
{
    setWindowTitle("Select Compression");
    auto* layout = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    for (size_t i = 0; i < formats_.size(); ++i) {
        list_->addItem(QString::fromStdString(sx::codec::FormatDescription(formats_[i])));
        const auto& f = formats_[i];
        if (f.channels == current.channels && f.samplesPerSec == current.samplesPerSec
            && f.avgBytesPerSec == current.avgBytesPerSec)
            list_->setCurrentRow(static_cast<int>(i));
    }
    // With no match the current row is -1, so the first format is preselected.
    if (list_->currentRow() < 0)
        list_->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(list_);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

const sx::codec::AcmFormat& FormatChooserDialog::Chosen() const
{
    // A list without a current row falls back to row 0, which needs at least one format.
    const int row = std::max(list_->currentRow(), 0);
    return formats_[static_cast<size_t>(row)];
}

bool FormatChooserDialog::Run(QWidget* parent, sx::codec::AcmFormat& format)
{
    FormatChooserDialog dialog(format, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    format = dialog.Chosen();
    return true;
}

} // namespace vantrim
