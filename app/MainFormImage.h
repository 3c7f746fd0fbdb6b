// The main window's image part: the "Image" group (size mode, width and
// height, margin, scale, background picture and its placement, copy), the
// preview of the whole image, the clipboard and dragging the image out.
//
// In "Preview size" at 1x, the start-up state, the art label is the preview,
// as it always was. Any other setting lays a TImagePreview over the label that
// shows the image whole, scaled down to fit and rendered at the size it is
// shown (so a large image costs what the preview shows), with its zoom and
// size under the preview. What is copied, dragged or exported is always the
// image at its full size and scale.
//
// The view's zoom: fit (at first: the whole image, never enlarged) or one a
// person chose (Ctrl+wheel, Ctrl++ and Ctrl+-, Ctrl+1 for 100 %, Ctrl+0 back
// to fit, a double click between the two). A chosen zoom shows the image
// rendered at that zoom, panned where it is larger than the preview; it stops
// where the rendered picture would pass kMaxViewPixels, so a close look at a
// huge image costs no more than that.
#pragma once

#include "app/ImageProjectSections.h"
#include "app/ImageSettings.h"
#include "engine/Render.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;
class TArtLabel;
class TBitmap;
class TPicture;
struct TDesign;
class TCutNotice;
class TImagePreview;
class TMainForm;
class TSpinEdit;

class TMainFormImage : public QObject {
    Q_OBJECT
public:
    explicit TMainFormImage(TMainForm& form);
    ~TMainFormImage() override;

    // What the controls say, within range.
    TImageSettings Settings() const;
    // Shows the settings in the controls (clamped to the window's ranges).
    void SetSettings(const TImageSettings& settings);

    TImageProjectSections ProjectSections() const;
    // Applies what a project file holds. A background picture that cannot be
    // read (damaged or gone) leaves no picture, keeps its path for the next
    // save, and is named in the result ("Cannot read picture <path>: <reason>";
    // empty when the picture loaded or none is named), so the rest of the
    // project still loads.
    QString ApplyProjectSections(const TImageProjectSections& sections);

    // The image as it is exported (full size and scale): over the panel's
    // colour, or with its alpha channel when Transparent is ticked.
    QImage CurrentImage();
    // The image's 24-bit pixels as exported: at preview size and 1x the
    // preview's own pixels, else the window's design rendered at the
    // preview's size, drawing from the label's random generator; a
    // transparent design over the panel's colour.
    void TakePicture(TBitmap& picture);
    // The image with its true alpha channel, rendered as TakePicture renders.
    QImage AlphaImage();
    // The window's design as an SVG or PDF of outlines and picture layers
    // (export/VectorExport.h), at the size and scale it exports.
    void ExportOutlines(const QString& fileName, bool pdf);
    // Copies the image to the clipboard: a large one is drawn and encoded off
    // the window's thread (MainFormBackground.cpp), as a PNG the clipboard
    // hands out as it is, so pasting it elsewhere does not stall the window.
    void CopyImage();
    // How a render of the image as exported is asked for (the design shown
    // and the window's random generator aside): its client size, kind and
    // backdrop.
    TImageRenderOptions ExportRenderOptions(bool alpha) const;
    // The exported image's pixel count; 0 when it cannot be made.
    qint64 ExportPixels() const;
    // Above this many pixels, exports and copies run off the window's thread.
    static constexpr qint64 kBackgroundPixels = 4'000'000;

    // What a drag of the image carries: the image itself, and a PNG file of
    // it (file managers take files). The caller owns the result.
    class QMimeData* DragData();

    // Shows the design's image settings and background as a project load
    // does: a background picture the design could not read (null with its
    // path set) leaves no picture and keeps its path for the next save.
    void ShowDesign(const TDesign& design);
    // Puts the design's background back without the controls' events, for
    // an undo step; the transfer that follows shows it.
    void RestoreBackground(const TDesign& design);
    // The background picture's file; empty for none.
    QString BackgroundPath() const { return FBackgroundPath; }

    // Loads a background picture; on failure the previous one stays and the
    // error is raised.
    void SetBackgroundPicture(const QString& fileName);
    void RemoveBackgroundPicture();

    // The design or the room changed: show it again.
    void DesignChanged();

    static constexpr double kMinViewZoom = 0.05;
    static constexpr double kMaxViewZoom = 8.0;
    static constexpr double kViewZoomStep = 1.25;
    static constexpr qint64 kMaxViewPixels = 4096LL * 4096LL;
    // A zoom step closer (+) or away (-) from the zoom shown now.
    void ZoomBy(int steps);
    void ZoomToFit();
    void ZoomToActual();
    // Fit to 100 % and back (a double click).
    void ToggleZoom();
    // The zoom the preview shows the image at; whether that is the fit.
    double ShownZoom() const { return FShownZoom; }
    bool ZoomIsFit() const { return !FViewZoom; }

    QGroupBox* ImageGroupBox = nullptr;
    QComboBox* SizeModeComboBox = nullptr;
    TSpinEdit* WidthSpinEdit = nullptr;
    TSpinEdit* HeightSpinEdit = nullptr;
    TSpinEdit* MarginSpinEdit = nullptr;
    QComboBox* ScaleComboBox = nullptr;
    QLabel* ZoomLabel = nullptr;
    QPushButton* BackgroundButton = nullptr;
    QComboBox* BackgroundModeComboBox = nullptr;
    QPushButton* BackgroundRemoveButton = nullptr;
    QPushButton* CopyButton = nullptr;
    TImagePreview* Preview = nullptr;
    // Under the preview: in Preview size mode, says when the picture cuts
    // the drawing (CutNotice.h).
    TCutNotice* CutNotice = nullptr;
    // Whether the drawing runs past the picture's edges (Preview size only).
    bool DrawingIsCut();

private:
    void BuildControls();
    void ConnectControls();
    void ShowPreview();
    void ControlsChanged();
    void BackgroundButtonClick();
    void BackgroundModeChange();
    void ShowBackgroundThumbnail();
    void UseBackgroundPicture(const TPicture& picture, const QString& fileName);
    // A person changed the background: an undo step once the change is complete.
    void BackgroundEdited();
    void StartDrag();
    QSize PreviewSize() const;
    QImage RenderDesign(bool alpha);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Whether the label itself shows the image: preview size at 1x, at 100 %.
    bool LabelIsThePreview() const;
    void SetViewZoom(std::optional<double> zoom);

    TMainForm& FForm;
    TArtLabel& FLabel;
    std::optional<double> FViewZoom; // none: fit
    double FShownZoom = 1.0;
    QTimer* FPreviewTimer = nullptr;
    QString FBackgroundPath;
    bool FShowing = false; // SetSettings is writing the controls
    std::unique_ptr<QTemporaryDir> FDragFolder;
};
