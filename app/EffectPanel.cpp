#include "app/EffectPanel.h"

#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

TEffectPanel::TEffectPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("EffectPanel"));
    FTabs = new QTabBar(this);
    FTabs->setObjectName(QStringLiteral("EffectTabBar"));
    FTabs->setUsesScrollButtons(true);
    FTabs->setExpanding(false);
    FTabs->setDrawBase(false);
    FPages = new QStackedWidget(this);
    FPages->setObjectName(QStringLiteral("EffectPages"));
    FPages->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FTabs);
    layout->addWidget(FPages);
    connect(FTabs, &QTabBar::currentChanged, FPages, &QStackedWidget::setCurrentIndex);
    // As tall as its tallest page wants, never more: the gallery under it
    // takes what the column has left.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

void TEffectPanel::AddPage(QWidget* page, const QString& title)
{
    // Each page in a frameless scroll area: it shows whole where the window
    // has room and scrolls where it has not.
    auto* scroller = new QScrollArea(FPages);
    scroller->setObjectName(page->objectName() + QStringLiteral("Scroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFocusPolicy(Qt::NoFocus); // Tab goes to the page's controls
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidget(page);
    FPages->addWidget(scroller);
    FTabs->addTab(title);
    updateGeometry();
}

int TEffectPanel::Count() const { return FPages->count(); }

QWidget* TEffectPanel::PageAt(int index) const
{
    const auto* scroller = qobject_cast<const QScrollArea*>(FPages->widget(index));
    return scroller ? scroller->widget() : nullptr;
}

QWidget* TEffectPanel::Page(const QString& title) const
{
    for (int i = 0; i < FTabs->count(); ++i)
        if (FTabs->tabText(i) == title)
            return PageAt(i);
    return nullptr;
}

int TEffectPanel::CurrentIndex() const { return FTabs->currentIndex(); }

void TEffectPanel::SetCurrentIndex(int index) { FTabs->setCurrentIndex(index); }

QSize TEffectPanel::minimumSizeHint() const
{
    // As wide as the widest page wants, so no page is cut sideways; as tall as
    // the tab bar and a little of a page, so no page sets the window's height.
    QSize size = QWidget::minimumSizeHint();
    size.setWidth(std::max(size.width(), sizeHint().width()));
    return size;
}
