#include "app/Controls.h"

#include "platform/FontFamily.h"
#include "platform/QtBridge.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSpinBox>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>

int ScaleFrom120(int pixels, const QWidget* widget)
{
    const int dpi = widget ? widget->logicalDpiY() : 96;
    return static_cast<int>(std::lround(pixels * dpi / 120.0));
}

// --- TSpinEdit ---------------------------------------------------------------

TSpinEdit::TSpinEdit(QWidget* parent)
    : QAbstractSpinBox(parent)
{
    // Not WheelFocus: a wheel turned over a box the person is not using must
    // neither take the focus nor change the value (see wheelEvent).
    setFocusPolicy(Qt::StrongFocus);
    connect(lineEdit(), &QLineEdit::textChanged, this, &TSpinEdit::TextChanged);
}

void TSpinEdit::SetMinValue(int value)
{
    FMinValue = value;
    FMaxValue = std::max(FMaxValue, value);
    updateGeometry();
}

void TSpinEdit::SetMaxValue(int value)
{
    FMaxValue = value;
    FMinValue = std::min(FMinValue, value);
    updateGeometry();
}

int TSpinEdit::Value() const
{
    return ParseInteger(Text()).value_or(FMinValue);
}

void TSpinEdit::SetValue(int value)
{
    SetText(QString::number(std::clamp(value, FMinValue, FMaxValue)));
}

QString TSpinEdit::Text() const
{
    return lineEdit()->text();
}

void TSpinEdit::SetText(const QString& text)
{
    // The line edit validates program writes too, and stops refusing typed
    // text once it holds text its validator refused: let this one through.
    FProgramWrite = true;
    lineEdit()->setText(text);
    FProgramWrite = false;
}

void TSpinEdit::stepBy(int steps)
{
    // Every step is 1, whatever asks for it: Qt steps by 10 for PageUp,
    // PageDown and the Control key.
    steps = (steps > 0) - (steps < 0);
    // Stepping starts from the value as read (the minimum for a non-number)
    // and writes through SetValue, so it always lands inside the range.
    const long long stepped = static_cast<long long>(Value()) + steps;
    SetValue(static_cast<int>(std::clamp<long long>(stepped, INT_MIN, INT_MAX)));
}

QValidator::State TSpinEdit::validate(QString& input, int& /*pos*/) const
{
    // Intermediate rather than Acceptable: the base class has no value of
    // its own to update.
    if (FProgramWrite)
        return QValidator::Intermediate;
    const bool onlyNumberCharacters = std::all_of(input.cbegin(), input.cend(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || c == u'-' || c == u'+';
    });
    if (!onlyNumberCharacters)
        return QValidator::Invalid;
    if (FMaxLength > 0 && input.size() > FMaxLength && input.size() > FLastText.size())
        return QValidator::Invalid;
    return QValidator::Intermediate;
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const
{
    return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}

void TSpinEdit::focusOutEvent(QFocusEvent* event)
{
    QAbstractSpinBox::focusOutEvent(event);
    // The box loses the focus only when it moves to another control of the
    // window; a dialog or menu taking over the window leaves the typed text
    // alone until the person comes back to it.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    CorrectRange();
}

void TSpinEdit::keyPressEvent(QKeyEvent* event)
{
    QAbstractSpinBox::keyPressEvent(event);
    // Enter ends the typing as leaving the box does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        CorrectRange();
}

void TSpinEdit::CorrectRange()
{
    // Only a number outside the range is corrected; other text stays as
    // typed. The box says what became of the number, which would otherwise
    // change under the person's eyes without a word.
    const int value = Value();
    if (value >= FMinValue && value <= FMaxValue)
        return;
    SetValue(value);
    SayClamped(value);
}

void TSpinEdit::SetChosenValue(int value)
{
    SetValue(value);
    if (value < FMinValue || value > FMaxValue)
        SayClamped(value);
}

void TSpinEdit::SayClamped(int asked)
{
    if (isVisible())
        QToolTip::showText(mapToGlobal(QPoint(0, height())),
                           QStringLiteral("%1 is outside %2 to %3: set to %4")
                               .arg(asked)
                               .arg(FMinValue)
                               .arg(FMaxValue)
                               .arg(Value()),
                           this);
}

void TSpinEdit::wheelEvent(QWheelEvent* event)
{
    if (!hasFocus()) {
        event->ignore(); // the window under the box may scroll instead
        return;
    }
    QAbstractSpinBox::wheelEvent(event);
}

void TSpinEdit::TextChanged(const QString& text)
{
    FLastText = text;
    emit Change();
}

QSize TSpinEdit::sizeHint() const
{
    ensurePolished();
    const QFontMetrics metrics = fontMetrics();
    const int textWidth = std::max(metrics.horizontalAdvance(QString::number(FMinValue)),
                                   metrics.horizontalAdvance(QString::number(FMaxValue)));
    // Room for the cursor, as Qt's own spin boxes leave it.
    const QSize contents(textWidth + 2 + metrics.horizontalAdvance(u' '), lineEdit()->sizeHint().height());
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    QSize size = style()->sizeFromContents(QStyle::CT_SpinBox, &option, contents, this);
    size.setWidth(std::max(size.width(), ScaleFrom120(50, this)));
    return size;
}

QSize TSpinEdit::minimumSizeHint() const
{
    return sizeHint();
}

// --- Keyboard focus of the swatch and the picture box --------------------------

namespace {
// Space or Enter, as a person presses it to use the focused control; a key
// held down does not repeat the click.
bool IsActivationKey(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    return modifiers == Qt::NoModifier && !event->isAutoRepeat()
        && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter);
}

// A dotted ring just inside the control's edge, black over white so that it
// shows on any colour the swatch or the picture has.
void DrawFocusFrame(QPainter& painter, const QRect& bounds)
{
    const QRect ring = bounds.adjusted(2, 2, -3, -3);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(ring);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawRect(ring);
}
} // namespace

// --- TShape ------------------------------------------------------------------

TShape::TShape(QWidget* parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
}

void TShape::SetBrushColor(TColor color)
{
    if (FBrushColor == color)
        return;
    FBrushColor = color;
    update();
}

QSize TShape::sizeHint() const
{
    const int side = ScaleFrom120(20, this);
    return {side, side};
}

void TShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(ToQColor(ColorToRGB(FBrushColor)));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (hasFocus())
        DrawFocusFrame(painter, rect());
}

void TShape::mousePressEvent(QMouseEvent* event)
{
    emit MouseDown(this, event->button(), event->position().toPoint());
}

void TShape::keyPressEvent(QKeyEvent* event)
{
    if (!IsActivationKey(event)) {
        QWidget::keyPressEvent(event); // Escape and the rest go on to the window
        return;
    }
    emit MouseDown(this, Qt::LeftButton, rect().center());
}

// --- TPanel ------------------------------------------------------------------

TPanel::TPanel(QWidget* parent)
    : QFrame(parent)
{
}

void TPanel::mousePressEvent(QMouseEvent* event)
{
    FPressed = event->button() == Qt::LeftButton;
    QFrame::mousePressEvent(event);
}

void TPanel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = FPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    FPressed = false;
    QFrame::mouseReleaseEvent(event);
    if (click)
        emit Clicked();
}

// --- TImage ------------------------------------------------------------------

TImage::TImage(QWidget* parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    FPicture.OnChange.Code = [this](TObject*) { update(); };
}

void TImage::SetShowHint(bool show)
{
    FShowHint = show;
    UpdateToolTip();
}

void TImage::SetHint(const QString& hint)
{
    FHint = hint;
    UpdateToolTip();
}

void TImage::UpdateToolTip()
{
    setToolTip(FShowHint ? FHint : QString());
}

void TImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!FPicture.Empty())
        FPicture.Graphic()->DrawInto(painter, rect());
    if (hasFocus())
        DrawFocusFrame(painter, rect());
}

void TImage::mousePressEvent(QMouseEvent* event)
{
    FPressed = event->button() == Qt::LeftButton;
}

void TImage::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = FPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    FPressed = false;
    if (click)
        emit Clicked();
}

void TImage::keyPressEvent(QKeyEvent* event)
{
    if (!IsActivationKey(event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    emit Clicked();
}

// --- TClickLabel -------------------------------------------------------------

void TClickLabel::mousePressEvent(QMouseEvent* event)
{
    FPressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void TClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = FPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    FPressed = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        emit Clicked();
}

// --- Font list -----------------------------------------------------------------

QFont FontListItemFont(const QString& family, const QFont& base)
{
    QFont font = base;
    font.setFamily(family);
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    // Heavy cuts listed under their own family name are meant to look heavy.
    if (family.contains(QStringLiteral(" Black"), Qt::CaseSensitive))
        font.setBold(true);
    return font;
}

TFontFamilyDelegate::TFontFamilyDelegate(int itemHeightAt120, QObject* parent)
    : QStyledItemDelegate(parent)
    , FItemHeightAt120(itemHeightAt120)
{
}

void TFontFamilyDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The item's own text, not a fresh look-up in the font database: fonts
    // installed while the program runs must not shift names between items.
    const QString family = index.data(Qt::DisplayRole).toString();
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;

    painter->save();
    painter->fillRect(option.rect, option.palette.brush(group, selected ? QPalette::Highlight : QPalette::Base));
    painter->setClipRect(option.rect);
    painter->setFont(FontListItemFont(family, option.font));
    painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, family);
    painter->restore();
}

QSize TFontFamilyDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(ScaleFrom120(FItemHeightAt120, option.widget));
    return size;
}

int FontFamilyIndex(const QComboBox& list, const QString& faceName)
{
    QStringList families;
    families.reserve(list.count());
    for (int i = 0; i < list.count(); ++i)
        families << list.itemText(i);
    return FontFamilyIndex(families, faceName);
}
