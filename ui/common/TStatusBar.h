#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// One of the main window's two status bars: panel 0 a fixed label 60 pixels wide ("Message:",
// "Status:"), panel 1 the text the program writes. To a screen reader the bar is a status bar
// and both panels are labels named by their text, so it reads "Status: " and the text. The
// window's width is fixed, so a text wider than panel 1 is condensed, or cut short with its whole
// text in the tooltip; panel 1's accessible name is the whole text either way.
class TStatusBar : public QWidget {
public:
    TStatusBar(const QString& Caption, QWidget* Parent);

    // Panel 1, the whole text however it is shown.
    QString Text() const { return Whole; }
    void SetText(const QString& Text);

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    QLabel* Caption;
    QLabel* Panel;
    QString Whole;
};
