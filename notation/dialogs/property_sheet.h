// PropertySheet and PropertyPage: tabbed dialogs whose pages edit a working
// copy. A page reads the copy each time it becomes active (OnSetActive) and
// writes it back when it is left (OnKillActive, on a tab change or OK); a
// page that refuses to be left (a value out of range) keeps the sheet on it
// and OK does nothing. A page never shown writes nothing. The sheet has OK
// and Cancel, no Apply. User-interface thread only.
#pragma once

#include <QDialog>
#include <QWidget>

#include <vector>

class QTabWidget;

class PropertyPage : public QWidget {
public:
    explicit PropertyPage(QWidget* parent = nullptr)
        : QWidget(parent)
    {
    }
    // Reads the working copy into the controls.
    virtual void OnSetActive() { }
    // Writes the controls into the working copy; false keeps the page open.
    virtual bool OnKillActive() { return true; }
    bool WasShown() const { return shown_; }

private:
    friend class PropertySheet;
    bool shown_ = false;
};

class PropertySheet : public QDialog {
public:
    explicit PropertySheet(const QString& title, QWidget* parent = nullptr);

    // Adds a page under its tab caption (the sheet owns it).
    void AddPage(PropertyPage* page, const QString& caption);
    // Makes page i the active one: leaves the current page first (no change
    // when it refuses); true when page i is active afterwards.
    bool SetActivePage(int i);
    int ActiveIndex() const;
    PropertyPage* Page(int i) const;
    int PageCount() const { return static_cast<int>(pages_.size()); }

    // Leaves the active page (stays open when it refuses), then closes with OK.
    void accept() override;
    // Shows the first page (activating it) when the sheet is opened.
    void Start(int first = 0);

private:
    QTabWidget* tabs_ = nullptr;
    std::vector<PropertyPage*> pages_;
    int active_ = -1;
    bool switching_ = false;
};
