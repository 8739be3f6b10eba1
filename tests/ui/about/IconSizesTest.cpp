/*
 * Checks ProgramIconAt: 32 gives the drawn icon, whole multiples repeat each pixel, and other
 * sizes keep a transparent outside and an opaque middle.
 */
#include "ui/art/IconSizes.h"

#include "ui/art/ProgramArt.h"

#include <gtest/gtest.h>

namespace {

TEST(IconSizes, TheDrawnSizeIsTheDrawnIcon) {
    EXPECT_EQ(ProgramIconAt(32), ProgramIcon());
}

TEST(IconSizes, AWholeMultipleRepeatsEveryPixel) {
    const QImage Drawn = ProgramIcon();
    for (const int Size : {64, 128, 256}) {
        const QImage Icon = ProgramIconAt(Size);
        ASSERT_EQ(Icon.size(), QSize(Size, Size));
        // For 64 the factor is 2, so pixel (5,7) must equal drawn pixel (2,3).
        const int Factor = Size / 32;
        for (int Y = 0; Y < Size; ++Y)
            for (int X = 0; X < Size; ++X)
                ASSERT_EQ(Icon.pixel(X, Y), Drawn.pixel(X / Factor, Y / Factor))
                    << Size << " at " << X << "," << Y;
    }
}

TEST(IconSizes, OtherSizesKeepTheTransparentOutsideAndTheOpaquePanel) {
    for (const int Size : {16, 22, 24, 48}) {
        const QImage Icon = ProgramIconAt(Size);
        ASSERT_EQ(Icon.size(), QSize(Size, Size));
        // The bottom-left and top-right corners stay transparent at every size.
        EXPECT_EQ(qAlpha(Icon.pixel(0, Size - 1)), 0) << Size;
        EXPECT_EQ(qAlpha(Icon.pixel(Size - 1, 0)), 0) << Size;
        // For 48 this samples (24,16).
        EXPECT_EQ(qAlpha(Icon.pixel(Size / 2, Size / 3)), 255) << Size;
    }
}

} // namespace
