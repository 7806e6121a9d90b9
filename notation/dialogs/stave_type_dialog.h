// CStaveTypeDlg: "Stave type", the kind of a stave (standard five-line,
// percussion of one to five lines, chord symbols with "Show &rhythm") and,
// through "&Instrumentation", the stave's percussion assignments or its
// part's instrument. The caller reads the results after OK and applies them.
// User-interface thread.
#pragma once

#include "notation/document/channel_claims.h"
#include "notation/document/instrument_list.h"
#include "notation/score/percussion_map.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class QCheckBox;
class QRadioButton;

class CStaveTypeDlg : public QDialog {
public:
    static constexpr int kTitle = 1346;
    static constexpr int kFirstRadio = 1026; // .. 1032
    static constexpr int kShowRhythm = 1503;
    static constexpr int kInstrumentation = 1496;

    // The radio index of a kind ('5' 0, '1'-'4' 1-4, 'P' 5, 'C' 6; -1 other)
    // and the kind of a radio index.
    static int RadioOfKind(char kind);
    static char KindOfRadio(int radio);

    CStaveTypeDlg(const std::string& title, char kind, bool showRhythm, const InstrumentRecord* instrument,
        const PercussionMap& map, int channel, const std::array<std::uint8_t, 16>& patches, bool holdsNotes,
        QWidget* parent = nullptr);

    // The channels the other staves' parts play on (for the instrument dialog).
    void SetChannelClaims(ChannelClaims claims) { claims_ = std::move(claims); }
    void OnRadio();
    void OnInstrumentation();
    void accept() override;

    char Kind() const { return newKind_; }
    bool ShowRhythm() const { return showRhythm_; }
    const PercussionMap& Map() const { return map_; }
    const InstrumentRecord& Instrument() const { return instrument_; }
    int Channel() const { return channel_; }
    bool MapEdited() const { return mapEdited_; }
    bool InstrumentEdited() const { return instrumentEdited_; }
    QRadioButton* Radio(int i) const { return radios_[i]; }

private:
    void ReadControls();

    char oldKind_;
    char newKind_;
    bool showRhythm_;
    InstrumentRecord instrument_;
    PercussionMap map_;
    int channel_;
    std::array<std::uint8_t, 16> patches_;
    ChannelClaims claims_;
    bool holdsNotes_;
    bool mapEdited_ = false;
    bool instrumentEdited_ = false;
    QRadioButton* radios_[7] {};
    QCheckBox* rhythm_ = nullptr;
};
