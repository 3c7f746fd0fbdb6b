// The rows of a plain drop-down list at a height laid out at 120 pixels per
// inch (scaled to the screen), grown only as far as the list's font needs to
// show its text whole. Qt's own combo-box rows follow the style's menu
// metrics instead, which are several pixels higher.
#pragma once

#include <QStyledItemDelegate>

class TListRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TListRowDelegate(int rowHeightAt120, QObject* parent);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int FRowHeightAt120;
};
