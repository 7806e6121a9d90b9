// CHairpinDlg: the hairpin selector. The user picks one of four shapes
// (crescendo, diminuendo, swell, fade) or removes the hairpin, and sets
// which dynamic markings show at its left end, centre and right end and at
// which level; a live preview draws it. Levels that contradict the shape (a
// crescendo from f to p) are refused at OK with message 10009. The show
// flags accepted last become the defaults for new hairpins.
// User-interface thread only.
#pragma once

#include "notation/dialogs/owner_draw_button.h"
#include "notation/model/note.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;

// Bit-field accessors of an item word.
unsigned ItemBits8To9(const NOTE* word);
unsigned ItemBits4To6(const NOTE* word);
unsigned ItemBit7(const NOTE* word);
unsigned ItemBit3(const NOTE* word);
NOTE* ItemSetBit3(NOTE* word, int flag);
NOTE* ItemSetBits4To6(NOTE* word, int value);
NOTE* ItemSetBits8To9(NOTE* word, int value);

// The levels of a hairpin's start and end words agree with its shape.
bool HairpinLevelsConsistent(const NOTE* start, const NOTE* end);

// The show flags of the last hairpin accepted (0 at start).
struct HairpinDefaults {
    bool showLeft = false;
    bool showCentre = false;
    bool showRight = false;
};
HairpinDefaults& HairpinDefaultShows();

class CHairpinDlg;

class HairpinPreview : public OwnerDrawButton {
public:
    HairpinPreview(const CHairpinDlg& dialog, QWidget* parent, int controlId);
    void DrawItem(const OwnerDrawItem& item, bool focused) override;

private:
    const CHairpinDlg& dialog_;
};

class CHairpinDlg : public QDialog {
public:
    static constexpr int kFirstShape = 1234; // .. 1237
    static constexpr int kRemove = 1238;
    static constexpr int kPreview = 1242;
    static constexpr int kLeftLevel = 1243;
    static constexpr int kShowLeft = 1244;
    static constexpr int kShowCentre = 1245;
    static constexpr int kShowRight = 1246;
    static constexpr int kCentreLevel = 1247;
    static constexpr int kRightLevel = 1248;
    static constexpr int kShapeRemoved = 4;

    CHairpinDlg(NOTE start, NOTE end, QWidget* parent = nullptr);
    void OnShape(int shape);
    void OnRemove();
    void accept() override;

    NOTE Start() const { return start_; }
    NOTE End() const { return end_; }
    bool Removed() const { return removed_; }

private:
    void Update();

    NOTE start_;
    NOTE end_;
    bool removed_ = false;
    bool consistent_ = true;
    QCheckBox* shows_[3] = {};
    QComboBox* levels_[3] = {};
    QPushButton* ok_ = nullptr;
    HairpinPreview* preview_ = nullptr;
};

// Runs the selector on the two words; `shape` is 4 (removed) unless OK
// gives a shape. 1 for OK (words copied back), 0 for Cancel.
int RunHairpinDialog(NOTE& start, NOTE& end, int& shape, QWidget* parent);
