// The owner window of a MIDI import run without the editor's window, for the
// benchmark programs: keeps every score the import hands over (the
// WM_SX_OPENSCORE message) and answers every other message, progress
// included, with "go on" (0).
#pragma once

#include "notation/score/score.h"
#include "notation/midi/host_messages.h"
#include "platform/core/message_target.h"

#include <memory>
#include <vector>

class ScoreCollector final : public MessageTarget {
public:
    LRESULT HandleMessage(UINT msg, WPARAM, LPARAM lParam) override
    {
        if (msg == WM_SX_OPENSCORE && lParam != 0) {
            scores.emplace_back(reinterpret_cast<Score*>(lParam));
            return 1;
        }
        return 0;
    }
    std::vector<std::unique_ptr<Score>> scores;
};
