#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// One of the main window's two status bars: panel 0 a fixed label 60 pixels wide ("Message:",
// "Status:"), panel 1 the text the program writes. Both panels are labels, so a screen reader
// reads them.
class TStatusBar : public QWidget {
public:
    TStatusBar(const QString& Caption, QWidget* Parent);

    // Panel 1.
    QString Text() const;
    void SetText(const QString& Text);

private:
    QLabel* Caption;
    QLabel* Panel;
};
