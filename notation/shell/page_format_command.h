// The "Page and score format" sheet on a working copy of the score's page
// plan, printer, music size and lyric font; a confirmed change clears the
// undo history, a cancelled sheet is a success that changes nothing. Its
// pages: "Page format" (printer and music page sizes, a
// sketch, "Set music to Printer page"), "Pg 1 vert." and "Pg 2 vert."
// (vertical spacing of the first and of the later pages), "Horiz." (left
// margin and stave width) and "Font" (music size and font, lyric font). The
// commands open it at a page: Layout > Page format... (32872) at "Page
// format", "Adjust margins..." (33009) at "Horiz.", "Adjust spacing..." at
// "Pg 1 vert." (33007) or "Pg 2 vert." (33008), Layout > Music font...
// (32875) at "Font".
// User-interface thread only.
#pragma once

#include "notation/commands/edit_executor.h"

class CSxwView;
class PageFormatWork;
class PageMetrics;
class Score;

// The callback of a page format command, or none for other ids.
EditCallback PageFormatCommandCallback(int id);

// Whether the scalable music font was installed at start-up, so that it may
// be chosen for the page and the screen (else only the bitmap font is).
bool ScalableMusicFontOffered();

// Applies a confirmed working copy to the view's score: when one system no
// longer fits a page the largest music size that fits is offered (message
// 16002; No changes nothing), or message 15033 when none does; otherwise the
// plan and music size go to the score's layout, the lyric font when it was
// changed, the lines are laid out again when the stave width changed (else
// only the page and line counts are recomputed) and the views re-laid out.
// The one apply step of the sheet's commands (whose result then clears the
// undo history) and of the stave-spacing increase (CSxwView::WidenStaveRoom).
EditResult ApplyPageFormat(CSxwView& view, PageFormatWork& work);

