#pragma once

#include <QIcon>

// The progress dialog's own icon, 32 x 32 pixels.
QIcon DownloadingIcon();
