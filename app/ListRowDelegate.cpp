/*
 * Gives list rows a fixed height scaled to the screen, raised to the font's height when that is
 * larger.
 */
#include "app/ListRowDelegate.h"

#include "app/Controls.h"

#include <algorithm>

TListRowDelegate::TListRowDelegate(int rowHeightAt120, QObject* parent)
    : QStyledItemDelegate(parent)
    , FRowHeightAt120(rowHeightAt120)
{
}

QSize TListRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The base class's width stays; only the height is replaced.
    size.setHeight(std::max(ScaleFrom120(FRowHeightAt120, option.widget), option.fontMetrics.height()));
    return size;
}
