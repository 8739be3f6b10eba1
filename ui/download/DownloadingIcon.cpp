/*
 * Builds the progress dialog's icon from an XPM image kept in the source as an array of strings.
 * The first string is the XPM header, the next lines give each character's colour, and the rest
 * are the pixel rows. Nothing is cached: each call parses the array into a new pixmap.
 */
#include "ui/download/DownloadingIcon.h"

#include <QPixmap>

namespace {

// A green arrow going down into a fire-alarm panel: firmware on its way in. 32 x 32 pixels in
// colours of the 16-colour palette.
const char* const DownloadingXpm[] = {
    "32 32 9 1",
    "  c None",
    ". c #000000",
    "l c #00FF00",
    "g c #008000",
    "r c #FF0000",
    "m c #800000",
    "f c #FF00FF",
    "y c #FFFF00",
    "o c #808000",
    "            ........            ",
    "            .lllllg.            ",
    "            .lllllg.            ",
    "            .lllllg.            ",
    "            .lllllg.            ",
    "            .lllllg.            ",
    "            .lllllg.            ",
    "            .lllllg.            ",
    "      .......llllll.......      ",
    "       .lllllllllllllllg.       ",
    "        .lllllllllllllg.        ",
    "         .lllllllllllg.         ",
    "          .lllllllllg.          ",
    "           .lllllllg.           ",
    "            .llllll.            ",
    "   ..........................   ",
    "   .ffffffffffffffffffffffff.   ",
    "   .frrrrrrrrrrrrrrrrrrrrrrm.   ",
    "   .fr....................rm.   ",
    "   .fr.gggggggggggggggggg.rm.   ",
    "   .fr.gglllllllllllggggg.rm.   ",
    "   .fr.gggggggggggggggggg.rm.   ",
    "   .fr.ggllllllllllllllgg.rm.   ",
    "   .fr.gggggggggggggggggg.rm.   ",
    "   .fr.gggggggggggggggggg.rm.   ",
    "   .fr....................rm.   ",
    "   .frrrrrrrrrrrrrrrrrrrrrrm.   ",
    "   .frrrlllrrryyyrrrooorrrrm.   ",
    "   .frrrlllrrryyyrrrooorrrrm.   ",
    "   .frrrrrrrrrrrrrrrrrrrrrrm.   ",
    "   .fmmmmmmmmmmmmmmmmmmmmmmm.   ",
    "   ..........................   ",
};

} // namespace

// QPixmap parses the XPM array. An array it cannot read gives a null pixmap, and so an empty icon,
// rather than an error.
QIcon DownloadingIcon() {
    return QIcon(QPixmap(DownloadingXpm));
}
