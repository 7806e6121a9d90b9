// OwnerDrawButton: a button whose face its class draws through a device
// context (the owner-drawn button style). Each paint builds a raster CDC on
// an image of the button's size and hands DrawItem the device context, the
// item rectangle and the focus state; a display that must follow its value
// at once calls RedrawNow (invalidate, erase and update in one call).
//
// DialogSystemColour: the desktop colours dialogs and bitmaps follow, by the
// system colour index; a hook replaces them in tests.
//
// User-interface thread only.
#pragma once

#include "notation/render/symbol_pictures.h"
#include "platform/core/geometry.h"

#include <QAbstractButton>

#include <functional>

inline constexpr int kColourMenu = 4;
inline constexpr int kColourMenuText = 7;
inline constexpr int kColourButtonFace = 15;
inline constexpr int kColourButtonShadow = 16;
inline constexpr int kColourButtonText = 18;
inline constexpr int kColourButtonHighlight = 20;

// The colour of a system colour index: the hook's answer when one is
// installed, else the Qt palette (face, text, shadow, highlight, menu, menu
// text) when a GUI application exists, else the classic defaults.
COLORREF DialogSystemColour(int index);
using SystemColourHook = std::function<COLORREF(int index)>;
// Installs a hook (an empty one removes it); returns the previous one.
SystemColourHook SetSystemColourHook(SystemColourHook hook);

class OwnerDrawButton : public QAbstractButton {
public:
    explicit OwnerDrawButton(QWidget* parent = nullptr, int controlId = 0);

    // Draws the face. `item.dc` is null when no device context could be made.
    virtual void DrawItem(const OwnerDrawItem& item, bool focused) = 0;
    // Repaints at once.
    void RedrawNow();
    // Draws the face at 1/n of the button's size and shows it n times
    // larger, pixel for pixel (1, the default: as drawn).
    void SetMagnification(int n);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int magnification_ = 1;
};
