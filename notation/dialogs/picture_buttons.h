// Buttons that show pictures instead of text.
//
// MappedBitmapButton: a four-state bitmap button (normal, selected, focused,
// disabled) whose bitmaps are recoloured to the system button colours when
// loaded.
//
// SymbolButton: a flat owner-drawn button showing a chord symbol, raised
// 50 ms after the mouse comes to rest on it, flat again when it leaves, and
// sunken only as constructed, until the first hover or leave.
//
// MetronomePendulum: an owner-drawn button animating a swinging metronome
// from the beat counter the metronome sends it (kMetroBeatMessage); it does
// no timing of its own.
//
// User-interface thread only (the metronome's message is delivered there).
#pragma once

#include "notation/dialogs/owner_draw_button.h"
#include "notation/model/chord_record.h"
#include "notation/model/chord_style.h"
#include "platform/core/message_target.h"

#include <QImage>
#include <QTimer>

#include <array>
#include <cstdint>

class MappedBitmapButton : public QAbstractButton {
public:
    explicit MappedBitmapButton(QWidget* parent = nullptr, int controlId = 0);

    // Drops the four bitmaps, then loads the normal one (0 and nothing else
    // loaded when that fails) and each other whose id is not 0. 1 when every
    // requested load succeeded, else 0 (the others still loaded).
    int LoadBitmaps(int normalId, int selectedId = 0, int focusedId = 0, int disabledId = 0);
    // The bitmap of a state (0 normal, 1 selected, 2 focused, 3 disabled);
    // null image when none is loaded.
    const QImage& Bitmap(int state) const { return bitmaps_.at(static_cast<std::size_t>(state)); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<QImage, 4> bitmaps_;
};

class SymbolButton : public OwnerDrawButton {
public:
    static constexpr int kRaised = 1;
    static constexpr int kFlat = 0;
    static constexpr int kSunken = -1;
    static constexpr int kHoverTimeMs = 50;

    explicit SymbolButton(QWidget* parent = nullptr, int controlId = 0);

    // The chord record in button-text on button-face colours, transposed by
    // minus the transposition; a raised or sunken frame unless flat.
    void DrawItem(const OwnerDrawItem& item, bool focused) override;

    // Asks for hover (after 50 ms) and leave notification; the tracking flag
    // becomes 1 when that succeeded. Returns the result.
    bool StartTracking();
    // Hover: a flat or sunken button becomes raised and repaints, then
    // tracking starts again. Returns 1.
    int OnMouseHover();
    // Leave: a raised or sunken button becomes flat and repaints. Returns 1.
    int OnMouseLeave();
    // Move: with the tracking flag set, tracking starts again.
    void OnMouseMove();

    int HoverState() const { return hover_; }
    bool IsTracking() const { return tracking_ != 0; }
    // Every field of the word becomes the record's word (key and style kept).
    void SetChordWord(NOTE word) { chord.word = word; }

    ChordRecord chord;
    ChordStyle style = 0x1101010;
    std::int32_t transposition = 0;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    std::int32_t hover_ = kSunken;
    std::int32_t tracking_ = 0;
    QTimer hoverTimer_;
};

inline constexpr UINT kMetroBeatMessage = 0x8007;

class MetronomePendulum : public QAbstractButton, public MessageTarget {
public:
    static constexpr int kRestBitmap = 373;
    static constexpr int kFirstFrameBitmap = 366;
    static constexpr int kFrames = 7;
    static constexpr int kTableSize = 12;

    explicit MetronomePendulum(QWidget* parent = nullptr, int controlId = 0);
    ~MetronomePendulum() override;

    // kMetroBeatMessage: beat index = wParam, drawn at once. Returns 0.
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    int OnMetroBeat(int beatIndex);

    int BeatIndex() const { return beat_; }
    // The frame the table gives for a beat index (frames 0..6 and back to
    // 1); -1 for the rest picture (a negative index, or one past the table).
    static int FrameOfBeat(int beatIndex);
    // The picture for the current beat index.
    const QImage& CurrentPicture() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage rest_;
    std::array<QImage, kFrames> frames_;
    std::array<const QImage*, kTableSize> table_ {};
    std::int32_t beat_ = 6;
};
