/*
 * A top-level help viewer built on QTextBrowser. The constructor wires the Back and Forward
 * buttons to the browser's history and lets the browser's history signals enable them.
 * ShowContents checks that the file exists, loads it with a fresh history, centres the window on
 * first showing, and brings it forward with the focus on the text.
 */
#include "ui/help/THelpWindow.h"

#include "ui/common/AccessibleRole.h"
#include "ui/common/FormLayout.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <stdexcept>

THelpWindow::THelpWindow(QWidget* Owner)
    : QWidget(Owner, Qt::Window), Browser(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Firmware Downloader Help"));
    SetAccessibleRole(*this, QAccessible::Window);
    resize(640, 560);

    Browser->setObjectName(QStringLiteral("HelpText"));
    Browser->setAccessibleName(QStringLiteral("Help text"));
    // Links the browser cannot show itself, such as web links, go to the system's handler; links
    // between help pages stay in the window.
    Browser->setOpenExternalLinks(true);

    auto* Back = new QPushButton(QStringLiteral("&Back"), this);
    Back->setObjectName(QStringLiteral("HelpBack"));
    auto* Forward = new QPushButton(QStringLiteral("&Forward"), this);
    Forward->setObjectName(QStringLiteral("HelpForward"));
    // Both start disabled; the browser's backwardAvailable and forwardAvailable signals enable
    // them once there is history.
    Back->setEnabled(false);
    Forward->setEnabled(false);
    connect(Back, &QPushButton::clicked, Browser, &QTextBrowser::backward);
    connect(Forward, &QPushButton::clicked, Browser, &QTextBrowser::forward);
    connect(Browser, &QTextBrowser::backwardAvailable, Back, &QPushButton::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, Forward, &QPushButton::setEnabled);
    // Esc only closes the window; the object stays, so later calls to ShowContents reuse it.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &QWidget::close);

    auto* Buttons = new QHBoxLayout;
    Buttons->addWidget(Back);
    Buttons->addWidget(Forward);
    Buttons->addStretch(1);
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Buttons);
    Layout->addWidget(Browser, 1);
}

void THelpWindow::ShowContents(const QString& HelpFile) {
    // The check comes first, so a missing file raises an error with its name instead of being
    // loaded.
    if (!QFileInfo(HelpFile).isFile())
        throw std::runtime_error("Help file not found: " + HelpFile.toStdString());
    Browser->setSource(QUrl::fromLocalFile(QFileInfo(HelpFile).absoluteFilePath()));
    // A new help file starts a new history, so Back cannot lead into the previously shown file.
    Browser->clearHistory();
    // A window that is already visible keeps the place the user moved it to.
    if (!isVisible())
        CenterOver(*this, parentWidget());
    show();
    raise();
    activateWindow();
    Browser->setFocus();
}

QString THelpWindow::CurrentFile() const {
    // Empty when the source is not a local file, or when nothing has been loaded yet.
    return Browser->source().toLocalFile();
}
