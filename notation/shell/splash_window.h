// The splash window shown at start-up (modeless, over the main window) and
// the About box. Both paint the same background picture and show the version text read from the program's version
// block; the About box adds the whole copyright notice and a link to the
// maker's web page, the splash window the notice from its (C) sign on. The
// frame ends the splash 3000 ms after the tip of the day closed, or as soon
// as a new score view first paints, whichever comes first. User-interface
// thread only.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <string>

class QAbstractScrollArea;
class QPainter;
struct VersionBlock;

// The maker's web page the About box links to.
inline constexpr char kMakerWebAddress[] = "https://www.haldensoftware.example/";

// The About box's controls.
inline constexpr int kAboutVersionId = 1125;
inline constexpr int kAboutCopyrightId = 1126;
inline constexpr int kAboutFrameId = 1364;
inline constexpr int kAboutLinkId = 1260;
// The splash window's text control.
inline constexpr int kSplashTextId = 1365;

// The splash text of a version block: " \r\n", the version text, "\r\n" and
// the copyright notice from its (C) sign (0xA9) on; without the sign that
// line is empty. Windows-1252.
std::string SplashTextFrom(const VersionBlock* block);

// The splash window's text control: the text centred horizontally on a
// light-grey ground (RGB 192, 192, 192) inside a sunken frame (white right
// and bottom edges, grey RGB 128, 128, 128 left and top).
class SplashTextControl : public QWidget {
public:
    SplashTextControl(const QString& text, QWidget* parent);
    const QString& Text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

// The background picture of the About box and the splash window: 960 x 800
// pixels, 8 bits per pixel (staves on pale paper); built once.
const QImage& LoadBackgroundBitmap();
// Where the background picture is copied: the smaller of the picture's and
// the window's size in each axis, centred in the window; the source centred
// in the picture and moved by `offset`, kept inside the picture.
struct BackgroundCopy {
    QRect source;
    QRect target;
};
BackgroundCopy BackgroundCopyRects(QSize picture, QSize client, QPoint offset);
// Paints the background picture into a window of size `client` (nothing when
// there is no picture).
void PaintBackgroundBitmap(QPainter& painter, QSize client, QPoint offset);
// The offsets the About box (35, 50) and the splash window (0, 45) use.
inline constexpr QPoint kAboutPictureOffset { 35, 50 };
inline constexpr QPoint kSplashPictureOffset { 0, 45 };

// Creates and shows the splash window (frameless, centred on `parent`); the
// caller (the frame) destroys it.
QWidget* SplashCreate(QWidget* parent);
// Ends the splash of the frame that holds `view` the first time the view's
// viewport paints (a new score shown); once per view.
void EndSplashOnFirstPaint(QAbstractScrollArea& view);
// Runs the About box ("About Scorix") modally over `parent`; the dialog's result.
int RunAboutBox(QWidget* parent);
