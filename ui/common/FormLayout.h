#pragma once

class QFont;
class QGroupBox;
class QRect;
class QString;
class QWidget;

// The forms are laid out in pixels for an 8-point sans-serif at 96 dpi; this is the font they
// use: a sans-serif at a pixel size of 11.
QFont FormFont();

// A group box with Caption in Parent, named Name and placed at Place.
QGroupBox* PlacedGroup(QWidget* Parent, const char* Name, const QString& Caption,
                       const QRect& Place);

// Places Window centred over Owner, or on Owner's screen when Owner is null, without leaving
// it to a window manager (which may not centre, or may not run at all).
void CenterOver(QWidget& Window, const QWidget* Owner);
