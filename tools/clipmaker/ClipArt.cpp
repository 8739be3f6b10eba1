/*
 * Draws each frame of the looping download animation into a 260×70 RGB32 image, using only the
 * sixteen palette colours. DrawFrame paints in a fixed order: PC, cable, packets, then panel.
 * Packets therefore cover the cable, and the panel with its socket covers any packet reaching it.
 * Every moving part is a pure function of the frame number: the progress bar, the PC's blinking
 * lamp, the packet positions from PacketOffset and the panel's data lamp.
 */
#include "tools/clipmaker/ClipArt.h"

#include <QPainter>

namespace {

const QColor Silver(192, 192, 192);
const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);
const QColor Grey(128, 128, 128);
const QColor Maroon(128, 0, 0);
const QColor Red(255, 0, 0);
const QColor Green(0, 128, 0);
const QColor Lime(0, 255, 0);
const QColor Navy(0, 0, 128);
const QColor Aqua(0, 255, 255);
const QColor Yellow(255, 255, 0);
const QColor Olive(128, 128, 0);
const QColor Teal(0, 128, 128);
const QColor Blue(0, 0, 255);
const QColor Purple(128, 0, 128);
const QColor Fuchsia(255, 0, 255);

constexpr int CableY = 40;
constexpr int CableStart = 63;
constexpr int CableEnd = 191;
constexpr int PacketWidth = 8;
constexpr int PacketSpacing = 40;
// One full cycle of a packet's offset. With three packets 40 pixels apart, 3*40=120 keeps them
// evenly spaced as each wraps.
constexpr int PacketTravel = 3 * PacketSpacing;
// Left edge of a packet at offset 0. At the largest offset, 118, its right edge reaches
// 67+118+8=193, over the panel's socket, which starts at 190.
constexpr int PacketStart = 67;

// A box with a light top-left and a dark bottom-right edge, like a raised panel.
void RaisedBox(QPainter& Painter, const QRect& Box, const QColor& Face, const QColor& Light,
               const QColor& Dark) {
    Painter.fillRect(Box, Face);
    Painter.setPen(Light);
    Painter.drawLine(Box.topLeft(), Box.topRight());
    Painter.drawLine(Box.topLeft(), Box.bottomLeft());
    Painter.setPen(Dark);
    Painter.drawLine(Box.bottomLeft(), Box.bottomRight());
    Painter.drawLine(Box.topRight(), Box.bottomRight());
    Painter.setPen(Black);
    // The stroked outline covers one pixel more than its rectangle. Grown by one pixel at the top
    // left, it falls just outside the box on all four sides and leaves the bevel lines visible.
    Painter.drawRect(Box.adjusted(-1, -1, 0, 0));
}

void DrawPc(QPainter& Painter, int Frame) {
    RaisedBox(Painter, QRect(7, 5, 55, 40), White, White, Grey);
    const QRect Screen(12, 9, 45, 30);
    Painter.fillRect(Screen, Navy);
    // Lines of text on the screen.
    Painter.fillRect(15, 12, 24, 2, Aqua);
    Painter.fillRect(15, 16, 32, 2, Aqua);
    Painter.fillRect(15, 20, 18, 2, Aqua);
    // A bar that fills once a loop.
    const QRect Bar(15, 29, 39, 6);
    Painter.setPen(White);
    Painter.drawRect(Bar);
    // The bar's inner width is 39-2=37. Frame 0 fills 37*1/20=1 pixel and frame 19 fills all 37,
    // so the bar is full on the loop's last frame.
    const int Filled = (Bar.width() - 2) * (Frame + 1) / ClipArt::FrameCount;
    Painter.fillRect(Bar.left() + 1, Bar.top() + 1, Filled, Bar.height() - 2, Lime);
    // Stand and keyboard.
    Painter.fillRect(28, 46, 13, 3, Grey);
    Painter.fillRect(20, 49, 29, 3, Grey);
    RaisedBox(Painter, QRect(8, 56, 53, 9), White, White, Grey);
    for (int Key = 0; Key < 12; ++Key)
        Painter.fillRect(11 + 4 * Key, 59, 2, 2, Grey);
    // The PC's lamp blinks while it sends.
    Painter.fillRect(54, 40, 3, 2, Frame % 4 < 2 ? Lime : Green);
}

void DrawPanel(QPainter& Painter, bool DataLamp) {
    RaisedBox(Painter, QRect(193, 4, 60, 62), Red, Fuchsia, Maroon);
    // The display.
    const QRect Display(200, 10, 46, 16);
    Painter.fillRect(Display, Green);
    Painter.setPen(Black);
    Painter.drawRect(Display.adjusted(-1, -1, 0, 0));
    Painter.fillRect(203, 13, 26, 2, Lime);
    Painter.fillRect(203, 19, 36, 2, Lime);
    // Lamps: power, data (lit as a packet arrives), fault.
    const QColor Lamps[] = {Lime, DataLamp ? Yellow : Olive, Olive};
    for (int I = 0; I < 3; ++I) {
        const QRect Lamp(203 + 14 * I, 32, 6, 6);
        Painter.setPen(Black);
        Painter.setBrush(Lamps[I]);
        Painter.drawEllipse(Lamp);
    }
    // Clears the lamp brush so the keys' outlines drawn by RaisedBox are not filled with the last
    // lamp colour.
    Painter.setBrush(Qt::NoBrush);
    // Keys.
    for (int Row = 0; Row < 2; ++Row) {
        for (int Column = 0; Column < 4; ++Column)
            RaisedBox(Painter, QRect(202 + 11 * Column, 45 + 9 * Row, 7, 5), Silver, White, Grey);
    }
    // The panel's socket, where the cable comes in.
    Painter.fillRect(190, CableY - 3, 4, 8, Black);
}

void DrawCable(QPainter& Painter) {
    // The cable is 128 pixels long, two black rows with a grey row below.
    Painter.fillRect(CableStart, CableY, CableEnd - CableStart, 2, Black);
    Painter.fillRect(CableStart, CableY + 2, CableEnd - CableStart, 1, Grey);
}

// Where each packet is: travelling right, re-entering at the PC after the panel took it.
int PacketOffset(int Packet, int Frame) {
    // Offsets advance 2 a frame. For example, packet 2 at frame 19 is (80+38)%120=118 and wraps to
    // 0 next, back at the PC.
    return (Packet * PacketSpacing + 2 * Frame) % PacketTravel;
}

void DrawPackets(QPainter& Painter, int Frame) {
    for (int Packet = 0; Packet < 3; ++Packet) {
        const QRect Box(PacketStart + PacketOffset(Packet, Frame), CableY - 3, PacketWidth, 7);
        Painter.fillRect(Box, Yellow);
        Painter.setPen(Black);
        Painter.drawRect(Box.adjusted(0, 0, -1, -1));
        Painter.setPen(Blue);
        // A blue stripe through the middle of the packet, inset 2 pixels from each side.
        Painter.drawLine(Box.left() + 2, CableY, Box.right() - 2, CableY);
    }
}

bool PacketArriving(int Frame) {
    for (int Packet = 0; Packet < 3; ++Packet) {
        // Only offsets 112 to 118 count. Within a loop just packet 2 reaches them, in frames 16 to
        // 19, so the data lamp is lit for four frames of twenty.
        if (PacketOffset(Packet, Frame) >= PacketTravel - 8)
            return true;
    }
    return false;
}

} // namespace

// The list order fixes each colour's palette index, the value EncodeRle8 writes. Silver comes
// first and gets index 0, which the clip reader also uses to fill the canvas before the first
// frame.
QList<QRgb> ClipArt::Palette() {
    return {Silver.rgb(), Black.rgb(),   Maroon.rgb(), Green.rgb(), Olive.rgb(), Navy.rgb(),
            Purple.rgb(), Teal.rgb(),    Grey.rgb(),   Red.rgb(),   Lime.rgb(),  Yellow.rgb(),
            Blue.rgb(),   Fuchsia.rgb(), Aqua.rgb(),   White.rgb()};
}

QImage ClipArt::DrawFrame(int Frame) {
    QImage Picture(Width, Height, QImage::Format_RGB32);
    // Silver remains wherever no shape is drawn.
    Picture.fill(Silver);
    QPainter Painter(&Picture);
    // A blended edge pixel would have no palette index and make EncodeRle8 throw.
    Painter.setRenderHint(QPainter::Antialiasing, false);
    DrawPc(Painter, Frame);
    DrawCable(Painter);
    DrawPackets(Painter, Frame);
    // The panel is drawn last so it covers packet ends that reach its socket.
    DrawPanel(Painter, PacketArriving(Frame));
    return Picture;
}
