// CMainFrame: the face box of the "Lyric text" bar. It lists the scalable
// font faces; choosing one posts "Set text font face" (33131) for the active
// score view, which reads the choice back through SelectedTextFace. The box
// is enabled while that command is (the in-place editor open) and then
// shows the face of the score's lyric font.
#include "notation/shell/main_frame.h"

#include "notation/score/score.h"
#include "notation/res/command_ids.h"
#include "notation/shell/score_doc_template.h"
#include "notation/shell/sxw_app.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/command_actions.h"
#include "platform/ui/command_router.h"

#include <QAbstractItemView>
#include <QFontComboBox>
#include <QFontInfo>
#include <QSignalBlocker>
#include <QToolBar>

void CMainFrame::CreateTextFaceBox(QToolBar* bar)
{
    textFace_ = new QFontComboBox(bar);
    textFace_->setObjectName(QStringLiteral("TextFaceBox"));
    textFace_->setFontFilters(QFontComboBox::ScalableFonts);
    textFace_->setEditable(false);
    textFace_->setEnabled(false);
    textFace_->setFocusPolicy(Qt::ClickFocus);
    bar->addWidget(textFace_);
    // Only the user's choice posts the command, not the box following the
    // score's face.
    QObject::connect(textFace_, &QComboBox::activated, this,
        [this](int) { app_.Router().Dispatch(static_cast<UINT>(cmd::TextFontFace)); });
    app_.Actions().AddIdleHook(
        [this] {
            if (textFace_ == nullptr)
                return;
            const bool enabled = app_.Router().IsEnabled(static_cast<UINT>(cmd::TextFontFace));
            textFace_->setEnabled(enabled);
            auto* view = dynamic_cast<CSxwView*>(ActiveScoreView());
            if (!enabled || view == nullptr || view->GetScore() == nullptr || textFace_->view()->isVisible())
                return;
            LOGFONT lyric {};
            view->GetScore()->LyricLogFont(lyric, false, false);
            const QString face = QString::fromLatin1(lyric.lfFaceName);
            if (textFace_->currentText() != face) {
                const QSignalBlocker quiet(textFace_);
                int index = textFace_->findText(face, Qt::MatchFixedString);
                // A face this system lacks (a score's "Times New Roman") shows
                // as the family its text is drawn in.
                if (index < 0)
                    index = textFace_->findText(QFontInfo(QFont(face)).family(), Qt::MatchFixedString);
                if (index != textFace_->currentIndex())
                    textFace_->setCurrentIndex(index);
            }
        },
        this);
}

bool CMainFrame::SelectedTextFace(std::string& face) const
{
    if (textFace_ == nullptr || textFace_->currentIndex() < 0)
        return false;
    face = textFace_->currentText().toStdString();
    return !face.empty();
}
