/*
 * Shared layout helpers for the forms: the forms' fixed pixel font, a named group box placed at
 * fixed coordinates, and centring a window without relying on a window manager.
 */
#include "ui/common/FormLayout.h"

#include "ui/common/Named.h"

#include <QFont>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QFont FormFont() {
    QFont Font(QStringLiteral("Sans Serif"));
    // If no family named "Sans Serif" is installed, the hint lets font matching fall back to some
    // sans-serif.
    Font.setStyleHint(QFont::SansSerif);
    Font.setPixelSize(11);
    return Font;
}

QGroupBox* PlacedGroup(QWidget* Parent, const char* Name, const QString& Caption,
                       const QRect& Place) {
    auto* Box = Named(new QGroupBox(Caption, Parent), Name);
    Box->setGeometry(Place);
    return Box;
}

void CenterOver(QWidget& Window, const QWidget* Owner) {
    // frameGeometry counts the title bar and borders, and move() places that frame, so the whole
    // window is centred.
    const QSize Size = Window.frameGeometry().size();
    QRect Area;
    if (Owner && Owner->isVisible())
        Area = Owner->frameGeometry();
    else if (const QScreen* Screen = Owner ? Owner->screen() : QGuiApplication::primaryScreen())
        Area = Screen->availableGeometry();
    // An empty area, such as no screen being found, leaves the window where it is.
    if (Area.isEmpty())
        return;
    // Example: a 200 x 100 window over an area centred at (400, 300) moves to (300, 250).
    Window.move(Area.center() - QPoint(Size.width() / 2, Size.height() / 2));
}
