// ShellScoreServices: the application's answers to the score document's
// services: every score gets its printer layout (PrinterPageLayout), a score
// file takes the caret of the active score view, and status texts go to the
// main frame. The score operations' conversions and template tidying come
// from ScoreOperationServices. Installed by CSxwApp for its lifetime.
// User-interface thread (CreatePageLayout also on import threads: it only
// reads the application's printer record).
#pragma once

#include "notation/document/score_operation_services.h"

#include <functional>

class CSxwView;

class ShellScoreServices final : public ScoreOperationServices {
public:
    // `activeView` gives the main frame's active score view (or null).
    explicit ShellScoreServices(std::function<CSxwView*()> activeView = {})
        : activeView_(std::move(activeView))
    {
    }

    std::unique_ptr<ScorePageLayout> CreatePageLayout(ScoreLayout& score) const override;
    bool BeginFileWrite(CaretPosition& caret, std::int32_t& fontId, std::int32_t& scaleX,
        std::int32_t& scaleY) const override;

private:
    std::function<CSxwView*()> activeView_;
};
