/*
 * Resolves a colour value to plain RGB, looking system colours up in the application's palette at
 * each call.
 */
#include "platform/QtBridge.h"
#include "platform/Types.h"

#include <QGuiApplication>
#include <QPalette>

namespace {
QPalette ApplicationPalette()
{
    // Without a GUI application a palette built from one fixed grey serves instead.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QGuiApplication::palette();
    return QPalette(QColor(0xEF, 0xEF, 0xEF));
}

// System colour indices as the engine's colour identifiers number them.
QPalette::ColorRole RoleOf(int index)
{
    switch (index) {
    case 5: return QPalette::Base;        // window background
    case 8: return QPalette::WindowText;  // window text
    case 13: return QPalette::Highlight;
    case 14: return QPalette::HighlightedText;
    case 15: return QPalette::Button;     // button face
    case 18: return QPalette::ButtonText;
    default: return QPalette::Window;
    }
}
} // namespace

TColor ColorToRGB(TColor color)
{
    // A top byte of 0xFF marks a system colour: 0xFF00000F gives index 15, the button face. Other
    // values just lose their top byte.
    if ((static_cast<std::uint32_t>(color) >> 24) != 0xFF)
        return color & 0xFFFFFF;
    const int index = color & 0xFF;
    return FromQColor(ApplicationPalette().color(QPalette::Active, RoleOf(index)));
}
