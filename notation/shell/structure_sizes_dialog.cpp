/*
 * Lists a fixed set of types with their sizeof values in a modal window. Rows supplies the names
 * and sizes, RowText turns each pair into one line, and the constructor fills the list from the
 * two. Both are static, so the figures can be had without a window.
 */
#include "notation/shell/structure_sizes_dialog.h"

#include "notation/cursor/bloc.h"
#include "notation/cursor/state.h"
#include "notation/model/clef.h"
#include "notation/model/cpt.h"
#include "notation/model/item_info.h"
#include "notation/model/itm.h"
#include "notation/model/key.h"
#include "notation/model/lnk.h"
#include "notation/model/note.h"
#include "notation/shell/caret.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"

#include <QFontDatabase>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

CStructureSizesDlg::CStructureSizesDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("SCORIX structure sizes"));
    auto* layout = new QVBoxLayout(this);
    auto* list = new QListWidget(this);
    SetControlId(list, kList);
    list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // A fixed-pitch font: the sizes line up after the tab.
    for (const auto& [name, size] : Rows())
        list->addItem(QString::fromStdString(RowText(name, size)));
    layout->addWidget(list);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    SetControlId(close, 1);
    // Enter presses this button too; accept then ends the modal run.
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close);
}

std::vector<std::pair<std::string, int>> CStructureSizesDlg::Rows()
{
    // Sizes become int because RowText prints them with %d, which must not be given a size_t.
    const auto size = [](std::size_t n) { return static_cast<int>(n); };
    return {
        { "CPT", size(sizeof(CPT)) },
        { "LNK", size(sizeof(LNK)) },
        { "ITM", size(sizeof(ITM)) },
        { "NOTE", size(sizeof(NOTE)) },
        // The five info records share one layout.
        { "NOTEINFO", size(sizeof(ItemInfo)) },
        { "BARINFO", size(sizeof(ItemInfo)) },
        { "MPLTINFO", size(sizeof(ItemInfo)) },
        { "SMBLINFO", size(sizeof(ItemInfo)) },
        { "TEXTINFO", size(sizeof(ItemInfo)) },
        { "KEY", size(sizeof(KEY)) },
        { "CLEF", size(sizeof(CLEF)) },
        { "STATE", size(sizeof(STATE)) },
        { "CR", size(sizeof(CR)) },
        { "BLOC", size(sizeof(BLOC)) },
        { "CSxwView", size(sizeof(CSxwView)) },
    };
}

std::string CStructureSizesDlg::RowText(const std::string& name, int size)
{
    // Tab, six digits and the closing zero take 8 bytes, leaving 56 for the name; snprintf cuts
    // anything longer. A name "CPT" with size 48 gives "CPT", a tab, four spaces and "48".
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s\t%6d", name.c_str(), size);
    return buffer;
}

void RunStructureSizesDialog(QWidget* parent)
{
    // A local object: the window and its child widgets are gone when the call returns.
    CStructureSizesDlg dialog(parent);
    RunModal(dialog);
}
