#include "ui/common/TStatusBar.h"

#include "ui/common/AccessibleRole.h"
#include "ui/common/OneLineFit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

namespace {

constexpr int CaptionWidth = 60;

QLabel* SunkenLabel(const QString& Text, QWidget* Parent) {
    auto* Label = new QLabel(Text, Parent);
    Label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Label->setTextFormat(Qt::PlainText);
    return Label;
}

} // namespace

TStatusBar::TStatusBar(const QString& CaptionText, QWidget* Parent)
    : QWidget(Parent), Caption(SunkenLabel(CaptionText, this)), Panel(SunkenLabel({}, this)) {
    // Wider only when the font needs it, so that the caption is never cut off.
    Caption->setFixedWidth(std::max(CaptionWidth, Caption->sizeHint().width()));
    Caption->setObjectName(QStringLiteral("Panel0"));
    Panel->setObjectName(QStringLiteral("Panel1"));
    SetAccessibleRole(*this, QAccessible::StatusBar);
    // A long message must not widen the window: the label may shrink below its text.
    Panel->setMinimumWidth(1);
    Panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(2);
    Layout->addWidget(Caption);
    Layout->addWidget(Panel, 1);
}

void TStatusBar::SetText(const QString& Text) {
    // The detection writes the same text every 2 s: fitted once is enough.
    if (Text == Whole)
        return;
    Whole = Text;
    // Not the caption as well, nor as its buddy: a screen reader would read the caption twice.
    Panel->setAccessibleName(Text);
    ShowOnOneLine(*Panel, Text);
}

void TStatusBar::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    // The layout has placed panel 1 already: fit the text to its new width.
    ShowOnOneLine(*Panel, Whole);
}
