#include "ui/common/OneLineFit.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>

namespace {

// Narrower than this, letters run into each other at the forms' font size.
constexpr int NarrowestStretch = 70;

bool Fits(const QLabel& Label) {
    return Label.sizeHint().width() <= Label.width();
}

void SetStretch(QLabel& Label, int Stretch) {
    QFont Font = Label.font();
    Font.setStretch(Stretch);
    Label.setFont(Font);
}

} // namespace

void ShowOnOneLine(QLabel& Label, const QString& Text) {
    Label.setToolTip({});
    Label.setText(Text);
    SetStretch(Label, QFont::Unstretched);
    for (int Stretch = QFont::Unstretched - 1; !Fits(Label) && Stretch >= NarrowestStretch;
         --Stretch)
        SetStretch(Label, Stretch);
    if (Fits(Label))
        return;
    Label.setToolTip(Text);
    // The room the frame and indent take beside the text stays the same while the text shrinks.
    const int Beside = Label.sizeHint().width() - Label.fontMetrics().horizontalAdvance(Text);
    for (int Room = Label.width() - Beside; Room > 0; --Room) {
        Label.setText(Label.fontMetrics().elidedText(Text, Qt::ElideRight, Room));
        if (Fits(Label))
            return;
    }
}
