// CInstrumentDlg: "Instrument", the instrument of a part: none, or a name,
// the key it is written in, the octave of its sounding pitch, a clef, and
// the MIDI channel the part plays on. Choosing a row of the instrument list
// fills the values and its voice; the default row (no name) brings back the
// values being edited. Choosing a named row whose instrument may not take
// the selected channel's voice (another stave's instrument plays there)
// selects the channel `ChannelClaims::Propose` offers. User-interface thread
// only.
#pragma once

#include "notation/dialogs/centred_spin.h"
#include "notation/dialogs/instrument_list_ctrl.h"
#include "notation/dialogs/spin_displays.h"
#include "notation/document/channel_claims.h"
#include "notation/score/instrument_record.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QTreeWidgetItem;

class CInstrumentDlg : public QDialog {
public:
    static constexpr int kList = 1345;
    static constexpr int kNone = 1026;
    static constexpr int kDefined = 1027;
    static constexpr int kName = 1346;
    static constexpr int kKeyText = 1349;
    static constexpr int kKeySpin = 1001;
    static constexpr int kOctaveText = 1350;
    static constexpr int kOctaveSpin = 1348;
    static constexpr int kClef = 1352;
    static constexpr int kClefSpin = 1353;
    static constexpr int kChannels = 1420;
    static constexpr int kNoInstrumentClef = 127;

    // `voices`: one program per channel (bit 7 set: no voice). `claims`: the
    // channels the other staves' parts play on. `patchName` names a program
    // (the message library's names); `instrumentFile` replaces the data
    // folder's "instrument.txt" (tests).
    CInstrumentDlg(const InstrumentRecord& record, int channel, const std::array<std::uint8_t, 16>& voices,
        QWidget* parent = nullptr, std::function<std::string(int)> patchName = {}, std::string instrumentFile = {},
        ChannelClaims claims = {});

    // List click or selection change: "defined", state on.
    void OnListChanged();
    void OnNoInstrument();
    void OnInstrumentDefined();
    void accept() override;

    const InstrumentRecord& Record() const { return record_; }
    int Channel() const { return channel_; }
    // The channel list's entry for channel n (0..15).
    std::string ChannelText(int n) const;

protected:
    // Notes a mouse press on the list (see `madeCurrent_`).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowRecord(const InstrumentRecord& record);
    InstrumentRecord RecordFromControls() const;
    void StateOn();
    void StateOff();

    InstrumentRecord record_;
    // The row a mouse press on the list has just made current: the press
    // showed it, so the click that ends the press must not show it again
    // (that would store the row's own values as the current record and
    // lose a name typed before the click).
    const QTreeWidgetItem* madeCurrent_ = nullptr;
    int channel_ = 0;
    int shownProgram_ = kNoInstrumentProgram; // the voice of the record the controls show
    ChannelClaims claims_;
    std::array<std::uint8_t, 16> voices_ {};
    std::array<std::string, 16> voiceNames_ {};
    InstrumentListCtrl* list_ = nullptr;
    QRadioButton* none_ = nullptr;
    QRadioButton* defined_ = nullptr;
    QLineEdit* name_ = nullptr;
    TranspositionSpin* keySpin_ = nullptr;
    OctaveSpin* octaveSpin_ = nullptr;
    ClefDisplay* clef_ = nullptr;
    ClefSpin* clefSpin_ = nullptr;
    QComboBox* channels_ = nullptr;
};

// Runs the dialog; on OK the record and channel take the results (1), else 0.
int RunInstrumentDialog(InstrumentRecord& record, int& channel, const std::array<std::uint8_t, 16>& voices,
    const ChannelClaims& claims, QWidget* parent);
