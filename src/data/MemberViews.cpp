/*
 * Holds the statements behind every fixed member list and builds the variable ones. Most
 * statements read ISC without hidden rows (NAS null) and sort by surname and name. shown() wraps a
 * condition in those two parts, and the small helpers compose conditions from the GRADO, STATO and
 * CODMAT tests. The radio and menu tables are built once and handed out by reference, so
 * menuView() can return pointers into them. The school-order, last-change and selected-rows
 * functions build statements from what the operator ticked, pressed or selected.
 * visibilityStatements() produces the updates that set or clear NAS.
 */
#include "data/MemberViews.h"

#include "app/OrviaError.h"
#include "data/KeySelection.h"

namespace MemberViews {

namespace {

// The leading blank keeps this shared tail apart from the condition it follows.
const QString kOrder = QStringLiteral(" ORDER BY COGN, NOME");
// In SQL a comparison with NULL is neither true nor false, so the IS NULL branch is needed to keep
// members with no STATO. kNotAta does the same for CODMAT.
const QString kNotFormer = QStringLiteral("(STATO<>'X' OR STATO IS NULL)");
const QString kNotAta = QStringLiteral("(CODMAT<>'ATA' OR CODMAT IS NULL)");

QString shown(const QString &condition)
{
    // For example, shown("RUOLO='NT'") gives "SELECT * FROM ISC WHERE NAS IS NULL AND RUOLO='NT'
    // ORDER BY COGN, NOME".
    return QStringLiteral("SELECT * FROM ISC WHERE NAS IS NULL AND ") + condition + kOrder;
}

// Lists one school order without former members and ATA staff. schoolOrder(kPrimaria) puts
// "GRADO='PRIMARIA' AND" before the two filters.
QString schoolOrder(const QString &grado)
{
    return shown(QStringLiteral("GRADO='") + grado + QStringLiteral("' AND ") + kNotFormer + QStringLiteral(" AND ")
                 + kNotAta);
}

QString paying(const QString &grado)
{
    // Paying members of one GRADO. Unlike schoolOrder, this keeps former members and ATA staff.
    return shown(QStringLiteral("GRADO='") + grado + QStringLiteral("' AND PAGANTE='SI'"));
}

// Members in one state, neither hidden nor ATA staff. The old register's text of these
// views let AND bind before OR and so also listed every member without a state, hidden
// ones included; the lists now hold what their captions name.
QString state(const QString &code)
{
    return shown(QStringLiteral("STATO='") + code + QStringLiteral("' AND ") + kNotAta);
}

// These are the GRADO values as stored. The menu captions shorten the secondary ones to "SEC. I
// GRADO" and "SEC. II GRADO".
const QString kInfanzia = QStringLiteral("INFANZIA");
const QString kPrimaria = QStringLiteral("PRIMARIA");
const QString kSec1 = QStringLiteral("SECONDARIA I GRADO");
const QString kSec2 = QStringLiteral("SECONDARIA II GRADO");

} // namespace

const QVector<RadioView> &radioViews()
{
    // Built once on first call and shared afterwards. Radio4 has no hint text.
    static const QVector<RadioView> views{
        {"Radio1", QStringLiteral("TUTTI"), QStringLiteral("Seleziona tutti (esclusi i nascosti)"),
         QStringLiteral("SELECT * FROM ISC WHERE NAS IS NULL ORDER BY COGN, NOME")},
        {"Radio2", QStringLiteral("ISCRITTI"), QStringLiteral("Seleziona gli iscritti (senza ATA, non nascosti)"),
         QStringLiteral("SELECT * FROM ISC WHERE NAS IS NULL AND (STATO<>'X' OR STATO IS NULL) AND "
                        "(CODMAT<>'ATA' OR CODMAT IS NULL) ORDER BY COGN, NOME")},
        {"Radio3", QStringLiteral("ATA"), QStringLiteral("Seleziona gli iscritti con ruolo=ATA (non nascosti)"),
         QStringLiteral("SELECT * FROM ISC WHERE NAS IS NULL AND CODMAT='ATA' ORDER BY COGN, NOME")},
        {"Radio4", QStringLiteral("PAGANTI"), QString(),
         QStringLiteral("SELECT * FROM ISC WHERE NAS IS NULL AND PAGANTE='SI' ORDER BY COGN, NOME")},
        {"Radio5", QStringLiteral("NON PAGANTI"), QStringLiteral("Seleziona i NON PAGANTI (non nascosti)"),
         QStringLiteral("SELECT * FROM ISC WHERE NAS IS NULL AND PAGANTE='NO' ORDER BY COGN, NOME")},
    };
    return views;
}

const QVector<MenuView> &menuViews()
{
    // These locals are read only while the static table below is first built.
    const QString orders = QStringLiteral("ORDINE DI SCUOLA");
    const QString states = QStringLiteral("STATO");
    const QString without = QStringLiteral("PRIVI DI");
    const QString payers = QStringLiteral("PAGANTI");
    // All 32 tags are distinct, so menuView() finds at most one entry per tag. Only 131 to 134
    // carry a payingOrder. The E-MAIL VALIDA entry lists members whose EMAIL is null, does not fit
    // the LIKE shape of one character, "@", two characters, a dot and two characters, or holds a
    // blank or one of the listed punctuation marks.
    static const QVector<MenuView> views{
        {orders, QStringLiteral("INFANZIA"), 31, schoolOrder(kInfanzia), {}, MenuIcon::SchoolOrder},
        {orders, QStringLiteral("PRIMARIA"), 32, schoolOrder(kPrimaria), {}, MenuIcon::SchoolOrder},
        {orders, QStringLiteral("SEC. I GRADO"), 33, schoolOrder(kSec1), {}, MenuIcon::SchoolOrder},
        {orders, QStringLiteral("SEC. II GRADO"), 34, schoolOrder(kSec2), {}, MenuIcon::SchoolOrder},
        {{}, QStringLiteral("TEMPO DETERMINATO"), 41,
         QStringLiteral("SELECT * FROM ISC WHERE NAS IS NULL AND RUOLO='TD' ORDER BY COGN, NOME"), {}, MenuIcon::List},
        {{}, QStringLiteral("TEMPO INDETERMINATO"), 51,
         QStringLiteral("SELECT * FROM ISC WHERE NAS IS NULL AND RUOLO='TI' AND STATO<>'X' AND "
                        "(CODMAT<>'ATA' OR CODMAT IS NULL) ORDER BY COGN, NOME"),
         {}, MenuIcon::List},
        {{}, QStringLiteral("FUTURA MEMORIA"), 61,
         QStringLiteral("SELECT * FROM ISC WHERE NAS IS NULL AND RUOLO='FM' ORDER BY COGN, NOME"), {}, MenuIcon::None},
        {{}, QStringLiteral("TESORO TUTTI"), 6,
         QStringLiteral("SELECT * FROM ISC WHERE (RUOLO='TI' OR RUOLO='TD') AND (CODMAT<>'ATA' OR CODMAT IS NULL) "
                        "AND STATO<>'X' ORDER BY COGN, NOME"),
         {}, MenuIcon::List},
        {{}, QStringLiteral("NON TESORO"), 7,
         shown(QStringLiteral("RUOLO='NT' AND ") + kNotFormer + QStringLiteral(" AND ") + kNotAta), {}, MenuIcon::List},
        {states, QStringLiteral("ISCRITTI = I"), 102, state(QStringLiteral("I")), {}, MenuIcon::State},
        {states, QStringLiteral("FUORI PROVINCIA = F"), 103, state(QStringLiteral("F")), {}, MenuIcon::State},
        {states, QStringLiteral("PENSIONATI = Q"), 104, state(QStringLiteral("Q")), {}, MenuIcon::State},
        {states, QStringLiteral("EX ISCRITTI = X"), 105,
         QStringLiteral("SELECT * FROM ISC WHERE NAS IS NULL AND STATO='X' ORDER BY COGN, NOME"), {}, MenuIcon::State},
        {states, QStringLiteral("DELEGA = D"), 101,
         QStringLiteral("SELECT * FROM ISC WHERE NAS IS NULL AND (STATO='D') ORDER BY COGN, NOME"), {}, MenuIcon::State},
        {without, QStringLiteral("COGNOME"), 121,
         QStringLiteral("SELECT * FROM ISC WHERE NAS IS NULL AND (COGN IS NULL OR COGN='') AND "
                        "(STATO<>'X' OR STATO IS NULL) ORDER BY COGN, NOME"),
         {}, MenuIcon::List},
        {without, QStringLiteral("E-MAIL VALIDA"), 122,
         QStringLiteral("SELECT * FROM ISC WHERE NAS IS NULL AND (EMAIL IS NULL OR EMAIL NOT LIKE '_%@__%.__%' OR "
                        "EMAIL LIKE '% %' OR EMAIL LIKE '%<%' OR EMAIL LIKE '%>%' OR EMAIL LIKE '%(%' OR "
                        "EMAIL LIKE '%)%' OR EMAIL LIKE '%[%' OR EMAIL LIKE '%]%' OR EMAIL LIKE '%;%' OR "
                        "EMAIL LIKE '%:%' OR EMAIL LIKE '%,%' OR EMAIL LIKE '%/%' ) ORDER BY COGN, NOME"),
         {}, MenuIcon::List},
        {without, QStringLiteral("NOME UTENTE"), 123,
         QStringLiteral("SELECT * FROM ISC WHERE NAS IS NULL AND (USN IS NULL OR USN='') AND "
                        "(STATO<>'X' OR STATO IS NULL) ORDER BY COGN, NOME"),
         {}, MenuIcon::List},
        {without, QStringLiteral("PASSWORD"), 124,
         QStringLiteral("SELECT * FROM ISC WHERE NAS IS NULL AND (PSW IS NULL OR PSW='') AND "
                        "(STATO<>'X' OR STATO IS NULL) ORDER BY COGN, NOME"),
         {}, MenuIcon::List},
        {without, QStringLiteral("GRADO SCOLASTICO"), 125,
         QStringLiteral("SELECT * FROM ISC WHERE NAS IS NULL AND (GRADO IS NULL OR GRADO='') ORDER BY COGN, NOME"), {},
         MenuIcon::List},
        {without, QStringLiteral("STATO ISCRIZIONE"), 126,
         QStringLiteral("SELECT * FROM ISC WHERE NAS IS NULL AND (STATO IS NULL OR STATO='') ORDER BY COGN, NOME"), {},
         MenuIcon::List},
        {without, QStringLiteral("ALIAS ISTITUTO"), 127,
         QStringLiteral("SELECT * FROM ISC WHERE NAS IS NULL AND (SEDE IS NULL OR SEDE='') ORDER BY COGN, NOME"), {},
         MenuIcon::List},
        {without, QStringLiteral("QUALIFICA"), 128,
         QStringLiteral("SELECT * FROM ISC WHERE NAS IS NULL AND (QUALIFICA IS NULL OR QUALIFICA='') ORDER BY COGN, NOME"),
         {}, MenuIcon::List},
        {{}, QStringLiteral("Codici fiscali da verificare"), kTaxCodeTag,
         QStringLiteral("SELECT * FROM ISC WHERE NAS IS NULL AND CF IS NOT NULL AND CF<>'' ORDER BY COGN, NOME"), {},
         MenuIcon::List},
        {{}, QStringLiteral("SELEZIONATI"), kSelectedTag, QString(), {}, MenuIcon::List},
        {payers, QStringLiteral("INFANZIA"), 131, paying(kInfanzia), kInfanzia, MenuIcon::List},
        {payers, QStringLiteral("PRIMARIA"), 132, paying(kPrimaria), kPrimaria, MenuIcon::List},
        {payers, QStringLiteral("SEC. I GRADO"), 133, paying(kSec1), kSec1, MenuIcon::List},
        {payers, QStringLiteral("SEC. II GRADO"), 134, paying(kSec2), kSec2, MenuIcon::List},
        {payers, QStringLiteral("PRIVI DI ISTITUTO (alias)"), 135,
         QStringLiteral("SELECT * FROM ISC WHERE NAS IS NULL AND PAGANTE='SI' AND (SEDE='' OR SEDE IS NULL) "
                        "ORDER BY COGN, NOME"),
         {}, MenuIcon::List},
        {payers, QStringLiteral("PRIVI DI QUALIFICA"), 136,
         QStringLiteral("SELECT * FROM ISC WHERE NAS IS NULL AND PAGANTE='SI' AND (QUALIFICA='' OR QUALIFICA IS NULL) "
                        "ORDER BY COGN, NOME"),
         {}, MenuIcon::List},
        {{}, QStringLiteral("NASCOSTI"), 14, QStringLiteral("SELECT * FROM ISC WHERE NAS='N' ORDER BY COGN, NOME"), {},
         MenuIcon::List},
        {{}, QStringLiteral("TUTTI (compresi i nascosti)"), 15, QStringLiteral("SELECT * FROM ISC ORDER BY COGN, NOME"),
         {}, MenuIcon::List},
    };
    // The reference stays valid for the whole run, and so does any pointer menuView() hands out.
    return views;
}

const MenuView *menuView(int tag)
{
    // Linear search over the 32 entries. It returns an address inside the static table, not a
    // copy.
    for (const MenuView &v : menuViews()) {
        if (v.tag == tag)
            return &v;
    }
    return nullptr;
}

// ------------------------------------------------------------------ school order

QString schoolOrderSql()
{
    // Same statement as Radio2's; it carries no GRADO term of its own.
    return QStringLiteral("SELECT * FROM ISC WHERE NAS IS NULL AND (STATO<>'X' OR STATO IS NULL) AND "
                          "(CODMAT<>'ATA' OR CODMAT IS NULL) ORDER BY COGN, NOME");
}

QString schoolOrderName()
{
    return QStringLiteral("ISCRITTI PER ORDINE DI SCUOLE SELEZIONATE (SENZA ATA)");
}

QString schoolOrderKey(bool infanzia, bool primaria, bool sec1, bool sec2)
{
    // Starts with every position unticked. Each ticked position i gets the digit i+1, so (true,
    // false, true, false) gives "1030".
    QString key = QStringLiteral("0000");
    const bool ticked[] = {infanzia, primaria, sec1, sec2};
    for (int i = 0; i < 4; ++i) {
        if (ticked[i])
            key[i] = QLatin1Char(char('1' + i));
    }
    return key;
}

QString schoolOrderCondition(const QString &key)
{
    // Positions line up with the key: index 0 is INFANZIA for digit 1, and so on up to SECONDARIA
    // II GRADO for digit 4.
    const QString grades[] = {kInfanzia, kPrimaria, kSec1, kSec2};
    if (key.size() != 4)
        return QString();
    QStringList terms;
    for (int i = 0; i < 4; ++i) {
        const QChar c = key.at(i);
        // Each position accepts only its own digit or "0". "2000" gives an empty result because
        // position 0 takes only "1". "0000" passes but adds no terms, so the join is empty too.
        if (c == QLatin1Char(char('1' + i)))
            terms << QStringLiteral("[GRADO]='") + grades[i] + QLatin1Char('\'');
        else if (c != QLatin1Char('0'))
            return QString();
    }
    return terms.join(QStringLiteral(" OR "));
}

// ------------------------------------------------------------------ date of last change

QString lastChangeSql(const QString &buttonName)
{
    QString op;
    // The button name picks the comparison. Any other name returns empty before a statement is
    // built.
    if (buttonName == QLatin1String("bPrima"))
        op = QStringLiteral("<");
    else if (buttonName == QLatin1String("bDopo"))
        op = QStringLiteral(">");
    else if (buttonName == QLatin1String("bUguale"))
        op = QStringLiteral("=");
    else
        return QString();
    // MODDATA2 is compared with the named parameter :DATA rather than a date spliced into the
    // text, so the caller must bind DATA.
    return QStringLiteral("SELECT * FROM ISC WHERE MODDATA2 ") + op + QStringLiteral(" :DATA ORDER BY COGN, NOME");
}

// ------------------------------------------------------------------ selected rows

QString selectedSql(const QList<QVariant> &ids)
{
    // The ID test comes from KeySelection::inCondition. Unlike most views, this statement does not
    // leave out hidden members.
    QString condition = KeySelection::inCondition(QStringLiteral("ID"), ids);
    // One list keeps the familiar "ID in (...)" text; a split one is already in parentheses.
    const QString sql = QStringLiteral("SELECT * FROM ISC WHERE ") + condition + kOrder;
    // The limit is checked on the UTF-8 bytes of the statement, not on its character count.
    if (sql.toUtf8().size() > kMaxStatementBytes) {
        // Estimates how many keys would fit, scaled from the actual size: 20000 keys giving 131070
        // bytes yield 20000 * 65535 / 131070 = 10000. The product is taken in 64 bits because tens
        // of thousands of keys times 65535 exceed an int.
        const int fit = int(qint64(ids.size()) * kMaxStatementBytes / sql.toUtf8().size());
        throw OrviaError(QStringLiteral("Troppi iscritti selezionati (%1): il database accetta l'elenco di circa "
                                        "%2 iscritti alla volta. Riduci la selezione e riprova.")
                             .arg(ids.size())
                             .arg(fit));
    }
    return sql;
}

QStringList visibilityStatements(const QList<QVariant> &ids, bool hide)
{
    // NAS='N' is what the NASCOSTI view selects, and NAS NULL is what the other views keep, so
    // these two heads hide and show members across the lists.
    const QString head = hide ? QStringLiteral("UPDATE ISC SET NAS='N' WHERE ")
                              : QStringLiteral("UPDATE ISC SET NAS=NULL WHERE ");
    QStringList out;
    // One statement per slice of at most KeySelection::kMaxInList keys. The last slice may be
    // shorter, and an empty key list gives no statements.
    for (qsizetype from = 0; from < ids.size(); from += KeySelection::kMaxInList)
        out << head + KeySelection::inCondition(QStringLiteral("ID"), ids.mid(from, KeySelection::kMaxInList)) + kOrder;
    return out;
}

} // namespace MemberViews
