/*
 * Formats dates through one fixed English locale, whatever the system's language.
 */
#include "text/formatters.h"

#include <QLocale>

QString Formatters::formatDate(const QDateTime& at) const {
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(at, QStringLiteral("MMM d, yyyy"));
}
