// Files dropped on the main window: a project (.art) anywhere loads it, after
// the unsaved-changes question; a picture on the texture group or on the
// preview becomes the texture. Anything else is not accepted, so the pointer
// shows that it cannot be dropped there.
#include "app/MainForms.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>

namespace {
enum class DropKind { None, Project, Picture };

QString DroppedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().constFirst().isLocalFile())
        return {};
    return data->urls().constFirst().toLocalFile();
}

bool IsPictureName(const QString& fileName)
{
    const QByteArray suffix = QFileInfo(fileName).suffix().toLower().toLatin1();
    return !suffix.isEmpty() && QImageReader::supportedImageFormats().contains(suffix);
}

DropKind KindOfDrop(const TMainForm& form, const QMimeData* data, QPoint position)
{
    const QString fileName = DroppedFile(data);
    if (fileName.isEmpty())
        return DropKind::None;
    if (QFileInfo(fileName).suffix().compare(QLatin1String("art"), Qt::CaseInsensitive) == 0)
        return DropKind::Project;
    if (!IsPictureName(fileName))
        return DropKind::None;
    for (const QWidget* over = form.childAt(position); over; over = over->parentWidget())
        if (over == form.TextureGroupBox || over == form.TextureCheckBox || over == form.MainPanel)
            return DropKind::Picture;
    return DropKind::None;
}
} // namespace

void TMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (KindOfDrop(*this, event->mimeData(), event->position().toPoint()) != DropKind::None)
        event->acceptProposedAction();
}

void TMainForm::dragMoveEvent(QDragMoveEvent* event)
{
    // A picture may land only on the texture group or the preview.
    if (KindOfDrop(*this, event->mimeData(), event->position().toPoint()) != DropKind::None)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TMainForm::dropEvent(QDropEvent* event)
{
    const QString fileName = DroppedFile(event->mimeData());
    switch (KindOfDrop(*this, event->mimeData(), event->position().toPoint())) {
    case DropKind::Project:
        event->acceptProposedAction();
        OpenProjectFile(fileName);
        break;
    case DropKind::Picture:
        event->acceptProposedAction();
        UseTexturePicture(fileName);
        break;
    case DropKind::None:
        event->ignore();
        break;
    }
}
