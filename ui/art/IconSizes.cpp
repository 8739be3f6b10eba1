#include "ui/art/IconSizes.h"

#include "ui/art/ProgramArt.h"

QImage ProgramIconAt(int Size) {
    const QImage Drawn = ProgramIcon();
    const int Side = Drawn.width();
    if (Size == Side)
        return Drawn;
    // A rounded-up multiple: Size 48 gives Factor 2, a 64-pixel repeat that is then smoothed down
    // to 48; Size 16 gives 1, the drawn picture smoothed down.
    const int Factor = (Size + Side - 1) / Side;
    const QImage Repeated =
        Drawn.convertToFormat(QImage::Format_ARGB32)
            .scaled(Side * Factor, Side * Factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (Repeated.width() == Size)
        return Repeated;
    return Repeated.scaled(Size, Size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
