/*
 * Runs a save in slices on the event loop of a modal dialog, so that repaints and clicks get
 * through between two steps. A tick makes one step, copies the saver's figures to the widgets and
 * arms the next tick until the saver reports the end. Run drops the dialog's result, so a caller
 * that needs the outcome has to ask the saver.
 */
#include "mpegedit/app/save_progress_dialog.h"

#include "mpegedit/app/control_id.h"
#include "mpegedit/frame_saver.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vantrim {

SaveProgressDialog::SaveProgressDialog(mpegedit::FrameSaver& saver, QWidget* parent)
    : QDialog(parent)
    , saver_(saver)
{
    setWindowTitle("Creating new file...");
    auto* layout = new QVBoxLayout(this);
    progress_ = new QProgressBar(this);
    SetControlId(progress_, 452);
    progress_->setRange(0, 100);
    errors_ = new QLabel("Sync errors: 0", this);
    SetControlId(errors_, 453);
    cancel_ = new QPushButton("&Cancel", this);
    SetControlId(cancel_, 451);
    layout->addWidget(progress_);
    layout->addWidget(errors_);
    layout->addWidget(cancel_);
    connect(cancel_, &QPushButton::clicked, this, &SaveProgressDialog::reject);
    // The timer is started again only when a tick has done its work.
    QTimer::singleShot(10, this, &SaveProgressDialog::Tick);
}

void SaveProgressDialog::Tick()
{
    if (!saver_.Running())
        return;
    const bool ended = saver_.Step();
    progress_->setValue(saver_.Percent());
    errors_->setText(QString("Sync errors: %1").arg(saver_.SyncErrors()));
    if (!ended) {
        QTimer::singleShot(10, this, &SaveProgressDialog::Tick);
        return;
    }
    // An end without sync errors, or with a result other than Ok, closes at once through accept.
    // The renamed button is still connected to reject.
    if (saver_.SyncErrors() > 0 && saver_.Result() == mpegedit::SaveResult::Ok) {
        cancel_->setText("Close");
        return;
    }
    accept();
}

void SaveProgressDialog::reject()
{
    if (saver_.Running())
        saver_.Cancel();
    QDialog::reject();
}

void SaveProgressDialog::Run(QWidget* parent, mpegedit::FrameSaver& saver)
{
    SaveProgressDialog dialog(saver, parent);
    dialog.exec();
}

} // namespace vantrim
