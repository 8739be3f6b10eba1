#pragma once

class QLabel;
class QWidget;

// The forms keep the positions of their design, but their font may be wider than the one they
// were designed with; these place a captioned control so that its caption is never cut off.

// A label at Left, Top: one line, as wide as its text, when that fits within MaxWidth; else
// wrapped to MaxWidth and as high as its lines.
void PlaceLabel(QLabel& Label, int Left, int Top, int MaxWidth);

// A check box or button at its designed place, widened when its caption needs more than
// DesignWidth, but never past the right edge of its parent.
void PlaceFitted(QWidget& Widget, int Left, int Top, int DesignWidth, int Height);
