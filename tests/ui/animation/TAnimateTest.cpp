/*
 * Tests TAnimate against a small clip that MakeAvi builds in memory. Opening a clip sizes the
 * widget to the frame and shows frame 0. While the player is active it loops the frames and emits
 * FrameShown for each one. Starting again or reopening returns to frame 0, and a file that cannot
 * be read leaves the player closed and makes it throw AnimateError. Each test writes its clip into
 * a temporary folder and reads the shown colour from a grab of the widget.
 */
#include "ui/animation/TAnimate.h"

#include "tests/ui/animation/AviBytes.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Frame i is filled with Colours[i], so a shown colour tells which frame is on screen.
const QList<QRgb> Colours{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};

// A clip of three frames in one colour each, 8 x 6 pixels, 25 frames a second.
QByteArray ThreeColourClip() {
    ClipShape Shape;
    Shape.Width = 8;
    Shape.Height = 6;
    Shape.Palette = Colours;
    // 40'000 microseconds is 40 ms a frame, which FrameIntervalMs reports as 40.
    Shape.MicrosecondsPerFrame = 40'000;
    for (const QRgb Colour : Colours)
        Shape.Frames.push_back(StoredFrame(Shape, std::vector<QRgb>(8 * 6, Colour)));
    return MakeAvi(Shape);
}

class TAnimateTest : public ::testing::Test {
protected:
    // A failed open is reported but does not stop the test, and the path is returned either way.
    QString Write(const QString& Name, const QByteArray& Bytes) {
        const QString Path = Folder.filePath(Name);
        QFile File(Path);
        EXPECT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Bytes);
        return Path;
    }

    // (4, 3) lies inside the 8 x 6 frame, and every frame is a single colour, so any inside pixel
    // would do.
    QRgb ShownColour() { return Player.grab().toImage().pixel(4, 3); }

    // Members are destroyed in reverse order, so Player goes before the folder that holds its
    // clip.
    QTemporaryDir Folder;
    TAnimate Player;
};

TEST_F(TAnimateTest, OpeningTakesTheFrameSizeAndShowsTheFirstFrame) {
    // The widget is sized first so the test shows that opening replaces that size with the clip's
    // 8 x 6.
    Player.resize(260, 70);
    Player.SetFileName(Write("clip.avi", ThreeColourClip()));

    EXPECT_TRUE(Player.IsOpen());
    EXPECT_FALSE(Player.Active());
    EXPECT_EQ(Player.size(), QSize(8, 6));
    EXPECT_EQ(Player.FrameCount(), 3);
    EXPECT_EQ(Player.FrameIntervalMs(), 40);
    EXPECT_EQ(ShownColour(), Colours[0]);
}

TEST_F(TAnimateTest, PlaysInALoopWhileActiveAndStopsWhereItIs) {
    Player.SetFileName(Write("clip.avi", ThreeColourClip()));
    Player.show();
    QSignalSpy Frames(&Player, &TAnimate::FrameShown);

    Player.SetActive(true);
    EXPECT_TRUE(Player.Active());
    // Seven frames cover two full loops of three plus the wrap back to 0.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Frames.count() >= 7; }, 5000));
    Player.SetActive(false);

    std::vector<int> Sequence;
    for (const QList<QVariant>& Frame : Frames)
        Sequence.push_back(Frame.at(0).toInt());
    // Frames emitted after the seventh, before SetActive(false) took effect, are dropped.
    Sequence.resize(7);
    EXPECT_EQ(Sequence, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
    EXPECT_EQ(Player.FramesShown(), static_cast<quint64>(Frames.count()));

    const qsizetype Stopped = Frames.count();
    // 200 ms is five frame intervals, so a player that kept running would add frames here.
    QTest::qWait(200);
    EXPECT_EQ(Frames.count(), Stopped);
    // The shown colour matches CurrentFrame, so stopping leaves the last frame on screen instead
    // of going back to frame 0.
    EXPECT_EQ(ShownColour(), Colours[static_cast<qsizetype>(Player.CurrentFrame())]);
}

TEST_F(TAnimateTest, StartingAgainBeginsAtTheFirstFrame) {
    Player.SetFileName(Write("clip.avi", ThreeColourClip()));
    Player.SetActive(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Player.CurrentFrame() == 2; }, 5000));
    Player.SetActive(false);
    Player.SetActive(true);
    // This is checked straight after SetActive(true), without waiting for a frame.
    EXPECT_EQ(Player.CurrentFrame(), 0);
    EXPECT_EQ(ShownColour(), Colours[0]);
}

TEST_F(TAnimateTest, OpeningAnotherClipStopsPlaying) {
    const QString Path = Write("clip.avi", ThreeColourClip());
    Player.SetFileName(Path);
    Player.SetActive(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Player.CurrentFrame() == 1; }, 5000));

    // Reopening the same path counts as opening another clip.
    Player.SetFileName(Path);
    EXPECT_FALSE(Player.Active());
    EXPECT_EQ(Player.CurrentFrame(), 0);
}

TEST_F(TAnimateTest, ClipThatCannotBeOpenedLeavesThePlayerEmpty) {
    const QByteArray Clip = ThreeColourClip();
    const QString Paths[] = {Folder.filePath("missing.avi"),
                             Write("text.avi", "not a clip at all\n"),
                             Write("cut.avi", Clip.left(Clip.size() / 2))};
    for (const QString& Path : Paths) {
        SCOPED_TRACE(Path.toStdString());
        // A good clip is opened first, so each case checks that a failure clears the state left by
        // the earlier clip.
        Player.SetFileName(Write("good.avi", Clip));
        try {
            Player.SetFileName(Path);
            ADD_FAILURE() << "opened";
        } catch (const AnimateError& Error) {
            // what() is the fixed message, and Reason carries the cause.
            EXPECT_STREQ(Error.what(), "Cannot open AVI");
            EXPECT_FALSE(Error.Reason.empty());
        }
        EXPECT_FALSE(Player.IsOpen());
        EXPECT_EQ(Player.FrameCount(), 0);
        // FileName keeps the path that failed to open.
        EXPECT_EQ(Player.FileName(), Path);
        EXPECT_THROW(Player.SetActive(true), AnimateError);
        EXPECT_FALSE(Player.Active());
        EXPECT_NO_THROW(Player.SetActive(false));
    }
}

} // namespace
