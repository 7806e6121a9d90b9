// DcChordPainter: chord symbols drawn on a device context in the bitmap
// system music font (what the chord buttons and chord lists of the dialogs
// use). Lives for one drawing; user-interface thread.
#pragma once

#include "fontlib/msfont_system.h"
#include "notation/model/chord_name.h"

#include <QImage>
#include <QPushButton>

#include <string>

class CDC;

class DcChordPainter : public ChordGlyphPainter {
public:
    explicit DcChordPainter(CDC& dc);
    ~DcChordPainter() override;

    RECT SymbolStringRect(const std::uint8_t* glyphs, int size) override;
    void FillRect(const RECT& target, COLORREF colour) override;
    void BlitSymbols(const std::uint8_t* glyphs, int size, int underline, POINT origin, const RECT& clip,
        COLORREF text) override;

private:
    CDC& dc_;
    MSFONTSYSTEM font_;
};

// Chord labels of the chord buttons: a chord code string (the positions of
// ChordCode) drawn as music-font symbols, centred on the button face in the
// button-text colour. The symbol made from the code character at
// `underlinePos` is underlined as the button's mnemonic (-1: none).
QImage ChordCodePicture(QSize size, const std::string& code, int underlinePos);

// A push button that shows its chord label picture in place of its text;
// the text stays as the button's name and mnemonic. Without a picture it
// shows its text.
class ChordLabelButton : public QPushButton {
public:
    ChordLabelButton(const QString& text, QWidget* parent);
    // The label's code string; the picture is drawn at the button's size.
    void SetLabelCode(const std::string& code, int underlinePos);
    const std::string& LabelCode() const { return code_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string code_;
    int underlinePos_ = -1;
};
