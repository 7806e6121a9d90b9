// CStaticLink: a text label that behaves as a hyperlink. Its text is drawn
// underlined in blue, purple after a successful visit, with the hand cursor;
// a left click opens its link (a web address, a "mailto:" address or an
// existing file) with the desktop's opener. A link that cannot be opened
// beeps and keeps its colour. The About box uses it for the maker's web
// page. User-interface thread only.
#pragma once

#include "platform/core/geometry.h"

#include <QLabel>

#include <string>

class CStaticLink : public QLabel {
public:
    static constexpr COLORREF kUnvisited = 0x00FF0000; // blue
    static constexpr COLORREF kVisited = 0x00800080; // purple

    // `link` (Windows-1252; null or empty: the label's own text is the link).
    // `deleteOnDestroy` is kept for the callers that ask for it; the widget is
    // owned by its parent like any other.
    explicit CStaticLink(const char* link = nullptr, bool deleteOnDestroy = false, QWidget* parent = nullptr);

    const std::string& Link() const { return link_; }
    COLORREF TextColour() const { return colour_; }
    // Opens the link as a click does; true when the opener was started.
    bool Follow();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ApplyLook();

    std::string link_;
    COLORREF colour_ = kUnvisited;
    bool deleteOnDestroy_ = false;
};
