#pragma once
// What the popups that build their widgets in code (the busy dialog, the
// service dialog) share with one another and with the popups' forms: the
// named style sheets, and the placing of one widget.

#include <QLatin1String>
#include <QRect>
#include <QWidget>

namespace codeform {

inline constexpr char kSheetGrey28[] = "color: rgb(136, 138, 133);\nfont: 28pt;";
inline constexpr char kSheetGrey24Plain[] = "color: rgb(136, 138, 133);\nfont: 24pt;";
inline constexpr char kSheetKey[] =
    "background-color: rgb(36, 36, 36);\nborder-top-left-radius:4px;\n"
    "border-top-right-radius:4px;\nborder-bottom-left-radius:4px;\n"
    "border-bottom-right-radius:4px;\ncolor: rgb(136, 138, 133);\nfont: 28pt;";

// A new widget of class W, a child of `parent`, with its object name,
// geometry (x, y, width, height) and style sheet.
template <typename W>
W* place(QWidget* parent, const char* objectName, const QRect& geometry, const char* sheet = "")
{
    auto* widget = new W(parent);
    widget->setObjectName(QLatin1String(objectName));
    widget->setGeometry(geometry);
    widget->setStyleSheet(QLatin1String(sheet));
    return widget;
}

} // namespace codeform
