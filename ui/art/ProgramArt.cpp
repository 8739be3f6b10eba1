#include "ui/art/ProgramArt.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

namespace {

// The sixteen colours of the icon: the classic VGA palette with transparency in place of
// fuchsia, which the icon does not use.
const QList<QRgb> IconPalette{
    qRgba(0, 0, 0, 0),   qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),
    qRgb(128, 128, 0),   qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128),
    qRgb(192, 192, 192), qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),
    qRgb(255, 255, 0),   qRgb(0, 0, 255),     qRgb(0, 255, 255), qRgb(255, 255, 255),
};

constexpr QRgb Black = 0xFF000000;
constexpr QRgb Maroon = 0xFF800000;
constexpr QRgb Red = 0xFFFF0000;
constexpr QRgb Yellow = 0xFFFFFF00;
constexpr QRgb Olive = 0xFF808000;
constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Silver = 0xFFC0C0C0;

// Draws with hard edges, so that every pixel takes one of the palette's colours exactly.
void DrawIcon(QPainter& Painter) {
    Painter.setRenderHint(QPainter::Antialiasing, false);
    // The panel: a red box with a dark rim and a lit upper edge.
    Painter.setPen(QColor::fromRgba(Black));
    Painter.setBrush(QColor::fromRgba(Red));
    Painter.drawRoundedRect(QRect(2, 1, 27, 29), 4, 4);
    Painter.setPen(QColor::fromRgba(Maroon));
    Painter.drawLine(4, 29, 27, 29);
    Painter.drawLine(28, 4, 28, 28);

    // The arrow, loading downwards.
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(QColor::fromRgba(White));
    Painter.drawRect(13, 5, 6, 9);
    Painter.drawPolygon(QPolygon({QPoint(8, 14), QPoint(23, 14), QPoint(15, 22), QPoint(16, 22)}));

    // The memory chip it loads into, with its pins.
    Painter.setPen(QColor::fromRgba(Black));
    Painter.setBrush(QColor::fromRgba(Yellow));
    Painter.drawRect(8, 23, 15, 4);
    Painter.setPen(QColor::fromRgba(Olive));
    for (int X = 10; X <= 21; X += 3)
        Painter.drawPoint(X, 25);
    Painter.setPen(QColor::fromRgba(Silver));
    Painter.drawLine(5, 4, 9, 4);
}

} // namespace

QImage ProgramIcon() {
    QImage Drawn(32, 32, QImage::Format_ARGB32);
    Drawn.fill(Qt::transparent);
    {
        QPainter Painter(&Drawn);
        DrawIcon(Painter);
    }
    return Drawn.convertToFormat(QImage::Format_Indexed8, IconPalette, Qt::ThresholdDither);
}

QImage ProgramLogo() {
    QImage Logo(339, 126, QImage::Format_ARGB32_Premultiplied);
    Logo.fill(Qt::transparent);
    QPainter Painter(&Logo);
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setRenderHint(QPainter::TextAntialiasing);

    // A dark red plate, lighter towards the top.
    QLinearGradient Plate(0, 0, 0, 126);
    Plate.setColorAt(0, QColor(200, 40, 30));
    Plate.setColorAt(1, QColor(110, 10, 10));
    Painter.setPen(QPen(QColor(70, 0, 0), 1.5));
    Painter.setBrush(Plate);
    Painter.drawRoundedRect(QRectF(1, 1, 337, 124), 14, 14);

    // A flame in a ring: the fire-alarm side of the product.
    Painter.setPen(QPen(QColor(255, 220, 120), 4));
    Painter.setBrush(Qt::NoBrush);
    Painter.drawEllipse(QPointF(62, 63), 40, 40);
    QPainterPath Flame;
    Flame.moveTo(62, 30);
    Flame.cubicTo(88, 58, 84, 92, 62, 94);
    Flame.cubicTo(40, 92, 38, 66, 52, 52);
    Flame.cubicTo(52, 64, 58, 70, 62, 70);
    Flame.cubicTo(58, 56, 60, 42, 62, 30);
    QLinearGradient Fire(0, 30, 0, 94);
    Fire.setColorAt(0, QColor(255, 240, 150));
    Fire.setColorAt(1, QColor(255, 140, 0));
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(Fire);
    Painter.drawPath(Flame);

    // The name and what the program does.
    QFont Name(QStringLiteral("Sans Serif"));
    Name.setStyleHint(QFont::SansSerif);
    Name.setBold(true);
    Name.setPixelSize(38);
    Name.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    Painter.setFont(Name);
    Painter.setPen(Qt::white);
    Painter.drawText(QRect(118, 22, 212, 48), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("PYXALIS"));
    Painter.setPen(QPen(QColor(255, 220, 120), 2));
    Painter.drawLine(120, 74, 322, 74);
    QFont Subtitle(QStringLiteral("Sans Serif"));
    Subtitle.setStyleHint(QFont::SansSerif);
    Subtitle.setPixelSize(16);
    Painter.setFont(Subtitle);
    Painter.setPen(QColor(255, 235, 220));
    Painter.drawText(QRect(120, 80, 210, 26), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Firmware Downloader"));
    return Logo;
}
