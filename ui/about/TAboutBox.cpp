/*
 * Builds the fixed-size About dialog by absolute placement: a grooved panel holding the logo, the
 * program icon and centred plain-text labels, with an OK button below it. Every child gets an
 * object name, so code and tests can find a control by name, for example with Child<T>. The labels
 * share one width and alignment through TextLabel, while the pictures are stretched to their given
 * rectangles by Picture.
 */
#include "ui/about/TAboutBox.h"

#include "ui/art/ProgramArt.h"
#include "ui/common/CaptionFit.h"
#include "ui/common/FormLayout.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {

constexpr int PanelWidth = 378;
constexpr int TextLeft = 96;
// Text lines end short of the panel's inner bevel.
constexpr int TextWidth = PanelWidth - TextLeft - 8;

QLabel* TextLabel(QWidget* Panel, const char* Name, const QString& Text, int Left, int Top) {
    auto* Label = new QLabel(Text, Panel);
    Label->setObjectName(QString::fromLatin1(Name));
    // Plain text, so characters that look like markup are shown as written.
    Label->setTextFormat(Qt::PlainText);
    Label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Every label gets the same width, TextWidth, 378-96-8=274 pixels, and centres its text within
    // it.
    PlaceLabel(*Label, Left, Top, TextWidth);
    return Label;
}

QLabel* Picture(QWidget* Panel, const char* Name, const QImage& Image, const QRect& Place,
                const QString& Description) {
    auto* Label = new QLabel(Panel);
    Label->setObjectName(QString::fromLatin1(Name));
    Label->setGeometry(Place);
    Label->setPixmap(QPixmap::fromImage(Image));
    // The image is stretched to Place whatever its own size.
    Label->setScaledContents(true);
    // The accessible name gives screen readers a description for a label that has no text.
    Label->setAccessibleName(Description);
    return Label;
}

} // namespace

TAboutBox::TAboutBox(QWidget* Owner)
    : QDialog(Owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setFont(FormFont());
    setWindowIcon(QPixmap::fromImage(ProgramIcon()));
    setFixedSize(394, 353);

    auto* Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, PanelWidth, 306);
    // A groove: lowered outside, raised inside.
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);

    Picture(Panel1, "Image1", ProgramLogo(), QRect(17, 14, 339, 126),
            QStringLiteral("Pyxalis logo"));
    // Comments starts empty, sits at the panel's left edge rather than TextLeft, and wraps long
    // text onto several lines.
    auto* Comments = TextLabel(Panel1, "Comments", {}, 8, 104);
    Comments->setWordWrap(true);
    TextLabel(Panel1, "ProductName", QStringLiteral("Pyxalis Firmware Downloader"), TextLeft, 164);
    Picture(Panel1, "Image2", ProgramIcon(), QRect(41, 182, 33, 32),
            QStringLiteral("Program icon"));
    TextLabel(Panel1, "Version", QStringLiteral("Version " PYXALIS_VERSION), TextLeft + 1, 182);
    TextLabel(Panel1, "Purpose", QStringLiteral("For Pyxalis fire-alarm control panels"), TextLeft,
              201);
    TextLabel(Panel1, "Copyright", QStringLiteral("\u00A9 Corvane. All rights reserved."), TextLeft,
              220);

    auto* OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(316, 320, 70, 25);
    // As the default button, OK is pressed by Enter; QDialog itself rejects on Esc.
    OKButton->setDefault(true);
    OKButton->setFocus();
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}
