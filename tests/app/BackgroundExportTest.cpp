// Exports and copies of large images run off the window's thread: the
// window's event loop goes on while a 16384 x 12000 image is saved (the
// longest gap between its timer's ticks is printed, not judged: speed is the
// benchmarks' business), the file is the one the window's own export writes,
// Cancel writes nothing, nor does a window closed meanwhile, and a large copy
// reaches the clipboard as PNG bytes.
#include "app/BackgroundJob.h"
#include "app/Controls.h"
#include "app/MainFormImage.h"
#include "app/MainForms.h"
#include "engine/ArtLabel.h"
#include "export/ImageFormats.h"
#include "support/MainWindowFixture.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QTimer>

#include <gtest/gtest.h>

#include <iostream>

namespace {
class BackgroundExportTest : public ShownWindowTest {
protected:
    void FixedSize(int width, int height)
    {
        TMainFormImage& image = form->ImagePart();
        image.SizeModeComboBox->setCurrentIndex(2);
        image.WidthSpinEdit->SetValue(width);
        image.HeightSpinEdit->SetValue(height);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Runs the event loop until the job under way ends (at most two minutes),
    // counting a 10 ms timer's ticks and the longest gap between two.
    struct Ticks {
        int Count = 0;
        qint64 LongestGapMs = 0;
        bool Ended = false;
    };
    Ticks RunUntilDone()
    {
        Ticks ticks;
        TBackgroundJob* job = form->RunningJob();
        if (!job)
            return ticks;
        QEventLoop loop;
        QElapsedTimer sinceTick;
        sinceTick.start();
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            ticks.LongestGapMs = std::max(ticks.LongestGapMs, sinceTick.restart());
            ++ticks.Count;
        });
        QObject::connect(job, &TBackgroundJob::Finished, &loop, [&] {
            ticks.Ended = true;
            loop.quit();
        });
        QTimer::singleShot(120000, &loop, &QEventLoop::quit); // bounded: never hangs
        timer.start();
        loop.exec();
        return ticks;
    }

    QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};
} // namespace

TEST_F(BackgroundExportTest, TheWindowKeepsAnsweringWhileALargeImageIsSaved)
{
    FixedSize(16384, 12000);
    const QString path = folder.filePath("huge.png");
    form->StartExport(path, FilterIndexOf(ExportFormat::Png));
    ASSERT_NE(form->RunningJob(), nullptr); // not saved on the window's thread
    const Ticks ticks = RunUntilDone();
    ASSERT_TRUE(ticks.Ended);
    std::cout << "16384 x 12000 export: " << ticks.Count << " timer ticks, longest gap " << ticks.LongestGapMs
              << " ms\n";
    EXPECT_GE(ticks.Count, 10); // the window's loop ran all along
    EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join("; ").toStdString();
    EXPECT_EQ(QImageReader(path).size(), QSize(16384, 12000));
}

TEST_F(BackgroundExportTest, ABackgroundExportWritesTheBytesOfTheWindowsOwnExportAndCancelWritesNothing)
{
    // The window's text, drawn on other threads than the window's own export
    // draws it on, with the same pixels.
    form->TransparentCheckBox->setChecked(true);
    auto* dpi = form->findChild<TSpinEdit*>(QStringLiteral("DpiSpinEdit"));
    ASSERT_NE(dpi, nullptr);
    dpi->SetValue(300); // the print resolution goes into the file too
    FixedSize(2600, 1600); // past the size that goes to a thread
    ASSERT_GT(form->ImagePart().ExportPixels(), TMainFormImage::kBackgroundPixels);
    for (const ExportFormat format : {ExportFormat::Png, ExportFormat::Jpeg, ExportFormat::Gif, ExportFormat::PngAlpha}) {
        SCOPED_TRACE(FilterIndexOf(format));
        const QString direct = folder.filePath("direct");
        const QString threaded = folder.filePath("threaded");
        form->ExportImage(direct, FilterIndexOf(format));
        form->StartExport(threaded, FilterIndexOf(format));
        ASSERT_TRUE(RunUntilDone().Ended);
        EXPECT_TRUE(Read(threaded) == Read(direct));
    }

    // Cancelled while it draws (a drawing long enough to be cancelled during).
    FixedSize(16384, 6000);
    const QString cancelled = folder.filePath("cancelled.png");
    form->StartExport(cancelled, FilterIndexOf(ExportFormat::Png));
    TBackgroundJob* job = form->RunningJob();
    ASSERT_NE(job, nullptr);
    job->Cancel(); // what the progress box's Cancel does
    EXPECT_TRUE(job->Wait(120000));
    EXPECT_FALSE(QFile::exists(cancelled));
    EXPECT_TRUE(dialogs->errors.isEmpty());
}

TEST_F(BackgroundExportTest, ALargeCopyReachesTheClipboardAsAPng)
{
    FixedSize(2600, 1600);
    QGuiApplication::clipboard()->clear();
    form->ImagePart().CopyImage();
    ASSERT_NE(form->RunningJob(), nullptr);
    ASSERT_TRUE(RunUntilDone().Ended);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->hasFormat("image/png"));
    const QImage pasted = QImage::fromData(data->data("image/png"), "PNG");
    EXPECT_EQ(pasted.size(), QSize(2600, 1600));
}

TEST_F(BackgroundExportTest, ClosingTheWindowDuringALargeExportEndsCleanlyAndWritesNoFile)
{
    FixedSize(16384, 12000); // a drawing long enough to close the window during
    dialogs->unsavedWhenNoAnswer = IFormDialogs::UnsavedAnswer::Discard;
    const QString path = folder.filePath("closed.png");
    form->StartExport(path, FilterIndexOf(ExportFormat::Png));
    TBackgroundJob* job = form->RunningJob();
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(form->close());
    form.reset(); // what the program's end does: the job goes with the window

    // The drawing was under way, so nothing may be written, then or later:
    // neither the file nor a part of it beside.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}
