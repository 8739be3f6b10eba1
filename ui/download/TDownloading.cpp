/*
 * The download's progress dialog. The constructor lays out its fixed-size form, and ShowOver shows
 * it over the main window. The download then writes the step text and bar position into it and
 * polls TakeCancelRequest. Cancel, Enter and Esc only set the "Tag" property of Cansel, and the
 * download reads and clears that flag. showEvent and hideEvent start and stop the animation. Only
 * CloseAtEnd can close the dialog, because closeEvent accepts a close only while its Ending flag
 * is set.
 */
#include "ui/download/TDownloading.h"

#include "ui/animation/TAnimate.h"
#include "ui/common/ErrorDisplay.h"
#include "ui/common/FormLayout.h"
#include "ui/common/ProgramFolder.h"
#include "ui/download/DownloadingIcon.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWindow>

namespace {

// Property name on Cansel that holds the cancel request.
constexpr char TagProperty[] = "Tag";
// The name of the text line while it shows nothing.
const QString StepName = QStringLiteral("Current step");
// The form's background colour, also given to the animation so that it blends in.
const QColor Silver(192, 192, 192);

QPalette SilverBackground(QPalette Palette) {
    Palette.setColor(QPalette::Window, Silver);
    return Palette;
}

} // namespace

TDownloading::TDownloading()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("Downloading"));
    setWindowTitle(QStringLiteral("Downloading..."));
    setAccessibleName(windowTitle());
    setWindowIcon(DownloadingIcon());
    setFixedSize(396, 146);
    setFont(FormFont());
    setPalette(SilverBackground(palette()));
    setAutoFillBackground(true);

    InfoText = new QLabel(this);
    InfoText->setObjectName(QStringLiteral("InfoText"));
    InfoText->setAccessibleName(StepName);
    InfoText->setTextFormat(Qt::PlainText);
    // Width 0 until SetInfoText sizes the label to its text; the height stays 13.
    InfoText->setGeometry(27, 80, 0, 13);

    Animate = new TAnimate(this);
    Animate->setObjectName(QStringLiteral("Animate"));
    Animate->setAccessibleName(QStringLiteral("Download animation"));
    Animate->setPalette(SilverBackground(Animate->palette()));
    Animate->setGeometry(24, 8, 260, 70);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setAccessibleName(QStringLiteral("Download progress"));
    ProgressBar->setGeometry(24, 104, 257, 25);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);

    Cansel = new QPushButton(QStringLiteral("Cancel"), this);
    Cansel->setObjectName(QStringLiteral("Cansel"));
    Cansel->setAccessibleName(Cansel->text());
    Cansel->setGeometry(304, 104, 75, 25);
    // No cancel request at the start.
    Cansel->setProperty(TagProperty, 0);
    // Drawn as before, without the default button's frame: Enter is taken by keyPressEvent.
    Cansel->setAutoDefault(false);
    connect(Cansel, &QPushButton::clicked, this, [this] { CanselClick(); });

    setTabOrder(ProgressBar, Cansel);
    RunShowingErrors([this] { FormCreate(); });
}

void TDownloading::ShowOver(const QWidget* Owner) {
    const QWidget* OwnerWindow = Owner ? Owner->window() : nullptr;
    if (OwnerWindow && OwnerWindow->windowHandle()) {
        winId(); // makes the window handle, which takes the owner
        windowHandle()->setTransientParent(OwnerWindow->windowHandle());
    }
    // Centred after setFixedSize, so the size used for centring is the final one.
    CenterOver(*this, OwnerWindow);
    show();
    // Without a window manager nobody else activates it; a screen reader announces the dialog
    // as it becomes active, and the keyboard is on its one control.
    activateWindow();
    Cansel->setFocus();
}

void TDownloading::SetInfoText(const QString& Text) {
    InfoText->setText(Text);
    // Qt reports every new name to screen readers, even the same one again.
    const QString Name = Text.isEmpty() ? StepName : Text;
    if (InfoText->accessibleName() != Name)
        InfoText->setAccessibleName(Name);
    // Only the width follows the text. Example: text whose size hint is 150 pixels wide makes the
    // label 150 x 13 at (27, 80).
    InfoText->resize(InfoText->sizeHint().width(), InfoText->height());
}

int TDownloading::CancelRequest() const {
    return Cansel->property(TagProperty).toInt();
}

bool TDownloading::TakeCancelRequest() {
    if (CancelRequest() == 0)
        return false;
    // Cleared here so that each click is seen by the download once.
    Cansel->setProperty(TagProperty, 0);
    // Drawn as before, without the default button's frame: Enter is taken by keyPressEvent.
    Cansel->setAutoDefault(false);
    return true;
}

void TDownloading::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    // Only non-spontaneous events, those from show() and hide(), start and stop the animation.
    // Events the window system sends, such as on minimise and restore, are ignored.
    if (!Event->spontaneous())
        RunShowingErrors([this] { FormShow(); });
}

void TDownloading::hideEvent(QHideEvent* Event) {
    QDialog::hideEvent(Event);
    if (!Event->spontaneous())
        RunShowingErrors([this] { FormHide(); });
}

void TDownloading::CloseAtEnd() {
    // Ending is true only for the length of close(), so closeEvent accepts this close alone.
    Ending = true;
    close();
    Ending = false;
}

void TDownloading::closeEvent(QCloseEvent* Event) {
    Event->setAccepted(Ending);
}

void TDownloading::keyPressEvent(QKeyEvent* Event) {
    const bool Enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
    // The keypad bit is masked out, so Enter on the number pad counts too. Enter with Shift, Ctrl
    // or Alt goes to QDialog.
    if (Enter && (Event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
        CanselClick();
    else
        QDialog::keyPressEvent(Event);
}

// Does not call QDialog::reject, so Esc leaves the dialog open and only raises the cancel flag.
void TDownloading::reject() {
    CanselClick();
}

void TDownloading::FormCreate() {
    Animate->SetFileName(ProgramFolder() + QStringLiteral("Download.FW"));
}

void TDownloading::FormShow() {
    Animate->SetActive(true);
}

void TDownloading::FormHide() {
    Animate->SetActive(false);
}

void TDownloading::CanselClick() {
    // Clicking again before the download looks still leaves one request of 1.
    Cansel->setProperty(TagProperty, 1);
}
