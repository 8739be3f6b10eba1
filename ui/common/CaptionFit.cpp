#include "ui/common/CaptionFit.h"

#include <QLabel>
#include <QWidget>
#include <algorithm>

void PlaceLabel(QLabel& Label, int Left, int Top, int MaxWidth) {
    // Wrapping is turned off first, so the size hint gives the width of a single line.
    Label.setWordWrap(false);
    const QSize OneLine = Label.sizeHint();
    if (OneLine.width() <= MaxWidth) {
        Label.setGeometry(Left, Top, OneLine.width(), OneLine.height());
        return;
    }
    Label.setWordWrap(true);
    Label.setGeometry(Left, Top, MaxWidth, Label.heightForWidth(MaxWidth));
}

void PlaceFitted(QWidget& Widget, int Left, int Top, int DesignWidth, int Height) {
    int Width = std::max(DesignWidth, Widget.sizeHint().width());
    if (const QWidget* Parent = Widget.parentWidget())
        Width = std::min(Width, std::max(DesignWidth, Parent->width() - Left));
    Widget.setGeometry(Left, Top, Width, Height);
}
