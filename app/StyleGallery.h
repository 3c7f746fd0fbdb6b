// The style gallery: a panel in the window's side column, under the Image
// group, showing every style (built-in, then the user's) as a thumbnail drawn
// with the window's own text. Clicking one applies it through the window's
// style entry point; "Save as style ..." keeps the current design as a style
// of the user's, which can be renamed and deleted here; Close hides the
// panel until it is asked for again.
//
// Thumbnails are drawn one per timer tick, so the dialog opens at once and
// the window keeps answering while they fill in.
#pragma once

#include "app/Styles.h"

#include <QGroupBox>
#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;
class TMainForm;
class TStyleThumbnailer;

class TStyleGallery : public QGroupBox {
    Q_OBJECT
public:
    // `apply` is called with the style a person clicks.
    TStyleGallery(TMainForm& form, std::function<void(const TStyle&)> apply);
    ~TStyleGallery() override;

    // Lists the styles again and redraws every thumbnail with the window's
    // current text.
    void Refresh();
    // Whether every thumbnail has been drawn, and how long the last fill took.
    bool Filled() const;
    // Selects the style of that name and scrolls it into view (a style just saved).
    void ShowStyle(const QString& name);
    qint64 FillMilliseconds() const { return FFillMilliseconds; }

    QListWidget* StyleList = nullptr;
    QPushButton* SaveStyleButton = nullptr;
    QPushButton* RenameButton = nullptr;
    QPushButton* DeleteButton = nullptr;

    // Four times as wide as tall: a word of ten letters shows whole.
    static constexpr int ThumbnailWidth = 264;
    static constexpr int ThumbnailHeight = 72;

signals:
    // Hide was clicked: the panel is hidden.
    void Closed();

private:
    void DrawNextThumbnail();
    void StyleClicked(QListWidgetItem* item);
    void SelectionChanged();
    void SaveStyleClick();
    void RenameClick();
    void DeleteClick();
    const TStyle* SelectedStyle() const;

    TMainForm& FForm;
    std::function<void(const TStyle&)> FApply;
    std::vector<TStyle> FStyles; // in the list's order
    std::unique_ptr<TStyleThumbnailer> FThumbnailer;
    QTimer* FTimer = nullptr;
    QTimer* FTextTimer = nullptr; // the thumbnails follow the window's text once typing pauses
    int FNextThumbnail = 0;
    QString FText;
    QElapsedTimer FFillClock;
    qint64 FFillMilliseconds = -1;
    bool FFolderProblemShown = false;
};
