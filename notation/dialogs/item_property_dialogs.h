// The item property dialogs of Item > Properties: the generic "Item
// properties" dialog (item texts and the arpeggio of the caret's cell) and the
// chord symbol, grace note, ornament and time signature property dialogs.
// The last four return their values; the caller applies them to the item.
// Also the ornament accidental field accessors. User-interface thread.
#pragma once

#include "notation/model/edit_result.h"
#include "notation/dialogs/owner_draw_button.h"
#include "notation/model/itm.h"
#include "notation/model/key.h"
#include "notation/model/lnk.h"
#include "notation/model/note.h"
#include "notation/model/timesig.h"

#include <QDialog>

#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QGroupBox;
class SpinButton;
class TimeSignatureDisplay;
class MappedBitmapButton;

// Ornament word fields (kind 13): accidental codes and their show flags.
int OrnamentUpperAccidental(const NOTE* word);
int OrnamentShowUpper(const NOTE* word);
int OrnamentLowerAccidental(const NOTE* word);
int OrnamentShowLower(const NOTE* word);
void OrnamentSetUpperAccidental(NOTE* word, int code);
void OrnamentSetLowerAccidental(NOTE* word, int code);
void OrnamentSetShowUpper(NOTE* word, int flag);
void OrnamentSetShowLower(NOTE* word, int flag);
// Up-down position <-> accidental code: position 0 is code 2, else code + 1.
int OrnamentAccidentalPosition(int code);
int OrnamentAccidentalCode(int position);

// Caret item kinds that reach the generic dialog.
inline constexpr int kCaretChord = 2;
inline constexpr int kCaretNote = 3;
inline constexpr int kCaretRest = 4;
inline constexpr int kCaretLyric = 9;
inline constexpr int kCaretOtherItem = 0xFFFF;
inline constexpr int kCaretCluster = 0x10000;

class CItemPropertiesDlg : public QDialog {
public:
    static constexpr int kText1 = 1310;
    static constexpr int kGroup = 1335;
    static constexpr int kArpeggiate = 1336;
    static constexpr int kUpwards = 1026;
    static constexpr int kDownwards = 1027;

    // `index` is the highlighted item of the cell (0 the head item), -1 for
    // a chord or a cluster.
    CItemPropertiesDlg(const LNK* cell, int index, int kind, QWidget* parent = nullptr);
    void accept() override;
    int Arpeggiate() const { return arpeggiate_; }
    int Direction() const { return direction_; }

private:
    int arpeggiate_ = 0;
    int direction_ = -1;
    QCheckBox* check_ = nullptr;
    QRadioButton* up_ = nullptr;
    QRadioButton* down_ = nullptr;
};

// The command body: runs the generic dialog on the cell; on OK writes the
// arpeggio bits of the cell word (arpeggiate; upwards unless "downwards" was
// chosen), on Cancel a failure without message. Kinds the dialog does not
// handle give a success and change nothing.
EditResult RunItemPropertiesDialog(LNK* cell, int index, int kind, QWidget* parent);

class CChordSymbolPropertiesDlg : public QDialog {
public:
    static constexpr int kText = 1346;
    static constexpr int kBold = 1471;

    // `text` is the chord symbol's name as the score shows it.
    CChordSymbolPropertiesDlg(const NOTE& chord, const std::string& text, int bold, QWidget* parent = nullptr);
    void accept() override;
    int Bold() const { return bold_; }
    const NOTE& Chord() const { return chord_; }

private:
    NOTE chord_;
    int bold_ = 0;
    QCheckBox* check_ = nullptr;
};

class CGraceNotePropertiesDlg : public QDialog {
public:
    static constexpr int kName = 1310;
    static constexpr int kDetail = 1311;
    static constexpr int kBeams1 = 1026; // to 1029
    static constexpr int kDuration = 1517;
    static constexpr int kDurationSpin = 1518;
    static constexpr int kOnBeat = 1030;
    static constexpr int kBeforeBeat = 1031;

    CGraceNotePropertiesDlg(const ITM& grace, QWidget* parent = nullptr);
    void accept() override;
    int NoteValue() const { return beams_ + 4; }
    int Duration() const { return duration_; }
    int PlayIndex() const { return play_; }

private:
    ITM grace_;
    int beams_ = 0;
    int duration_ = 1;
    int play_ = 0;
    QRadioButton* beamRadios_[4] {};
    QRadioButton* playRadios_[2] {};
    QLineEdit* edit_ = nullptr;
};

// The accidental an ornament shows for its auxiliary note above (1392) or
// below (1397) the ornamented note, drawn in the bitmap music font.
class OrnamentAccidentalPreview : public OwnerDrawButton {
public:
    OrnamentAccidentalPreview(const NOTE& word, const KEY& key, const int& step, bool above, QWidget* parent,
        int controlId);
    // The accidental type shown (1..6, 0 none): the spelling of the scale
    // step above (below) the note's in the key with the ornament's code; none
    // when the ornament takes no accidental there or the note's step is unknown.
    int AccidentalType() const;
    void DrawItem(const OwnerDrawItem& item, bool focused) override;

private:
    const NOTE& word_;
    const KEY& key_;
    const int& step_;
    bool above_;
};

class COrnamentPropertiesDlg : public QDialog {
public:
    static constexpr int kUpperPreview = 1392;
    static constexpr int kLowerPreview = 1397;
    static constexpr int kName = 1346;
    static constexpr int kUpperSpin = 1393;
    static constexpr int kLowerSpin = 1394;
    static constexpr int kPicture = 1398;
    static constexpr int kShowUpper = 1395;
    static constexpr int kShowLower = 1396;

    // `key` is the key in force and `step` the scale step (1..7) of the
    // ornamented note; 0 when there is none (the previews stay empty).
    COrnamentPropertiesDlg(const NOTE& ornament, QWidget* parent = nullptr, KEY key = 0, int step = 0);
    void accept() override;
    const NOTE& Ornament() const { return word_; }
    SpinButton* UpperSpin() const { return upper_; }
    SpinButton* LowerSpin() const { return lower_; }
    OrnamentAccidentalPreview* UpperPreview() const { return upperPreview_; }
    OrnamentAccidentalPreview* LowerPreview() const { return lowerPreview_; }

private:
    NOTE word_;
    KEY key_ = 0;
    int step_ = 0;
    OrnamentAccidentalPreview* upperPreview_ = nullptr;
    OrnamentAccidentalPreview* lowerPreview_ = nullptr;
    SpinButton* upper_ = nullptr;
    SpinButton* lower_ = nullptr;
    QCheckBox* showUpper_ = nullptr;
    QCheckBox* showLower_ = nullptr;
};

// The bitmap of an ornament's picture (0 none).
int OrnamentPictureBitmap(int code);

class CTimeSignaturePropertiesDlg : public QDialog {
public:
    static constexpr int kNumbers = 1354;
    static constexpr int kDrawAs = 1355;
    static constexpr int kSymbol = 1356;
    static constexpr int kText = 1310;

    CTimeSignaturePropertiesDlg(const TIMESIG& ts, int drawAsSymbol, QWidget* parent = nullptr);
    void accept() override;
    int DrawAsSymbol() const { return drawAsSymbol_; }

private:
    int drawAsSymbol_ = 0;
    QCheckBox* check_ = nullptr;
};
