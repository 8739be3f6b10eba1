#pragma once

// The application's title: the caption of every message box and of the error display.
inline constexpr char ApplicationTitle[] = "Firmware Downloader";
