#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class TAnimate;

// The progress dialog of a download: an animation, one line of text, a progress bar and a
// Cancel button. It holds no download logic: the download writes text and position into it
// and takes the cancel request from it. The user cannot close it; the download does. A dialog to
// screen readers, but never modal: the download's waits run the event loop while it shows.
class TDownloading : public QDialog {
public:
    // Builds the form from its layout with no cancel request, then runs FormCreate. No parent:
    // the download owns the dialog and destroys it when it ends.
    TDownloading();

    // Shows the dialog without making it modal, centred over Owner's window (on the screen
    // when Owner is null), which the window system is told is its owner, and activates it with
    // the focus on Cancel.
    void ShowOver(const QWidget* Owner);

    // Closes the dialog when the download ends, the one close it takes: a close asked for by
    // the user or the window system (there is no close button, but a key or a task bar may
    // still ask) is refused.
    void CloseAtEnd();

    // Sets the text line, which screen readers read as the label's name. The label takes the
    // width of its text; text wider than the dialog is cut off at the dialog's right edge, the
    // dialog keeps its size.
    void SetInfoText(const QString& Text);

    // The cancel request, kept in the "Tag" property of Cansel: 0 none, 1 Cancel was clicked
    // (or Esc or Enter pressed) since the download last looked.
    int CancelRequest() const;
    // True when there is a request, which is then reset to 0.
    bool TakeCancelRequest();

    // Asks for a cancel, as a click on Cancel does, and does not close the dialog. QDialog calls
    // it for Esc.
    void reject() override;

    // The components, named as in the form.
    TAnimate* Animate;
    QLabel* InfoText;
    QProgressBar* ProgressBar;
    QPushButton* Cansel;

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    // Enter asks for a cancel, as a click on Cancel does, and does not close the dialog.
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void FormCreate();
    void FormShow();
    void FormHide();
    void CanselClick();

    bool Ending = false;
};
