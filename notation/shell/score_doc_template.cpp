/*
 * Score documents are owned here and tied to the MDI windows that show them. Opening, creating or
 * restoring each builds a CSxwDoc, fills it, and only then passes it to Show, which stores it and
 * lets AddView make its window. Ownership stays in documents_; a view holds its document by
 * reference, so windows must go before their documents. The end of a view leads through its
 * destroyed signal to ViewClosed, which drops a document once no view is left. Activation signals
 * keep activeView_ current for the check on files changed on disk.
 */
#include "notation/shell/score_doc_template.h"

#include "notation/commands/view_setup.h"
#include "notation/model/app_services.h"

#include "notation/document/score_creation.h"
#include "notation/shell/splash_window.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/message_box.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>
#include <filesystem>

namespace {
// Brings two spellings of one file to the same text for comparison. The weak form also accepts a
// path whose last parts don't exist yet; on an error the path is compared as it was given.
std::string Canonical(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : p.string();
}
} // namespace

// The cast goes sideways from QWidget to ScoreViewLink, so a child window holding some other
// widget, or none, gives null.
ScoreViewLink* ScoreViewOf(QMdiSubWindow* window)
{
    return window != nullptr ? dynamic_cast<ScoreViewLink*>(window->widget()) : nullptr;
}

SxwDocTemplate::SxwDocTemplate(RequestSource source)
    : source_(std::move(source))
{
}

// Deleting a window deletes its view, which calls ViewClosed and erases from documents_. That is
// why it happens in the destructor's body, while the members still exist.
SxwDocTemplate::~SxwDocTemplate()
{
    // Windows still open go before their documents.
    if (area_ != nullptr)
        for (QMdiSubWindow* w : area_->subWindowList())
            delete w;
}

std::vector<ScoreViewLink*> SxwDocTemplate::Views() const
{
    std::vector<ScoreViewLink*> views;
    if (area_ == nullptr)
        return views;
    for (QMdiSubWindow* w : area_->subWindowList(QMdiArea::CreationOrder))
        if (ScoreViewLink* v = ScoreViewOf(w))
            views.push_back(v);
    return views;
}

std::vector<CSxwDoc*> SxwDocTemplate::Documents() const
{
    std::vector<CSxwDoc*> docs;
    for (const auto& d : documents_)
        docs.push_back(d.get());
    return docs;
}

CSxwView* SxwDocTemplate::FirstViewOf(const CSxwDoc& document) const
{
    for (SxwDocView* v : document.Views())
        if (auto* view = dynamic_cast<CSxwView*>(v))
            return view;
    return nullptr;
}

CSxwView* SxwDocTemplate::AddView(CSxwDoc& document)
{
    if (area_ == nullptr)
        return nullptr;
    WatchActivation();
    auto* view = new CSxwView(document);
    CSxwDoc* doc = &document;
    // The signal comes from the QObject base destructor, when the CSxwView part is already gone:
    // `view` may only be compared here, not used. activeView_ is cleared first so that nothing
    // reaches the dead view through it.
    QObject::connect(view, &QObject::destroyed, area_, [this, doc, view] {
        if (activeView_ == view)
            activeView_ = nullptr;
        ViewClosed(doc);
    });
    // A new window follows the active one: maximised when that is (or when it
    // is the first), else a normal window of three quarters of the frame's
    // client area, placed by the area inside it.
    QMdiSubWindow* previous = area_->activeSubWindow();
    // Read before addSubWindow, so that the state comes from the window that was active until now.
    // `previous` is null only together with maximised, hence the unchecked use in the other
    // branch.
    const bool maximised = previous == nullptr || previous->isMaximized();
    QMdiSubWindow* window = area_->addSubWindow(view);
    window->setAttribute(Qt::WA_DeleteOnClose);
    view->OnInitialUpdate();
    // The splash closes as soon as a score is shown.
    EndSplashOnFirstPaint(*view);
    if (AppServices* services = InstalledAppServices()) {
        const int origin = static_cast<int>(services->CreateMode());
        if (origin == ScoreOrigin::kFile)
            view->UseStoredViewFont();
        SetUpForScore(*view, origin);
    }
    if (maximised) {
        window->showMaximized();
    } else {
        const QSize area = area_->viewport()->size();
        // An area of 1200 x 800 gives a window of 900 x 600; 640 x 480 stands in while the area
        // has no size yet.
        const QSize size = area.isValid() && !area.isEmpty() ? area * 3 / 4 : QSize(640, 480);
        // Cascaded from the active window, starting again at the corner when
        // the next step would leave the area.
        QPoint at = previous->geometry().topLeft() + QPoint(24, 24);
        // In that 1200 x 800 area, an active window at (290, 180) would put the next at (314,
        // 204); 314 + 900 passes 1200, so it goes to (0, 0).
        if (at.x() + size.width() > area.width() || at.y() + size.height() > area.height())
            at = QPoint(0, 0);
        window->setGeometry(QRect(at, size));
        window->show();
    }
    area_->setActiveSubWindow(window);
    view->setFocus();
    return view;
}

// Connects once per template, however many windows follow. AddView calls it before it activates
// its window, so the first activation is noticed too.
void SxwDocTemplate::WatchActivation()
{
    if (area_ == nullptr || watching_)
        return;
    watching_ = true;
    QObject::connect(area_, &QMdiArea::subWindowActivated, area_, [this](QMdiSubWindow* active) {
        // The old view is told it is inactive before the new one is told it is active. With no
        // active window, or one without a CSxwView, activeView_ becomes null.
        auto* now = active != nullptr ? dynamic_cast<CSxwView*>(active->widget()) : nullptr;
        if (activeView_ != nullptr && activeView_ != now)
            activeView_->OnActivateView(false);
        activeView_ = now;
        if (now != nullptr) {
            now->OnActivateView(true);
            TellDiskChangeLater();
        }
    });
    // Back in the program (from another, which may have changed a file).
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QObject::connect(gui, &QGuiApplication::applicationStateChanged, area_, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                TellDiskChangeLater();
        });
}

void SxwDocTemplate::TellDiskChangeLater()
{
    // After the activation has run its course: the message box takes the
    // focus itself.
    QTimer::singleShot(0, area_, [this] {
        // Looked up when the timer fires, not when it was set: the view may have closed or changed
        // in between.
        if (activeView_ != nullptr)
            activeView_->Document().TellDiskChange();
    });
}

// Runs after each closed view. A document with another window open stays; for the last one,
// OnCloseDocument runs while the object still exists, then erase destroys it.
void SxwDocTemplate::ViewClosed(CSxwDoc* document)
{
    const auto it = std::find_if(
        documents_.begin(), documents_.end(), [document](const auto& d) { return d.get() == document; });
    if (it == documents_.end() || !document->Views().empty())
        return;
    document->OnCloseDocument();
    documents_.erase(it);
}

bool SxwDocTemplate::Show(std::unique_ptr<CSxwDoc> document)
{
    // The reference stays good after the move, since only the pointer changes hands. The document
    // is stored before its window opens, because the view refers to it from then on.
    CSxwDoc& doc = *document;
    documents_.push_back(std::move(document));
    if (AddView(doc) == nullptr) {
        documents_.pop_back();
        return false;
    }
    return true;
}

bool SxwDocTemplate::OpenDocumentFile(const std::string& path)
{
    if (area_ == nullptr)
        return false;
    // An open document is activated, not opened twice.
    const std::string full = Canonical(path);
    // Untitled documents have no path and are passed over. A match without a CSxwView doesn't
    // count as open, and the search goes on.
    for (const auto& d : documents_)
        if (!d->PathName().empty() && Canonical(d->PathName()) == full)
            if (CSxwView* view = FirstViewOf(*d)) {
                for (QMdiSubWindow* w : area_->subWindowList())
                    if (w->widget() == view)
                        area_->setActiveSubWindow(w);
                return true;
            }
    auto document = std::make_unique<CSxwDoc>();
    if (!document->OnOpenDocument(path))
        return false;
    return Show(std::move(document));
}

bool SxwDocTemplate::NewDocument()
{
    if (area_ == nullptr)
        return false;
    ScoreCreationRequest request;
    if (source_)
        source_(request);
    auto document = std::make_unique<CSxwDoc>();
    if (!document->OnNewDocument(request))
        return false;
    // The number rises only after OnNewDocument succeeded, so a failed creation leaves no gap. The
    // first title is "Untitled1".
    document->SetTitle("Untitled" + std::to_string(++untitled_));
    return Show(std::move(document));
}

bool SxwDocTemplate::OpenLeftBackup(LeftBackup&& backup)
{
    if (area_ == nullptr)
        return false;
    auto document = std::make_unique<CSxwDoc>();
    if (!document->OnOpenLeftBackup(std::move(backup)))
        return false;
    return Show(std::move(document));
}

bool SxwDocTemplate::SaveModified(CSxwDoc& document, QWidget* parent)
{
    // An earlier No counts as an answer: the document is still modified but isn't asked about
    // again until the flag is cleared.
    if (!document.IsModified() || document.CloseAnswered())
        return true;
    const std::string name = document.Title().empty() ? std::string("Untitled") : document.Title();
    switch (SxMessageBox(parent, "Save changes to " + name + "?", kMbYesNoCancelButtons | kMbWarningIcon)) {
    case kAnswerYes:
        return document.Save();
    case kAnswerNo:
        document.SetCloseAnswered(true);
        return true;
    default:
        return false;
    }
}

// Stops at the first Cancel or failed save and takes back the recorded answers. If A was answered
// No and B then cancels, A's flag is cleared too, so the next attempt asks about both again.
bool SxwDocTemplate::SaveAllModified()
{
    for (const auto& d : documents_)
        if (!SaveModified(*d, area_)) {
            for (const auto& other : documents_)
                other->SetCloseAnswered(false);
            return false;
        }
    return true;
}
