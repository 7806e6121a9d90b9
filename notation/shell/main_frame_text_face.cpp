// The face box of the "Lyric text" tool bar: a drop-down list of the
// scalable font families, sorted, in the place of the bar's last separator
// (at least an inch wide). Choosing a face commits the open in-place editor
// (its own typing step) and posts Set text font face (33131), which makes
// the face the score's lyric font.
#include "notation/shell/main_frame.h"

#include "notation/shell/sxw_app.h"
#include "notation/shell/sxw_view.h"
#include "notation/shell/text_entry.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"

#include <QAction>
#include <QComboBox>
#include <QFontDatabase>
#include <QToolBar>

namespace {

constexpr int kTextFaceBoxId = 1200;
constexpr UINT kTextFaceCommand = 33131;

} // namespace

void CMainFrame::InstallTextFaceBox(QToolBar* bar)
{
    faceBox_ = new QComboBox(bar);
    faceBox_->setObjectName(QStringLiteral("TextFaceBox"));
    SetControlId(faceBox_, kTextFaceBoxId);
    QStringList faces;
    for (const QString& family : QFontDatabase::families())
        if (QFontDatabase::isSmoothlyScalable(family) && !QFontDatabase::isPrivateFamily(family))
            faces.push_back(family);
    faces.sort(Qt::CaseInsensitive);
    faceBox_->addItems(faces);
    faceBox_->setCurrentIndex(-1);
    faceBox_->setMinimumWidth(std::max(96, bar->logicalDpiX()));
    QAction* place = nullptr;
    for (QAction* a : bar->actions())
        if (a->isSeparator())
            place = a;
    if (place != nullptr) {
        bar->insertWidget(place, faceBox_);
        bar->removeAction(place);
    } else {
        bar->addWidget(faceBox_);
    }
    QObject::connect(faceBox_, &QComboBox::activated, this, [this](int) {
        if (auto* view = dynamic_cast<CSxwView*>(ActiveScoreView()); view != nullptr && view->IsTextEntryOpen())
            view->Editor().Commit();
        app_.Router().Dispatch(kTextFaceCommand);
    });
}

std::string CMainFrame::SelectedTextFace() const
{
    if (faceBox_ == nullptr || faceBox_->currentIndex() < 0)
        return {};
    return Cp1252FromQString(faceBox_->currentText());
}
