/*
 * Shows the styles as a grid of thumbnails drawn with the user's own text and passes a clicked
 * style to the FApply callback. Refresh loads the styles into FStyles and fills the list with
 * placeholders in the same order, so a row number indexes both; a zero-interval timer then draws
 * one thumbnail per tick until Filled. Edits to the text restart a second timer that refreshes the
 * gallery after a pause. Renaming and deleting go through the selected style and end in another
 * Refresh.
 */
#include "app/StyleGallery.h"

#include "app/FormDialogs.h"
#include "app/MainFormStyles.h"
#include "app/MainForms.h"
#include "app/StyleThumbnails.h"
#include "app/TextBox.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace {
// Shown while a thumbnail waits its turn, so the grid keeps its shape.
QIcon PlaceholderIcon()
{
    QPixmap blank(TStyleGallery::ThumbnailWidth, TStyleGallery::ThumbnailHeight);
    blank.fill(QColor(235, 235, 235));
    return QIcon(blank);
}

// A thumbnail centred on a box of the list's icon size, so captions line up.
QIcon ThumbnailIcon(const QImage& thumbnail)
{
    QPixmap box(TStyleGallery::ThumbnailWidth, TStyleGallery::ThumbnailHeight);
    box.fill(Qt::transparent);
    QPainter painter(&box);
    // Half the spare room goes on each side: a picture 100 wide in a box 160 wide starts at 30.
    painter.drawImage((box.width() - thumbnail.width()) / 2, (box.height() - thumbnail.height()) / 2, thumbnail);
    // Painting must end before the pixmap is copied into the icon.
    painter.end();
    QIcon icon(box);
    icon.addPixmap(box, QIcon::Selected); // the style's own colours, not tinted by the selection
    return icon;
}
} // namespace

TStyleGallery::TStyleGallery(TMainForm& form, std::function<void(const TStyle&)> apply)
    : QGroupBox(QStringLiteral("Styles"), &form), FForm(form), FApply(std::move(apply))
{
    setObjectName(QStringLiteral("StyleGallery"));
    setWindowTitle(QStringLiteral("Styles"));

    StyleList = new QListWidget(this);
    StyleList->setObjectName(QStringLiteral("StyleList"));
    StyleList->setViewMode(QListView::IconMode);
    StyleList->setIconSize(QSize(ThumbnailWidth, ThumbnailHeight));
    StyleList->setGridSize(QSize(ThumbnailWidth + 16, ThumbnailHeight + 30));
    StyleList->setResizeMode(QListView::Adjust);
    // Keeps the items from being dragged out of their places in the grid.
    StyleList->setMovement(QListView::Static);
    StyleList->setUniformItemSizes(true);
    StyleList->setSelectionMode(QAbstractItemView::SingleSelection);

    SaveStyleButton = new QPushButton(QStringLiteral("Save as style ..."), this);
    SaveStyleButton->setToolTip(QStringLiteral("Keeps the current design, without its text, as a style of your own"));
    RenameButton = new QPushButton(QStringLiteral("Rename ..."), this);
    DeleteButton = new QPushButton(QStringLiteral("Delete"), this);
    auto* closeButton = new QPushButton(QStringLiteral("Hide"), this);
    closeButton->setObjectName(QStringLiteral("GalleryCloseButton"));
    closeButton->setToolTip(QStringLiteral("Hides the gallery (View menu, or Styles ..., shows it again)"));
    RenameButton->setToolTip(QStringLiteral("Renames the selected style of yours"));
    DeleteButton->setToolTip(QStringLiteral("Deletes the selected style of yours"));
    StyleList->setToolTip(QStringLiteral("Click a style to apply it to your text"));

    auto* hint = new QLabel(QStringLiteral("Click a style to apply it to your text; every setting stays editable."),
                            this);
    hint->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SaveStyleButton);
    buttons->addWidget(RenameButton);
    buttons->addWidget(DeleteButton);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(StyleList, 1);
    layout->addLayout(buttons);
    // Two columns of thumbnails beside the preview; at least one row shows.
    StyleList->setMinimumSize(ThumbnailWidth + 40, ThumbnailHeight + 40);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);

    FTimer = new QTimer(this);
    FTimer->setInterval(0); // one thumbnail per pass of the event loop
    connect(FTimer, &QTimer::timeout, this, &TStyleGallery::DrawNextThumbnail);
    FTextTimer = new QTimer(this);
    FTextTimer->setSingleShot(true);
    // Each edit restarts this wait, so the thumbnails are drawn again half a second after the last
    // one and not at every key.
    FTextTimer->setInterval(500);
    connect(FTextTimer, &QTimer::timeout, this, [this] {
        // An edit that was undone within the wait leaves the text equal to FText and costs no
        // redraw; a hidden gallery is not redrawn from here.
        if (FForm.TextEdit->text() != FText && isVisible())
            Refresh();
    });
    connect(FForm.TextEdit, &QPlainTextEdit::textChanged, FTextTimer, qOverload<>(&QTimer::start));
    connect(StyleList, &QListWidget::itemClicked, this, &TStyleGallery::StyleClicked);
    connect(StyleList, &QListWidget::itemSelectionChanged, this, &TStyleGallery::SelectionChanged);
    connect(SaveStyleButton, &QPushButton::clicked, this, &TStyleGallery::SaveStyleClick);
    connect(RenameButton, &QPushButton::clicked, this, &TStyleGallery::RenameClick);
    connect(DeleteButton, &QPushButton::clicked, this, &TStyleGallery::DeleteClick);
    // Hides first, so whoever receives Closed finds the gallery already hidden.
    connect(closeButton, &QPushButton::clicked, this, [this] {
        hide();
        emit Closed();
    });
    Refresh();
}

// Defined here, where TStyleThumbnailer is a complete type, because destroying FThumbnailer has to
// delete one.
TStyleGallery::~TStyleGallery() = default;

// Starts over at any moment, even while thumbnails are still being drawn: the counter returns to 0
// and the timer carries on with the new list. It replaces FStyles, so a pointer obtained earlier
// from SelectedStyle must not be used afterwards.
void TStyleGallery::Refresh()
{
    const QString folderProblem = UserStylesFolderProblem();
    if (!folderProblem.isEmpty() && !FFolderProblemShown) {
        FFolderProblemShown = true; // once: the gallery lists the built-in styles meanwhile
        FForm.Dialogs().ShowError(QStringLiteral("Your own styles are not used: %1.").arg(folderProblem));
    }
    FStyles = AllStyles();
    FText = FForm.TextEdit->text();
    StyleList->clear();
    const QIcon placeholder = PlaceholderIcon();
    for (const TStyle& style : FStyles) {
        auto* item = new QListWidgetItem(placeholder, style.Name, StyleList);
        item->setToolTip(style.BuiltIn ? QStringLiteral("%1 (built in)").arg(style.Name)
                                       : QStringLiteral("%1 (your style)").arg(style.Name));
    }
    // The new list has nothing selected, so this turns off Rename and Delete.
    SelectionChanged();
    FNextThumbnail = 0;
    // Stays -1 until the last thumbnail is done, which tells an unfinished fill from a quick one.
    FFillMilliseconds = -1;
    FFillClock.start();
    FTimer->start();
}

bool TStyleGallery::Filled() const
{
    // An empty list counts as filled at once.
    return FNextThumbnail >= int(FStyles.size());
}

void TStyleGallery::DrawNextThumbnail()
{
    // Reached when there are no styles at all: the first tick just stops the timer.
    if (Filled()) {
        FTimer->stop();
        return;
    }
    // The renderer is a whole window of its own: made on the first tick, so
    // opening the gallery shows it at once.
    if (!FThumbnailer)
        FThumbnailer = std::make_unique<TStyleThumbnailer>();
    // The counter moves on before the drawing, so a style that fails is not tried again at the
    // next tick. It keeps its placeholder, and its tooltip gives the reason.
    const int index = FNextThumbnail++;
    QListWidgetItem* item = StyleList->item(index);
    // An empty text would draw nothing: the style's name stands in.
    const QString text = FText.trimmed().isEmpty() ? FStyles[index].Name : FText;
    try {
        item->setIcon(ThumbnailIcon(FThumbnailer->Render(FStyles[index], text, StyleList->iconSize())));
    } catch (const std::exception& error) {
        item->setToolTip(QString::fromUtf8(error.what()));
    }
    // Checked again after drawing, so the timer stops with the last thumbnail: of three styles,
    // the third tick draws index 2, brings the counter to 3 and records the time.
    if (Filled()) {
        FTimer->stop();
        FFillMilliseconds = FFillClock.elapsed();
    }
}

// Selects the first style of that name and brings it into view; an unknown name leaves the
// selection alone. Setting the row is no click, so the style is not applied to the design.
void TStyleGallery::ShowStyle(const QString& name)
{
    for (int row = 0; row < StyleList->count(); ++row) {
        if (FStyles[row].Name != name)
            continue;
        StyleList->setCurrentRow(row);
        StyleList->scrollToItem(StyleList->item(row));
        return;
    }
}

// A row can stay current after its item is deselected, so both are checked. The pointer leads into
// FStyles and holds until the next Refresh.
const TStyle* TStyleGallery::SelectedStyle() const
{
    const int row = StyleList->currentRow();
    const bool selected = row >= 0 && row < int(FStyles.size()) && StyleList->currentItem()->isSelected();
    return selected ? &FStyles[row] : nullptr;
}

void TStyleGallery::SelectionChanged()
{
    const TStyle* style = SelectedStyle();
    // Built-in styles can be neither renamed nor deleted, so the buttons need a selected style of
    // the user's own.
    const bool own = style && !style->BuiltIn;
    RenameButton->setEnabled(own);
    DeleteButton->setEnabled(own);
}

// Works on a click rather than on a change of selection, so clicking the style already selected
// applies it again.
void TStyleGallery::StyleClicked(QListWidgetItem* item)
{
    const int row = StyleList->row(item);
    if (row >= 0 && row < int(FStyles.size()))
        FApply(FStyles[row]);
}

void TStyleGallery::SaveStyleClick()
{
    // The window's own "Save as style ...", which also lists the styles here
    // again once one is saved.
    if (auto* styles = FForm.findChild<TMainFormStyles*>())
        styles->SaveAsStyle();
}

void TStyleGallery::RenameClick()
{
    const TStyle* style = SelectedStyle();
    if (!style)
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(this, QStringLiteral("Rename style"), QStringLiteral("New name:"),
                                               QLineEdit::Normal, style->Name, &ok);
    // Cancelling, or leaving the name as it was, ends here without touching the style.
    if (!ok || name.trimmed() == style->Name)
        return;
    // The list is rebuilt only after the rename succeeds; a failure shows its reason and leaves
    // list and selection as they were.
    try {
        RenameUserStyle(*style, name.trimmed());
        Refresh();
    } catch (const std::exception& error) {
        QMessageBox::warning(this, windowTitle(), QString::fromUtf8(error.what()));
    }
}

void TStyleGallery::DeleteClick()
{
    const TStyle* style = SelectedStyle();
    if (!style)
        return;
    // Closing the question without an answer is not Yes, so the style is kept.
    if (QMessageBox::question(this, windowTitle(), QStringLiteral("Delete the style \"%1\"?").arg(style->Name)) !=
        QMessageBox::Yes)
        return;
    // As with renaming, an error skips the Refresh, and the style stays in the list.
    try {
        DeleteUserStyle(*style);
        Refresh();
    } catch (const std::exception& error) {
        QMessageBox::warning(this, windowTitle(), QString::fromUtf8(error.what()));
    }
}
