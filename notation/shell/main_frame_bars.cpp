// The main frame's tool bars, status bar, bar layout and window placement.
#include "notation/shell/main_frame.h"

#include "notation/dialogs/piano_keyboard_bar.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_words.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame_note_bar.h"
#include "notation/shell/chord_tool_bar.h"
#include "notation/shell/sxw_app.h"
#include "notation/shell/sxw_status_bar.h"
#include "notation/shell/tool_bar_pictures.h"
#include "platform/profile/profile.h"
#include "platform/ui/command_actions.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <map>

namespace {
// Builds the frame's tool bars and status bar from a fixed table, docks them, and keeps their
// layout and the frame's own rectangle in the profile between runs. CreateBars has to come first:
// it fills bars_ and status_, which the docking, saving, loading and dialog code look up. DockBars
// then sets the default arrangement, over which LoadBarState lays a stored one if there is any.
// After that the idle hooks keep the panes and the note pictures in step with the current state.
constexpr char kBarSection[] = "ToolBar";
constexpr char kBarStateKey[] = "State";
constexpr char kStatusBarKey[] = "StatusBar";
// Written into the saved layout and compared on loading: restoreState refuses a layout saved under
// another number. Raising it therefore drops stored layouts that no longer suit the bars.
constexpr int kBarStateVersion = 1;
// These three bars get extra contents in CreateBars. The ids must agree with their rows in
// BarTable, where two of them are written out as plain numbers.
constexpr int kPianoBarId = 0xE806;
constexpr int kChordBarId = 0xE81A;
constexpr int kLyricTextBarId = 0xE80F;

// Short button captions: the buttons' tool tips (the bars show pictures).
const std::map<UINT, const char*>& ButtonLabels()
{
    // The command id alone is the key, so two buttons may share a caption, as "Bold" and "1/4" do
    // here. An id without an entry gets a numbered caption in CreateBars.
    static const std::map<UINT, const char*> labels {
        { cmd::FileNew, "New" },
        { cmd::FileOpen, "Open" },
        { cmd::FileSave, "Save" },
        { cmd::EditCut, "Cut" },
        { cmd::EditCopy, "Copy" },
        { cmd::EditPaste, "Paste" },
        { cmd::EditUndo, "Undo" },
        { cmd::EditRedo, "Redo" },
        { cmd::MidiPlay, "Play" },
        { cmd::MidiPlayAndTrack, "Track" },
        { cmd::FilePrint, "Print" },
        { cmd::HelpAbout, "About" },
        { cmd::HelpContext, "Help" },
        { cmd::NoteBarButton1, "Note" },
        { cmd::NoteBarButton2, "1/4" },
        { 33707, "1/64" },
        { 33706, "1/32" },
        { 33705, "1/16" },
        { 33704, "1/8" },
        { 33703, "1/4" },
        { 33702, "1/2" },
        { 33701, "1" },
        { 33700, "2" },
        { cmd::DynamicFff, "fff" },
        { cmd::DynamicFf, "ff" },
        { cmd::DynamicF, "f" },
        { cmd::DynamicMf, "mf" },
        { cmd::DynamicMp, "mp" },
        { cmd::DynamicP, "p" },
        { cmd::DynamicPp, "pp" },
        { cmd::DynamicPpp, "ppp" },
        { cmd::DynamicFz, "fz" },
        { cmd::HairpinCrescendo, "Cresc." },
        { cmd::HairpinDiminuendo, "Dim." },
        { cmd::HairpinSwell, "Swell" },
        { cmd::HairpinFade, "Fade" },
        { cmd::CaretModeCompound, "Group" },
        { cmd::CaretModeSimple, "Item" },
        { cmd::EditSelectOneStrand, "One strand" },
        { cmd::EditSelectAllStrands, "All strands" },
        { cmd::LayoutJustifyLeft, "Left" },
        { cmd::LayoutJustifyFull, "Full" },
        { cmd::Text, "Text" },
        { cmd::SymbolPedal, "Ped." },
        { cmd::SymbolPedalOff, "Ped. off" },
        { cmd::SymbolBowDown, "Down bow" },
        { cmd::SymbolBowUp, "Up bow" },
        { cmd::SymbolBreak, "Break" },
        { cmd::FilePlayIn, "Play in" },
        { cmd::FilePlayInReimport, "Re-import" },
        { cmd::MidiConnectionIn, "MIDI in" },
        { cmd::MidiConnectionOut, "MIDI out" },
        { cmd::NoteHeadNormal, "Normal" },
        { cmd::NoteHeadCross, "Cross" },
        { cmd::NoteHeadDiamond, "Diamond" },
        { cmd::NoteHeadDiamondCross, "Diamond x" },
        { cmd::NoteCueNote, "Cue" },
        { cmd::MidiPlayAndTrackForward, "Track fwd" },
        { cmd::TextBold, "Bold" },
        { cmd::TextItalic, "Italic" },
        { cmd::ChordSymbolBold, "Bold" },
        { cmd::ChordSymbolFromList, "Chords" },
    };
    return labels;
}
} // namespace

const std::vector<CMainFrame::BarSpec>& CMainFrame::BarTable()
{
    // One row per bar: title, control id, button commands in order, and whether it may dock on any
    // side. A 0 among the commands is a separator. Rows with false at the end are held to the top
    // and bottom edges. The control id also forms the bar's object name, so changing one cuts that
    // bar off from layouts already stored.
    static const std::vector<BarSpec> table {
        { "File and Edit", 0xE800,
            { 57600, 57601, 57603, 0, 57635, 57634, 57637, 0, 57643, 57644, 0, 32861, 32862, 57607, 0, 57664,
                57669 },
            true },
        { "Note", 0xE804, { 33708, 33709 }, true },
        { "Duration", 0xE805, { 33707, 33706, 33705, 33704, 33703, 33702, 33701, 33700 }, true },
        { "Piano keyboard", kPianoBarId, {}, false },
        { "Dynamics", 0xE807, { 32828, 32829, 32830, 32831, 0, 32832, 32833, 32834, 32835, 0, 32827 }, true },
        { "Cresc & Dim", 0xE808, { 32932, 32945, 0, 32946, 32947 }, true },
        { "Edit modes", 0xE809, { 32955, 32957, 0, 33108, 33109, 0, 33055, 33054 }, true },
        { "Ties", 0xE80A, { 33712, 33713, 0, 33714, 33715, 0, 33716, 33717, 0, 33718, 33719 }, true },
        { "Text etc", 0xE80B, { 32836, 0, 33019, 33020, 0, 33017, 33018, 0, 33021 }, true },
        { "MIDI in/out", 0xE80C, { 33102, 33103, 0, 33106, 33107 }, true },
        { "Note style", 0xE80D, { 33058, 33059, 33060, 33061, 0, 33117 }, true },
        { "Play-back", 0xE80E, { 33092, 33093, 0, 33094, 33085, 0, 33096, 33097 }, true },
        { "Lyric text", 0xE80F, { 33129, 33130, 0, 0 }, false },
        { "Chord symbols", 0xE81A, { 33137, 0, 33132 }, false },
    };
    return table;
}

QToolBar* CMainFrame::Bar(int controlId) const
{
    // The search covers the bars made so far, so an id is found only after CreateBars has reached
    // its row. An unknown id gives null, which callers have to expect.
    for (QToolBar* bar : bars_)
        if (ControlId(bar) == controlId)
            return bar;
    return nullptr;
}

bool CMainFrame::CreateBars()
{
    const auto& labels = ButtonLabels();
    for (const BarSpec& spec : BarTable()) {
        auto* bar = new QToolBar(QString::fromLatin1(spec.title), this);
        // saveState and restoreState know a bar by its object name, so the name must be unique and
        // stay the same between runs. Control id 0xE800 gives "BARE800", since toUpper acts on the
        // whole string.
        bar->setObjectName(QStringLiteral("Bar%1").arg(spec.controlId, 4, 16, QLatin1Char('0')).toUpper());
        SetControlId(bar, spec.controlId);
        bar->setAllowedAreas(
            spec.anySide ? Qt::AllToolBarAreas : (Qt::TopToolBarArea | Qt::BottomToolBarArea));
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // The bar's entry in the bars' context menu shows the title as it
        // stands ("Cresc & Dim"), not with its ampersand taken as a mnemonic.
        bar->toggleViewAction()->setText(QString::fromLatin1(spec.title).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // Counts only the buttons without a caption and starts again for each bar: the first such
        // button on the "Ties" bar would read "Ties 1", the next "Ties 2". Captioned buttons and
        // separators use up no number.
        int unnamed = 0;
        for (const UINT id : spec.buttons) {
            if (id == 0) {
                bar->addSeparator();
                continue;
            }
            const auto it = labels.find(id);
            const std::string label
                = it != labels.end() ? it->second : std::string(spec.title) + " " + std::to_string(++unnamed);
            bar->addAction(app_.Actions().Create(id, label, bar));
        }
        if (spec.controlId == kPianoBarId) {
            // The piano's key button enters the pressed key at the caret.
            piano_ = new PianoKeyboardBar(bar);
            piano_->Create(bar, kPianoBarId + 1);
            piano_->SetCommandHandler([this](int id) { app_.Router().Dispatch(static_cast<UINT>(id)); });
            // The keyboard gives way to a narrow frame (it shows fewer keys).
            if (QWidget* keys = piano_->Keyboard())
                keys->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            bar->addWidget(piano_);
        }
        // chordBar_ is null until this row is reached, which is why the chord commands test it
        // before use.
        if (spec.controlId == kChordBarId)
            chordBar_ = new ChordToolBar(bar, [this](UINT id) { app_.Router().Dispatch(id); });
        if (spec.controlId == kLyricTextBarId)
            CreateTextFaceBox(bar);
        // Comes after the buttons are in place, because it works on the bar as it stands at this
        // moment.
        ApplyToolBarPictures(*bar, ItemValue(&entryNote_), ItemAccidentalSign(&entryNote_));
        app_.Actions().AttachIdle(bar);
        // From here on Bar() finds this bar; the note bar handlers installed after the loop depend
        // on that.
        bars_.push_back(bar);
    }
    InstallNoteBarHandlers(*this, Bar(0xE804), app_.Actions());
    status_ = new CSxwStatusBar(this);
    setStatusBar(status_);
    // A failure here ends creation with the tool bars already made but before the idle hooks are
    // added, so no hook runs on a status bar without its panes.
    if (!status_->SetIndicators({ 0, cmd::IndicatorBar, cmd::IndicatorPart, cmd::IndicatorStave,
            cmd::IndicatorLine, cmd::IndicatorPage }))
        return false;
    // The panes ask the router for their contents, so the frame's own update handlers from
    // BindCommands can supply plain words such as "Bar" and "Page".
    app_.Actions().AddIdleHook([this] { status_->UpdatePanes(app_.Router()); }, this);
    // The "Note" bar's pictures show the entry note.
    app_.Actions().AddIdleHook(
        [this] {
            // The entry commands change entryNote_ without telling the bar, so the pictures are
            // set again on each idle run. A change of value or accidental shows up at the next
            // one.
            if (QToolBar* noteBar = Bar(0xE804))
                ApplyToolBarPictures(*noteBar, ItemValue(&entryNote_), ItemAccidentalSign(&entryNote_));
        },
        this);
    // The "File and Edit" bar shows tool tips and prompts in the status bar.
    if (QToolBar* fileBar = Bar(0xE800))
        for (QAction* a : fileBar->actions())
            a->setStatusTip(a->text());
    return true;
}

void CMainFrame::DockBars()
{
    setDockOptions(dockOptions() | QMainWindow::AllowNestedDocks);
    // Ids without a bar are passed over, so the list below does not depend on each bar having been
    // made.
    const auto add = [this](Qt::ToolBarArea area, int id) {
        if (QToolBar* bar = Bar(id))
            addToolBar(area, bar);
    };
    add(Qt::TopToolBarArea, 0xE800);
    add(Qt::TopToolBarArea, 0xE809);
    add(Qt::TopToolBarArea, 0xE80C);
    // Bars line up in the order they are added, and a break starts a new row. The top edge thus
    // begins with File and Edit, Edit modes and MIDI in/out, with the durations opening the second
    // row.
    addToolBarBreak(Qt::TopToolBarArea);
    add(Qt::TopToolBarArea, 0xE805);
    add(Qt::TopToolBarArea, 0xE804);
    add(Qt::TopToolBarArea, 0xE81A);
    add(Qt::TopToolBarArea, 0xE80F);
    add(Qt::LeftToolBarArea, 0xE807);
    addToolBarBreak(Qt::LeftToolBarArea);
    add(Qt::LeftToolBarArea, 0xE808);
    add(Qt::RightToolBarArea, 0xE80A);
    addToolBarBreak(Qt::RightToolBarArea);
    add(Qt::RightToolBarArea, 0xE80D);
    add(Qt::RightToolBarArea, 0xE80B);
    // The keyboard bar may dock only at the top or bottom, so its default place has to be one of
    // these.
    add(Qt::BottomToolBarArea, kPianoBarId);
    add(Qt::BottomToolBarArea, 0xE80E);
}

bool CMainFrame::SaveBarState() const
{
    const QByteArray state = saveState(kBarStateVersion);
    bool ok = WriteProfileBinary(kBarSection, kBarStateKey,
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(state.constData()),
            static_cast<std::size_t>(state.size())));
    // The status bar is no tool bar and is not part of saveState, hence its own key. The write
    // stands before "&& ok" so that it is still tried when the layout could not be written.
    // isVisibleTo gives the bar's own setting even while the frame itself is hidden.
    ok = WriteProfileInt(kBarSection, kStatusBarKey, status_->isVisibleTo(this) ? 1 : 0) && ok;
    return ok;
}

bool CMainFrame::LoadBarState()
{
    std::vector<std::uint8_t> bytes;
    // With no stored layout the status bar's key is not read either, and the method still reports
    // success.
    if (!GetProfileBinary(kBarSection, kBarStateKey, bytes))
        return true; // nothing stored: the default docking stays
    // A layout stored without this key shows the status bar, as the default is 1.
    status_->setVisible(GetProfileInt(kBarSection, kStatusBarKey, 1) != 0);
    return restoreState(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())),
        kBarStateVersion);
}

WindowPlacement CMainFrame::CurrentPlacement() const
{
    WindowPlacement p;
    const Qt::WindowStates state = windowState();
    // Minimized is tested first, so a frame that is both minimized and maximized counts as
    // minimized.
    p.showCmd = (state & Qt::WindowMinimized) ? WindowPlacement::kShowMinimized
        : (state & Qt::WindowMaximized)       ? WindowPlacement::kShowMaximized
                                              : WindowPlacement::kShowNormal;
    // A minimized or maximized frame reports its restored rectangle, not the one it fills now.
    const QRect normal
        = (state & (Qt::WindowMinimized | Qt::WindowMaximized)) ? normalGeometry() : geometry();
    // Right and bottom lie one past the last pixel: left 100 and width 800 give 900, where
    // QRect::right() would give 899. ApplyPlacement gets the width back by plain subtraction and
    // relies on this.
    p.normal = RECT { normal.left(), normal.top(), normal.left() + normal.width(),
        normal.top() + normal.height() };
    return p;
}

bool CMainFrame::SaveWindowPlacement()
{
    const WindowPlacement p = CurrentPlacement();
    // A minimized frame stores nothing, so the placement written earlier stays in the profile.
    if (p.showCmd != WindowPlacement::kShowNormal && p.showCmd != WindowPlacement::kShowMaximized)
        return false;
    return WriteProfileString("persistence", "FramePlacement", FormatWindowPlacement(p));
}

bool CMainFrame::ReadWindowPlacement(WindowPlacement& placement)
{
    return ParseWindowPlacement(GetProfileString("persistence", "FramePlacement", ""), placement);
}

void CMainFrame::ApplyPlacement(const WindowPlacement& p)
{
    // Turns the edges back into a size: 100 and 900 give a width of 800. Each side must lie
    // between 1 and 32767, otherwise the frame keeps the geometry it has.
    const int width = static_cast<int>(p.normal.right - p.normal.left);
    const int height = static_cast<int>(p.normal.bottom - p.normal.top);
    // A stored rectangle that makes no window is ignored.
    if (width > 0 && height > 0 && width <= 32767 && height <= 32767)
        setGeometry(static_cast<int>(p.normal.left), static_cast<int>(p.normal.top), width, height);
    // The rectangle is set before the frame is shown, so that a maximized or minimized frame has
    // it to return to. Any other stored show value opens the frame normally.
    switch (p.showCmd) {
    case WindowPlacement::kShowMaximized:
        showMaximized();
        break;
    case WindowPlacement::kShowMinimized:
        showMinimized();
        break;
    default:
        showNormal();
        break;
    }
}

void CMainFrame::OnToolBarsDialog()
{
    // The fifteen bars in the dialog's order (0xE801 is the status bar).
    static const int kOrder[] = { 0xE800, 0xE801, 0xE804, 0xE805, 0xE806, 0xE807, 0xE808, 0xE80A, 0xE80B,
        0xE809, 0xE80C, 0xE80D, 0xE80E, 0xE80F, 0xE81A };
    // The status bar is not in bars_, so Bar() cannot find it and its id is handled here.
    const auto widgetOf = [this](int id) -> QWidget* {
        return id == 0xE801 ? static_cast<QWidget*>(status_) : static_cast<QWidget*>(Bar(id));
    };
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Tool bars"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* grid = new QGridLayout;
    std::vector<QCheckBox*> boxes;
    int row = 0;
    for (const int id : kOrder) {
        QWidget* w = widgetOf(id);
        // The widget is used without a test: each id in kOrder other than the status bar's needs a
        // row in BarTable.
        const QString title = id == 0xE801 ? QStringLiteral("Status bar") : w->windowTitle();
        auto* box = new QCheckBox(title, &dialog);
        SetControlId(box, id);
        box->setChecked(w->isVisibleTo(this));
        // Fills the grid downwards, eight boxes to a column. The ninth box has row 8, so it lands
        // in grid row 0 of column 1; fifteen boxes make columns of eight and seven.
        grid->addWidget(box, row % 8, row / 8);
        boxes.push_back(box);
        ++row;
    }
    layout->addLayout(grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    const bool ok = RunModal(dialog) == QDialog::Accepted;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // Box i belongs to kOrder[i], because the boxes were added in that same order without
        // skipping one.
        QWidget* w = widgetOf(kOrder[i]);
        // A cancelled dialog keeps the bars' states.
        const bool wanted = ok ? boxes[i]->isChecked() : w->isVisibleTo(this);
        if (w->isVisibleTo(this) != wanted)
            w->setVisible(wanted);
    }
}
