/*
 * Trims the address, drops one leading scheme in either letter case, then strips trailing slashes;
 * what is left may be empty.
 */
#include "app/maker_address.h"

QString ShortWebAddress(const QString &address)
{
    QString shown = address.trimmed();
    for (QLatin1StringView scheme : {QLatin1StringView("https://"), QLatin1StringView("http://")}) {
        if (shown.startsWith(scheme, Qt::CaseInsensitive)) {
            shown.remove(0, scheme.size());
            break;
        }
    }
    while (shown.endsWith(u'/'))
        shown.chop(1);
    return shown;
}
