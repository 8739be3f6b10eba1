#pragma once

#include <QDialog>

// The About box: the product's name and version, the logo and the program icon. OK, Enter,
// Esc and the close box close it; it has no other behaviour.
class TAboutBox : public QDialog {
public:
    explicit TAboutBox(QWidget* Owner);
};
