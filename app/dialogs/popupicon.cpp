#include "dialogs/popupicon.h"

#include <QHash>

QIcon popupIcon(const QString& fileName)
{
    // Popups are made and drawn on the GUI thread only.
    static QHash<QString, QIcon> icons;
    auto it = icons.find(fileName);
    if (it == icons.end()) {
        it = icons.insert(fileName, QIcon(fileName));
    }
    return *it;
}
