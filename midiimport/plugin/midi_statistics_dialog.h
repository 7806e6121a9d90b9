// CMidiStatisticsDialog: dialog 3000 "MIDI Statistics", the rhythm
// statistics of a document: signatures at the start and later, grid hit
// rates, and the swing rows.
#pragma once

#include "midiimport/statistics_view.h"

#include <QDialog>

class QCheckBox;
class QLabel;

namespace midiimport {

class CMidiStatisticsDialog : public QDialog {
public:
    explicit CMidiStatisticsDialog(const RhythmStatistics& stats, QWidget* parent = nullptr);

    QCheckBox* Check(int controlId) const;
    QLabel* Field(int controlId) const;

private:
    RhythmStatistics stats_;
};

} // namespace midiimport
