/*
 * Shows a block selection as text and collects one decision about its bold chord symbols. The
 * sheet keeps a copy of the summary and both pages refer to that copy, filling their controls when
 * they become active. Clicks on the box are routed to the Chord page, which owns the state, and
 * the runner returns the resulting choice after OK.
 */
#include "notation/dialogs/sheets/selection_properties.h"

#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

#include <QLabel>
#include <QVBoxLayout>

QString SelectedBarsText(const SelectionSummary& s)
{
    // A block from bar 2 whose end cursor stands on the opening line of bar 5 reads "[ 2 - 4 ]";
    // with the cursor inside bar 5 it reads "[ 2 - 5 ]".
    const int last = s.endsOnBarLine ? s.endBar - 1 : s.endBar;
    return QStringLiteral("Selected bars: [ %1 - %2 ]").arg(s.firstBar).arg(last);
}

QString SelectedStrandsText(const SelectionSummary& s)
{
    switch (s.scope) {
    case SelectionSummary::Scope::All:
        return QStringLiteral("Selected strands: all");
    case SelectionSummary::Scope::Strand:
        // The number is filled in before the name is appended, so a percent sign in the name
        // cannot be taken for a placeholder.
        return QStringLiteral("Selected strand: %1  ").arg(s.strand + 1) + QStringFromCp1252(s.partName);
    case SelectionSummary::Scope::Stave:
        return QStringLiteral("Selected stave: %1  ").arg(s.stave + 1) + QStringFromCp1252(s.staveName);
    case SelectionSummary::Scope::None:
        break;
    }
    return {};
}

// --- General page ---------------------------------------------------------------------------

CPpBlocGen::CPpBlocGen(const SelectionSummary& summary, QWidget* parent)
    : PropertyPage(parent)
    , summary_(summary)
{
    auto* layout = new QVBoxLayout(this);
    bars_ = new QLabel(this);
    SetControlId(bars_, kBars);
    strands_ = new QLabel(this);
    SetControlId(strands_, kStrands);
    layout->addWidget(bars_);
    layout->addWidget(strands_);
    layout->addStretch();
}

void CPpBlocGen::OnSetActive()
{
    bars_->setText(SelectedBarsText(summary_));
    strands_->setText(SelectedStrandsText(summary_));
}

// --- Chord page -----------------------------------------------------------------------------

// The box leaves its stepping to the page.
class CPpBlocChord::BoldBox : public QCheckBox {
public:
    BoldBox(CPpBlocChord* page)
        : QCheckBox(QStringLiteral("&Bold"), page)
        , page_(page)
    {
        setTristate(true);
    }

protected:
    // Qt calls this on a click. The base version is not called, because its own three-state cycle
    // would ignore whether the indeterminate state is allowed.
    void nextCheckState() override { page_->Click(); }

private:
    CPpBlocChord* page_;
};

CPpBlocChord::CPpBlocChord(const SelectionSummary& summary, QWidget* parent)
    : PropertyPage(parent)
    , summary_(summary)
{
    auto* layout = new QVBoxLayout(this);
    box_ = new BoldBox(this);
    SetControlId(box_, kBold);
    layout->addWidget(box_);
    layout->addStretch();
}

void CPpBlocChord::ShowState()
{
    box_->setCheckState(state_ == 1 ? Qt::Checked : state_ == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

void CPpBlocChord::Refresh()
{
    const int bold = summary_.chordBold;
    // A block without chord symbols (-1) shows a clear, disabled box.
    state_ = bold < 0 ? 0 : bold;
    box_->setEnabled(bold >= 0);
    ShowState();
}

void CPpBlocChord::OnSetActive()
{
    Refresh();
    // Decided once, on the first activation: the indeterminate state can be chosen only if the
    // block started out mixed.
    if (!initialised_) {
        initialised_ = true;
        allowIndeterminate_ = box_->isEnabled() && state_ == 2;
    }
}

void CPpBlocChord::Click()
{
    if (!box_->isEnabled())
        return;
    // A mixed block steps 2, 0, 1, 2; a uniform one alternates between 0 and 1, since 2 is turned
    // into 0 at once.
    state_ = (state_ + 1) % 3;
    if (state_ == 2 && !allowIndeterminate_)
        state_ = 0;
    // From now on Choice reports the state of the box instead of 2.
    changed_ = true;
    ShowState();
}

// --- Sheet ----------------------------------------------------------------------------------

int& SelectionPropertiesPage()
{
    static int page = 0;
    return page;
}

CPsPropBloc::CPsPropBloc(const SelectionSummary& summary, const QString& caption, QWidget* parent, int firstPage)
    : PropertySheet(caption, parent)
    , summary_(summary)
{
    // The pages must be added in the order of kGeneralPage and kChordPage, because ChordPage casts
    // the page at that index without a check.
    AddPage(new CPpBlocGen(summary_), QStringLiteral("General"));
    AddPage(new CPpBlocChord(summary_), QStringLiteral("Chord"));
    Start(firstPage);
}

CPpBlocChord* CPsPropBloc::ChordPage() const { return static_cast<CPpBlocChord*>(Page(kChordPage)); }

void CPsPropBloc::accept()
{
    PropertySheet::accept();
    // The base class may leave the sheet open, in which case the remembered page must not change.
    if (result() != QDialog::Accepted)
        return;
    // Every page shown stores its index in turn, so the Chord page wins.
    for (int i = 0; i < PageCount(); ++i) {
        if (Page(i)->WasShown())
            SelectionPropertiesPage() = i;
    }
}

std::optional<int> RunSelectionProperties(const SelectionSummary& summary, QWidget* parent)
{
    CPsPropBloc sheet(summary, QStringLiteral("Selection properties"), parent, SelectionPropertiesPage());
    if (RunModal(sheet) != QDialog::Accepted)
        return std::nullopt;
    return sheet.ChordPage()->Choice();
}
