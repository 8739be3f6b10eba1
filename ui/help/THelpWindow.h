#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;

// The program's help viewer: a window of its own that shows the HTML help files and follows
// their links, so help works without any other viewer installed. Back, Forward and Esc (close)
// work from the keyboard. A window ("frame") to screen readers, as the main window is.
class THelpWindow : public QWidget {
public:
    explicit THelpWindow(QWidget* Owner);

    // Shows the file's first page and brings the window forward. Throws std::runtime_error
    // naming the file when there is no such file.
    void ShowContents(const QString& HelpFile);

    // The file shown now.
    QString CurrentFile() const;

private:
    QTextBrowser* Browser;
};
