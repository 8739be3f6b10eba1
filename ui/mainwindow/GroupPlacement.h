#pragma once

#include <QPoint>
#include <QRect>
#include <optional>

// Where the main window's three step groups lie, and where each group's inner panel lies in its
// group: the three-step layout, and the USB layout that hides the COM-port step and gives the
// other two more room.
struct GroupPlacement {
    QRect FileName;
    std::optional<QRect> OpenCom; // none: the step is hidden
    QRect Download;
    QPoint Panel;
};

inline constexpr GroupPlacement ThreeStepGroups{QRect(7, 5, 320, 100), QRect(7, 110, 320, 100),
                                                QRect(7, 215, 320, 100), QPoint(5, 20)};

inline constexpr GroupPlacement UsbGroups{QRect(7, 15, 320, 140), std::nullopt,
                                          QRect(7, 170, 320, 140), QPoint(5, 40)};
