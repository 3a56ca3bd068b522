/*
 * Turns the cells of a national-registry export into member values. It reads dates, role, paying
 * flag, school order and sex, checks the form of tax codes, and trims and cuts texts to fit. The
 * date and sex rules throw ConversionError on a malformed value; the other rules return a null
 * text instead.
 */
#include "import/NationalRules.h"

#include "app/OrviaError.h"

QDate NationalRules::date(QStringView cell)
{
    // "1970-12-25" gives year 1970, month 12, day 25. "1970/12/25" gives the same date.
    // "25-12-1970" has 10 characters, but "25-1" is no number, so it throws.
    const QStringView t = cell.trimmed();
    if (t.size() != 10)
        return QDate();
    // Characters 5 and 8 are never looked at: any separator will do.
    bool okYear = false, okMonth = false, okDay = false;
    const int year = t.mid(0, 4).toInt(&okYear);
    const int month = t.mid(5, 2).toInt(&okMonth);
    const int day = t.mid(8, 2).toInt(&okDay);
    const QDate d(year, month, day);
    // The QDate is built before the checks. If any part failed to parse, it is never returned.
    if (!okYear || !okMonth || !okDay || year < 1 || !d.isValid())
        throw ConversionError(QStringLiteral("\"%1\" non è una data valida").arg(t));
    return d;
}

QString NationalRules::role(QStringView qualification)
{
    // The test is case-sensitive and uses only the prefix: "DOCENTE" gives "TI", while "docente"
    // gives a null text.
    if (qualification.startsWith(QLatin1String("DOC")))
        return QStringLiteral("TI");
    if (qualification.startsWith(QLatin1String("TEMP")) || qualification.startsWith(QLatin1String("SUPP")))
        return QStringLiteral("TD");
    return QString();
}

QString NationalRules::paying(QStringView cell)
{
    const QStringView t = cell.trimmed();
    // Only these two exact texts count. "SI" or "sì" give a null text, so the import binds NULL
    // and the update leaves PAGANTE as it is.
    if (t == QStringLiteral("Sì"))
        return QStringLiteral("SI");
    if (t == QLatin1String("No"))
        return QStringLiteral("NO");
    return QString();
}

QString NationalRules::grade(QStringView qualification)
{
    QString grade;
    // The tests run in order, and each match overwrites the one before, so a qualification holding
    // both "EL" and "EQ" gives the secondary order. "SUP" is skipped when the text starts with
    // "SUPPL". That check is case-sensitive, unlike the contains tests.
    if (qualification.contains(QLatin1String("EL"), Qt::CaseInsensitive))
        grade = QStringLiteral("PRIMARIA");
    if (qualification.contains(QLatin1String("EQ"), Qt::CaseInsensitive))
        grade = QStringLiteral("SECONDARIA I GRADO");
    if (qualification.contains(QLatin1String("SUP"), Qt::CaseInsensitive) && qualification.left(5) != QLatin1String("SUPPL"))
        grade = QStringLiteral("SECONDARIA II GRADO");
    return grade;
}

QString NationalRules::sex(QStringView taxCode)
{
    // Characters 10 and 11, counted from 1. For example, "45" gives "F" and "12" gives "M".
    const QStringView day = taxCode.mid(9, 2);
    bool ok = false;
    const int n = day.toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("\"%1\" non è un numero valido: i caratteri 10 e 11 del codice fiscale %2 "
                                             "devono dare il giorno di nascita")
                                  .arg(day, taxCode));
    return n > 40 ? QStringLiteral("F") : QStringLiteral("M");
}

bool NationalRules::isTaxCodeForm(QStringView code)
{
    auto all = [&](auto test) {
        for (QChar c : code)
            if (!test(c.unicode()))
                return false;
        return true;
    };
    if (code.size() == 16)
        return all([](char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); });
    if (code.size() == 11)
        return all([](char16_t c) { return c >= u'0' && c <= u'9'; });
    return false;
}

QString NationalRules::firstTrimmed(QStringView cell, int n)
{
    // The text is cut before trimming, so leading blanks use up the limit: "  ABCDEFG" with n = 5
    // gives "  ABC", which becomes "ABC".
    return cell.left(n).trimmed().toString();
}

QString NationalRules::address(QStringView street, QStringView number)
{
    // "Via Roma" with "12" gives "Via Roma 12". An empty number leaves no trailing blank, because
    // of the trim.
    return (street.left(80).toString() + QLatin1Char(' ') + number.toString()).trimmed();
}
