// ScorePageLayout: the part of a score that lays it out on a printer page:
// the printer capabilities the score is laid out for, its page metrics and
// its own drawer. The renderer implements it (the score document does not
// draw) and the installed ScoreServices create it for each score.
#pragma once

#include <memory>

class ScoreLayout;
struct PageSettings;

class ScorePageLayout {
public:
    virtual ~ScorePageLayout() = default;
    // A copy bound to another score (a score copy takes its source's layout).
    virtual std::unique_ptr<ScorePageLayout> CloneFor(ScoreLayout& score) const = 0;
    // Releases the drawer's music font; runs before the layout is destroyed.
    virtual void DeleteMusicFont() { }
    // Before the score is written: stores the current page metrics, printer
    // record and drawer settings into the score's file values.
    virtual void StoreFileSettings(PageSettings& /*settings*/) const { }
    // After the score was read: takes the values read (margins already
    // recomputed), recomputes the page plan, fits the drawer to the printer
    // and updates the page and line counts.
    virtual void ApplyFileSettings(const PageSettings& /*settings*/) { }
};
