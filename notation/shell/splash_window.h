// The splash window shown at start-up (modeless, over the main window) and
// the About box: both show the program's version title; the About box adds
// the legal notice and a link to the maker's web page. The frame ends the
// splash 3000 ms after the tip of the day closed. User-interface thread only.
#pragma once

class QWidget;

// The maker's web page the About box links to.
inline constexpr char kMakerWebAddress[] = "https://www.haldensoftware.example/";

// Creates and shows the splash window; the caller (the frame) destroys it.
QWidget* SplashCreate(QWidget* parent);
// Shows the About box modally.
void ShowAboutBox(QWidget* parent);
