// ScoreClipboard: the score document's clipboard port over platform/ui's
// clipboard, for the application's registered private format.
// User-interface thread only.
#pragma once

#include "notation/document/clipboard_port.h"
#include "platform/core/geometry.h"

class ScoreClipboard final : public ClipboardPort {
public:
    explicit ScoreClipboard(UINT format)
        : format_(format)
    {
    }
    bool FormatRegistered() const override { return format_ != 0; }
    bool HasData() const override;
    bool SetData(const std::vector<std::uint8_t>& bytes) override;
    bool GetData(std::vector<std::uint8_t>& bytes) const override;

private:
    UINT format_;
};
