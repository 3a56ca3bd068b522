/*
 * Checks the stored tax codes of members against what their rows say about birth. failing reads
 * the municipality directory once into a hash keyed by trimmed name. For each listed member with a
 * stored code, it builds a record from the date, the sex and every code of the birthplace, and
 * keeps the ID when ControllaCF rejects it. viewSql turns those IDs into one statement, shortening
 * the list until it fits. The directory connection is opened on demand before each read.
 */
#include "data/TaxCodeReview.h"

#include "data/KeySelection.h"
#include "data/MemberViews.h"
#include "data/Tdm.h"

#include <QDate>
#include <QSqlQuery>

namespace {

void ensureDirectory(Tdm &dm)
{
    // Only when not yet connected: ApriComuni reconnects and reopens COMUNI on every call, so
    // calling it each time would redo that for every lookup.
    if (!dm.ConnComuni.isConnected())
        dm.ApriComuni();
}

} // namespace

QHash<QString, QStringList> TaxCodeReview::directoryByName(Tdm &dm)
{
    ensureDirectory(dm);
    QSqlQuery q = dm.ConnComuni.run(QStringLiteral("SELECT COMUNE, CODCOM FROM COM"));
    QHash<QString, QStringList> byName;
    while (q.next())
        byName[q.value(0).toString().trimmed()].append(q.value(1).toString().trimmed());
    return byName;
}

QStringList TaxCodeReview::codesOfPlace(Tdm &dm, const QString &place)
{
    const QString name = place.trimmed();
    if (name.isEmpty())
        return {};
    ensureDirectory(dm);
    QSqlQuery q = dm.ConnComuni.run(QStringLiteral("SELECT CODCOM FROM COM WHERE COMUNE = :name"),
                                    {{QStringLiteral("name"), name}});
    QStringList codes;
    while (q.next())
        codes << q.value(0).toString().trimmed();
    return codes;
}

CodFiscImp::DatiAnagrafici TaxCodeReview::recordOf(const QVariant &ndata, const QVariant &sesso,
                                                   const QStringList &placeCodes)
{
    CodFiscImp::DatiAnagrafici record;
    if (!ndata.isNull())
        record.nascita = ndata.toDate();
    record.sesso = sesso.toString().trimmed();
    record.codiciComune = placeCodes;
    return record;
}

TaxCodeReview::Failing TaxCodeReview::failing(Tdm &dm)
{
    const QHash<QString, QStringList> directory = directoryByName(dm);
    QSqlQuery q = dm.Conn.run(QStringLiteral("SELECT ID, CF, NDATA, SESSO, NCOM FROM ISC WHERE NAS IS NULL AND "
                                             "CF IS NOT NULL AND CF <> '' ORDER BY COGN, NOME"));
    Failing result;
    while (q.next()) {
        // A place name missing from the directory, or empty, gives an empty list, which is passed
        // to the check as it is.
        const QStringList places = directory.value(q.value(4).toString().trimmed());
        const CodFiscImp::EsitoControlloCF check =
            CodFiscImp::ControllaCF(q.value(1).toString(), recordOf(q.value(2), q.value(3), places));
        if (!check.valido())
            result.ids << q.value(0);
    }
    return result;
}

QString TaxCodeReview::viewSql(const QList<QVariant> &ids, int *shown)
{
    const QString head = QStringLiteral("SELECT * FROM ISC WHERE NAS IS NULL AND ");
    const QString tail = QStringLiteral(" ORDER BY COGN, NOME");
    // A member key is a number of at most ten digits and a comma; the IN lists and their
    // joints take a little more. Keep well inside what one statement may hold.
    const int room = MemberViews::kMaxStatementBytes - head.size() - tail.size() - 1024;
    int fit = int(ids.size());
    QString condition = KeySelection::inCondition(QStringLiteral("ID"), ids);
    // Each pass scales the count by room over the current UTF-8 size, then rebuilds the condition
    // and measures again. For example, 1000 keys taking 20000 bytes with room 15000 gives 750
    // keys. The loop stops once the condition fits or no key is left.
    while (condition.toUtf8().size() > room && fit > 0) {
        fit = int(qint64(fit) * room / condition.toUtf8().size());
        condition = KeySelection::inCondition(QStringLiteral("ID"), ids.mid(0, fit));
    }
    // When everything fits, *shown equals ids.size().
    if (shown)
        *shown = fit;
    return head + condition + tail;
}
