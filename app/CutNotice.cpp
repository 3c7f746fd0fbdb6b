/*
 * Builds a one-row warning with a link-like button, which SetCut shows or hides; a click is only
 * passed on as FitRequested, so resizing the picture is left to whoever connects to it.
 */
#include "app/CutNotice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TCutNotice::TCutNotice(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CutNotice"));
    Message = new QLabel(QStringLiteral("\u26a0 The picture cuts the text."), this);
    Message->setObjectName(QStringLiteral("CutNoticeMessage"));
    FitButton = new QPushButton(QStringLiteral("Fit to text"), this);
    FitButton->setObjectName(QStringLiteral("CutNoticeFitButton"));
    FitButton->setToolTip(QStringLiteral("Makes the picture as large as the drawing, plus the margin"));
    // In a dialog, an auto-default button could be clicked by Enter pressed in another field.
    FitButton->setAutoDefault(false);
    FitButton->setFlat(true);
    FitButton->setCursor(Qt::PointingHandCursor);
    QFont link = FitButton->font();
    link.setUnderline(true);
    FitButton->setFont(link);
    FitButton->setForegroundRole(QPalette::Link);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(Message);
    row->addWidget(FitButton);
    connect(FitButton, &QPushButton::clicked, this, &TCutNotice::FitRequested);
    // Keeps its room when hidden, so the row under the preview never jumps.
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    // Hidden explicitly, the notice stays hidden when its parent is shown, matching FCut's initial
    // false.
    hide();
}

void TCutNotice::SetCut(bool cut)
{
    // Stored separately because isVisible() is also false while a parent is hidden.
    FCut = cut;
    setVisible(cut);
}
