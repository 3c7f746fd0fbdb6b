// The effect panel: the side column's pages of effect settings (Edges first),
// one tab each. A page is any widget; the panel owns it. Pages share one
// height, so a new page never makes the window taller: the tab bar scrolls
// when the titles no longer fit, and a page taller than the room the window
// leaves scrolls inside its tab rather than pushing the window's height.
//
// A tab bar over a stack of pages rather than a tab widget: the tab bar is a
// plain control in the window's Tab order, before the page it shows.
#pragma once

#include <QWidget>

class QStackedWidget;
class QString;
class QTabBar;

class TEffectPanel : public QWidget {
    Q_OBJECT
public:
    explicit TEffectPanel(QWidget* parent = nullptr);

    // Adds `page` as the last tab, titled `title`; the panel takes ownership.
    void AddPage(QWidget* page, const QString& title);
    int Count() const;
    // The page under `title`; null when there is none.
    QWidget* Page(const QString& title) const;
    // The page at `index` (0 for the first tab), null past the last.
    QWidget* PageAt(int index) const;
    int CurrentIndex() const;
    void SetCurrentIndex(int index);
    QTabBar* TabBar() const { return FTabs; }

    QSize minimumSizeHint() const override;

private:
    QTabBar* FTabs = nullptr;
    QStackedWidget* FPages = nullptr;
};
