/*
 * Holds the schools register's fixed tables and turns a choice in them into SQL, a row condition
 * or edits of the SCU dataset. Search positions index searchColumns, so searchEntries, searchField
 * and searchCondition agree on one order. The write commands move SCU's cursor with locate and
 * edit the current row, so they leave it on the last school found. allTypes reopens FQ with a new
 * statement.
 */
#include "data/SchoolRegister.h"

#include "app/OrviaError.h"
#include "data/KeySelection.h"
#include "data/MemberSearch.h"
#include "data/MemberViews.h"
#include "data/Tdm.h"

namespace {

enum class Case { Upper, Lower, AsTyped };

struct SearchColumn
{
    QString entry;
    QString field;
    Case rule;
};

const QVector<SearchColumn> &searchColumns()
{
    // The order here is the order of the search entries, and each rule sets the case that
    // searchCondition gives the typed text.
    static const QVector<SearchColumn> list{
        {QStringLiteral("Comune"), QStringLiteral("COMUNE"), Case::Upper},
        {QStringLiteral("Alias istituto"), QStringLiteral("NOME"), Case::Upper},
        {QStringLiteral("E-mail"), QStringLiteral("MAIL"), Case::Lower},
        {QStringLiteral("Telefono"), QStringLiteral("TEL"), Case::AsTyped},
        {QStringLiteral("Indirizzo"), QStringLiteral("IND"), Case::Upper},
        {QStringLiteral("Dirigente Scolastico"), QStringLiteral("DS"), Case::Upper},
        {QStringLiteral("Reggente"), QStringLiteral("DSREG"), Case::Upper},
    };
    return list;
}

QStringList trimmedValues(const Dataset &ds, const QString &field)
{
    QStringList out;
    const int column = ds.fieldIndex(field);
    // An unknown field gives an empty list rather than an error.
    if (column < 0)
        return out;
    out.reserve(ds.recordCount());
    for (int row = 0; row < ds.recordCount(); ++row) {
        // Reads by row index, so the dataset's cursor does not move; values that are blank after
        // trimming are left out.
        const QString v = ds.valueAt(row, column).toString().trimmed();
        if (!v.isEmpty())
            out << v;
    }
    return out;
}

// Puts the school with this identifier under the cursor; false when it is not listed.
bool goTo(Dataset &scu, const QVariant &id)
{
    return scu.locate(QStringLiteral("ID"), id);
}

} // namespace

const QString SchoolRegister::kUppercaseStatement = QStringLiteral("UPDATE SCU SET NOME = UPPER(NOME)");
const QString SchoolRegister::kRemoveQuotesStatement = QStringLiteral("UPDATE SCU SET NOME = Replace(NOME, '\"', '')");
const QString SchoolRegister::kAllSchools = QStringLiteral("SELECT * FROM SCU");

const QVector<SchoolRegister::KindFilter> &SchoolRegister::kindFilters()
{
    static const QVector<KindFilter> list{
        {QStringLiteral("TUTTE"), QStringLiteral("SELECT * FROM SCU ORDER BY NOME"), QStringLiteral("TUTTE LE SCUOLE")},
        {QStringLiteral("SELEZIONATE"), QString(), QStringLiteral("SCUOLE SELEZIONATE")},
        {QStringLiteral("COMPRENSIVI = C"), QStringLiteral("SELECT * FROM SCU WHERE COD='C' ORDER BY NOME"),
         QStringLiteral("ISTITUTI COMPRENSIVI")},
        {QStringLiteral("SUPERIORI = S"), QStringLiteral("SELECT * FROM SCU WHERE COD='S' ORDER BY NOME"),
         QStringLiteral("SCUOLE SUPERIORI")},
        {QStringLiteral("PARITARIE = P"), QStringLiteral("SELECT * FROM SCU WHERE COD='P' ORDER BY NOME"),
         QStringLiteral("SCUOLE PARITARIE")},
        {QStringLiteral("CPIA = A"), QStringLiteral("SELECT * FROM SCU WHERE COD='A' ORDER BY NOME"), QStringLiteral("CPIA")},
    };
    return list;
}

const QStringList &SchoolRegister::searchEntries()
{
    static const QStringList list = [] {
        QStringList out;
        for (const SearchColumn &c : searchColumns())
            out << c.entry;
        return out;
    }();
    return list;
}

QString SchoolRegister::searchField(int position)
{
    // A negative or too large position gives an empty string.
    return position >= 0 && position < searchColumns().size() ? searchColumns().at(position).field : QString();
}

QString SchoolRegister::searchCondition(int position, const QString &text, bool asTyped, const QLocale &locale)
{
    if (position < 0 || position >= searchColumns().size())
        return QString();
    const SearchColumn &c = searchColumns().at(position);
    QString value = text;
    // Example: position 0 with roma and asTyped false gives [COMUNE]= followed by the quoted
    // ROMA*, whose trailing * asks for a prefix match in the row-condition syntax.
    if (!asTyped && c.rule == Case::Upper)
        value = locale.toUpper(text);
    else if (!asTyped && c.rule == Case::Lower)
        value = locale.toLower(text);
    return QLatin1Char('[') + c.field + QStringLiteral("]=") + MemberSearch::quoted(value + QLatin1Char('*'));
}

QString SchoolRegister::selectedSql(const QList<QVariant> &ids)
{
    const QString sql = QStringLiteral("SELECT * FROM SCU WHERE ") + KeySelection::inCondition(QStringLiteral("ID"), ids);
    if (sql.toUtf8().size() > MemberViews::kMaxStatementBytes) {
        // Scales the id count by how far the statement exceeds the limit: a statement twice the
        // limit reports half the ids as the number that fits.
        const int fit = int(qint64(ids.size()) * MemberViews::kMaxStatementBytes / sql.toUtf8().size());
        throw OrviaError(QStringLiteral("Troppe scuole selezionate (%1): il database accetta l'elenco di circa "
                                        "%2 scuole alla volta. Riduci la selezione e riprova.")
                             .arg(ids.size())
                             .arg(fit));
    }
    return sql;
}

const QVector<SchoolRegister::CodeEntry> &SchoolRegister::codeEntries()
{
    // The first entry has no label and an empty, not null, code; setCode also turns a null code
    // into an empty one.
    static const QVector<CodeEntry> list{
        {QString(), QStringLiteral("")},
        {QStringLiteral("C = Comprensivo"), QStringLiteral("C")},
        {QStringLiteral("S = Superiore"), QStringLiteral("S")},
        {QStringLiteral("P = Paritaria"), QStringLiteral("P")},
        {QStringLiteral("A = CPIA"), QStringLiteral("A")},
    };
    return list;
}

void SchoolRegister::setCode(Tdm &dm, const QList<QVariant> &ids, const QString &code)
{
    Dataset &scu = dm.SCU;
    // An empty text, never null: the empty entry means "no kind" and is stored as such.
    const QString stored = code.isNull() ? QStringLiteral("") : code;
    for (const QVariant &id : ids) {
        if (!goTo(scu, id)) // reaching the next school posts the one before
            continue;
        scu.edit();
        scu.setValue(QStringLiteral("COD"), stored);
    }
    // One commit after the loop saves the rows posted while moving. Ids that are not found leave
    // nothing to write.
    dm.CommitSCU();
}

void SchoolRegister::setType(Tdm &dm, const QList<QVariant> &ids, const QVariant &type)
{
    Dataset &scu = dm.SCU;
    for (const QVariant &id : ids) {
        if (!goTo(scu, id))
            continue;
        scu.edit();
        scu.setValue(QStringLiteral("TIPO"), type);
        // Each row is posted here, without a commit of its own.
        scu.post();
    }
}

void SchoolRegister::setCurrentField(Tdm &dm, const QString &field, const QVariant &value)
{
    Dataset &scu = dm.SCU;
    // With no open dataset or no row there is nothing current to edit, so it returns quietly.
    if (!scu.isActive() || scu.isEmpty())
        return;
    scu.edit();
    scu.setValue(field, value);
    dm.CommitSCU();
}

QStringList SchoolRegister::allTypes(Tdm &dm, bool *anySchool)
{
    // Reopens FQ on every school, replacing whatever it held. anySchool reflects whether that
    // query returned a row.
    dm.FQ.open(QStringLiteral("SELECT * FROM SCU ORDER BY COMUNE"));
    if (anySchool)
        *anySchool = !dm.FQ.isEmpty();
    return trimmedValues(dm.FQ, QStringLiteral("TIPO"));
}

QStringList SchoolRegister::listedOffices(Tdm &dm)
{
    // Read straight from the rows shown: the cursor, and the school on show, stay put.
    return trimmedValues(dm.SCU, QStringLiteral("UFF"));
}

void SchoolRegister::uppercaseNames(Tdm &dm)
{
    dm.FQ.execSql(kUppercaseStatement);
    // Each update is followed by reopening SCU on every school, so the rows shown reflect the
    // change and any kind filter is dropped.
    dm.SCU.open(kAllSchools);
    dm.FQ.execSql(kRemoveQuotesStatement);
    dm.SCU.open(kAllSchools);
}
