// The program's one document template: score documents (CSxwDoc) shown in
// score windows (CSxwView, MDI children of the main frame), and what the
// frame and the application need of a score window (ScoreViewLink).
// User-interface thread only.
#pragma once

#include "platform/core/messages.h"

#include <QMdiArea>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CommandTable;
class CSxwDoc;
class CSxwView;
struct LeftBackup;
struct ScoreCreationRequest;
class QMdiArea;
class QMdiSubWindow;
class QWidget;

// What the frame and the application ask of a score window.
class ScoreViewLink {
public:
    virtual ~ScoreViewLink() = default;
    // The view's command table (first in the routing chain); null for none.
    virtual const CommandTable* Commands() const { return nullptr; }
    // Whether the in-place text entry is open (keys then bypass the shortcuts).
    virtual bool IsTextEntryOpen() const { return false; }
    // A message the frame passes on (WM_SX_MIDICHORD, WM_SX_STOPPLAY, ...).
    virtual LRESULT ViewMessage(UINT /*msg*/, WPARAM /*wParam*/, LPARAM /*lParam*/) { return 0; }
    // An update of the document's views (hint, object).
    virtual void OnUpdate(int /*hint*/, void* /*object*/) { }
    // The document's auto-save step (0 stop, 1 start, 2 tick).
    virtual void AutoSaveStep(int /*step*/) { }
    // Repaints now.
    virtual void Redraw() = 0;
    // The document's path; empty for an untitled one.
    virtual std::string PathName() const = 0;
};

class ScoreDocTemplate {
public:
    virtual ~ScoreDocTemplate() = default;
    // Where new windows go (the frame's MDI area).
    virtual void SetMdiArea(QMdiArea* area) = 0;
    // Opens the document of `path`, or activates its window when it is open.
    // False (after the user was told) when it cannot be opened.
    virtual bool OpenDocumentFile(const std::string& path) = 0;
    // Creates a new, untitled document.
    virtual bool NewDocument() = 0;
    // Opens a backup copy a crash left as an untitled document (see
    // CSxwDoc::OnOpenLeftBackup); false when it cannot be read.
    virtual bool OpenLeftBackup(LeftBackup&& backup) = 0;
    // Every open score window, oldest first.
    virtual std::vector<ScoreViewLink*> Views() const = 0;
    // Asks every modified document whether to save it; false when the user cancels.
    virtual bool SaveAllModified() = 0;
};

class SxwDocTemplate final : public ScoreDocTemplate {
public:
    // Fills the creation request of a new document from the application's
    // new-document mode and data.
    using RequestSource = std::function<void(ScoreCreationRequest&)>;

    explicit SxwDocTemplate(RequestSource source = {});
    ~SxwDocTemplate() override;

    void SetMdiArea(QMdiArea* area) override { area_ = area; }
    bool OpenDocumentFile(const std::string& path) override;
    bool NewDocument() override;
    bool OpenLeftBackup(LeftBackup&& backup) override;
    std::vector<ScoreViewLink*> Views() const override;
    bool SaveAllModified() override;

    // Opens one more window onto a document.
    CSxwView* AddView(CSxwDoc& document);
    // The open documents, oldest first.
    std::vector<CSxwDoc*> Documents() const;
    // The view of an open document (its first window), or null.
    CSxwView* FirstViewOf(const CSxwDoc& document) const;
    // Asks to save a modified document (Yes, No, Cancel); false on Cancel or
    // when the save failed.
    static bool SaveModified(CSxwDoc& document, QWidget* parent);

private:
    // Keeps a document that has its score and opens its first window; false
    // (the document dropped) when no window opens.
    bool Show(std::unique_ptr<CSxwDoc> document);
    void ViewClosed(CSxwDoc* document);
    void WatchActivation();
    // Tells of a change another program made to the active score's file,
    // once the event at hand is handled.
    void TellDiskChangeLater();

    RequestSource source_;
    QPointer<QMdiArea> area_;
    std::vector<std::unique_ptr<CSxwDoc>> documents_;
    int untitled_ = 0;
    bool watching_ = false;
    CSxwView* activeView_ = nullptr;
};

// The score window of an MDI child, or null.
ScoreViewLink* ScoreViewOf(QMdiSubWindow* window);
