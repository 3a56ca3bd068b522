/*
 * Fills an empty database with an invented register of schools, competition classes and members,
 * all drawn from one seeded generator, so the same seed, options, date and municipality list give
 * the same rows. populate checks the counts, sorts the municipalities into a Catalog, makes sure
 * ISC, SCU and CLA hold no rows, then inserts schools, then classes, then members inside one
 * transaction. Any exception rolls the transaction back and is thrown again. MemberMaker reads the
 * inserted schools and classes to fill each member's post and school, and bindRow cuts every text
 * value to its column width before binding.
 */
#include "data/DemoData.h"

#include "app/OrviaError.h"
#include "data/Connection.h"
#include "data/DbError.h"
#include "data/DemoSeeds.h"
#include "taxcode/CodFiscImp.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <iterator>
#include <utility>

namespace DemoData {

namespace {

// The province whose municipalities supply schools and homes; it also begins each ministry code
// and is the usual value of a member's PROV.
const QString kProvince = QStringLiteral("OR");
// Looked up by name among the province's municipalities; buildCatalog falls back to the first of
// them when it is absent.
const QString kCapital = QStringLiteral("ORISTANO");

// ---------------------------------------------------------------------------------------------

QStringList toList(DemoSeeds::Words items)
{
    QStringList list;
    list.reserve(items.size());
    for (const char *s : items)
        list << QString::fromUtf8(s);
    // A word listed twice in a seed would be drawn twice as often; dropping repeats keeps every
    // entry equally likely, in order of first appearance.
    list.removeDuplicates();
    return list;
}

// Lower-case a-z only: what a mailbox or user name can be made of.
QString asciiLower(const QString &text)
{
    // Decomposition splits an accented letter into its base letter and a combining mark, which the
    // filter below drops: "D'ANGELO" gives "dangelo" and "È" gives "e".
    const QString decomposed = text.normalized(QString::NormalizationForm_D).toLower();
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            out.append(c);
    }
    return out;
}

// "D'ANGELO" -> "D'angelo": the odd mixed-case rows imported from an old register.
QString mixedCase(const QString &upper)
{
    // Only the first character keeps its case; an empty text stays empty.
    return upper.left(1) + upper.mid(1).toLower();
}

// Every draw advances the one seeded sequence, so the order of calls across the whole load decides
// each value, and adding or moving a draw changes every row after it.
class Dice
{
public:
    explicit Dice(quint32 seed) : m_rng(seed) {}

    // n of 0 or 1 returns 0 without drawing, so it does not move the sequence on.
    int below(int n) { return n <= 1 ? 0 : int(m_rng.bounded(quint32(n))); }
    // Both ends included: between(1, 150) yields 1 to 150.
    int between(int low, int high) { return low + below(high - low + 1); }
    // perMille(280) is true about 280 times in 1000.
    bool perMille(int chance) { return below(1000) < chance; }
    // An index below n, favouring the front: lists ordered from common to rare stay that way.
    int front(int n) { return qMin(qMin(below(n), below(n)), below(n)); }
    // items must not be empty.
    template <typename T>
    const T &pick(const QVector<T> &items) { return items.at(below(items.size())); }
    const QString &pick(const QStringList &items) { return items.at(below(items.size())); }

    // Values with their weights; nullptr stands for a null column.
    const char *weighted(std::initializer_list<std::pair<const char *, int>> table)
    {
        // Walks the cumulative weights: for the area codes 85, 10, 5 the total is 100; a roll of
        // 90 passes "0783" (90 - 85 = 5) and 5 < 10 picks "0785".
        int total = 0;
        for (const auto &entry : table)
            total += entry.second;
        int roll = below(total);
        for (const auto &entry : table) {
            if (roll < entry.second)
                return entry.first;
            roll -= entry.second;
        }
        // Reached when all the weights are zero, since a roll of 0 is not below a zero weight.
        return table.begin()->first;
    }

    // A fixed count of decimal digits, leading zeros included.
    QString digits(int count)
    {
        QString s;
        s.reserve(count);
        for (int i = 0; i < count; ++i)
            s.append(QChar('0' + below(10)));
        return s;
    }

    // Each character is drawn independently from alphabet, which must not be empty.
    QString chars(const QString &alphabet, int count)
    {
        QString s;
        s.reserve(count);
        for (int i = 0; i < count; ++i)
            s.append(alphabet.at(below(alphabet.size())));
        return s;
    }

    // Both ends included: from 1 Jan to 3 Jan, daysTo is 2, so below(3) picks one of the three
    // days; a range that ends before it starts gives from.
    QDate dateBetween(const QDate &from, const QDate &to)
    {
        if (to <= from)
            return from;
        return from.addDays(below(int(from.daysTo(to)) + 1));
    }

private:
    QRandomGenerator m_rng;
};

// A null variant of the column's own type, so the driver binds NULL as text or as a date.
QVariant nullText() { return QVariant(QMetaType::fromType<QString>()); }
QVariant nullDate() { return QVariant(QMetaType::fromType<QDate>()); }
// Maps the nullptr of a weighted table to a NULL text column.
QVariant textOrNull(const char *s) { return s ? QVariant(QString::fromLatin1(s)) : nullText(); }

// Everything looked up per row is prepared once.
struct Catalog
{
    // Seed word lists, with repeats removed.
    QStringList surnames, maleNames, femaleNames, maleSecond, femaleSecond, streets, notes;
    QVector<Municipality> province;     // the municipalities of OR
    QVector<Municipality> sardinia;     // the rest of Sardinia
    QVector<Municipality> italy;        // the rest of Italy
    QVector<Municipality> abroad;       // the usual emigration countries, or any state
    // The capital, or the first province municipality when the capital is missing.
    Municipality capital;
};

// Sorts the directory into the pools used per row and fills empty pools from wider ones, so only
// the province pool must be non-empty; abroad stays empty if the directory has no "EE" rows.
Catalog buildCatalog(const QVector<Municipality> &municipalities)
{
    Catalog c;
    c.surnames = toList(DemoSeeds::surnames());
    c.maleNames = toList(DemoSeeds::maleNames());
    c.femaleNames = toList(DemoSeeds::femaleNames());
    c.maleSecond = toList(DemoSeeds::maleSecondNames());
    c.femaleSecond = toList(DemoSeeds::femaleSecondNames());
    c.streets = toList(DemoSeeds::streets());
    c.notes = toList(DemoSeeds::notes());

    QSet<QString> sardinianProvinces;
    for (const char *p : DemoSeeds::sardinia())
        sardinianProvinces.insert(QString::fromLatin1(p));
    QSet<QString> preferredStates;
    for (const char *s : DemoSeeds::foreignStates())
        preferredStates.insert(QString::fromLatin1(s));
    QVector<Municipality> anyState;

    for (const Municipality &m : municipalities) {
        // Names beyond the column width could not be found again by name.
        if (m.name.size() > 50 || m.code.size() != 4)
            continue;
        // Tested first, so a province municipality never lands in another pool.
        if (m.province == kProvince) {
            c.province << m;
            if (m.name == kCapital)
                c.capital = m;
        } else if (m.province == QLatin1String("EE")) {
            anyState << m;
            if (preferredStates.contains(m.name))
                c.abroad << m;
        } else if (sardinianProvinces.contains(m.province)) {
            c.sardinia << m;
        } else {
            c.italy << m;
        }
    }
    // Capital, residences and schools all come from this pool, so nothing can be built without it.
    if (c.province.isEmpty())
        throw OrviaError(QStringLiteral("L'elenco dei comuni non contiene alcun comune della provincia di %1").arg(kProvince));
    if (c.capital.name.isEmpty())
        c.capital = c.province.first();
    if (c.abroad.isEmpty())
        c.abroad = anyState;
    // The fallbacks run in order: an empty Sardinia pool borrows the province, and then an empty
    // Italy pool borrows Sardinia, so both end up non-empty.
    if (c.sardinia.isEmpty())
        c.sardinia = c.province;
    if (c.italy.isEmpty())
        c.italy = c.sardinia;
    return c;
}

// Width-aware binding: a value longer than its column would make Firebird refuse the row.
struct Column
{
    const char *name;
    // Only text columns (width above 0) are ever cut.
    int width; // 0: not text
};

// columns and row share one order and bind positionally; only non-null strings are cut, so a value
// "ABCDEF" in a column of width 4 goes in as "ABCD", while NULLs, numbers and dates are bound
// unchanged.
void bindRow(QSqlQuery &q, const Column *columns, int count, const QVector<QVariant> &row)
{
    for (int i = 0; i < count; ++i) {
        const QVariant &v = row.at(i);
        if (columns[i].width > 0 && !v.isNull() && v.metaType().id() == QMetaType::QString)
            q.bindValue(i, v.toString().left(columns[i].width));
        else
            q.bindValue(i, v);
    }
}

// For CLA with SIDI, GRA and DEN this gives "INSERT INTO CLA (SIDI, GRA, DEN) VALUES (?, ?, ?)",
// whose placeholder positions are the indices bindRow uses.
QString insertSql(const char *table, const Column *columns, int count)
{
    QStringList names;
    QStringList marks;
    for (int i = 0; i < count; ++i) {
        names << QString::fromLatin1(columns[i].name);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QString::fromLatin1(table), names.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
}

// Appends " 2", " 3", ... until the text, cut to width, is not taken yet.
QString uniqueWithin(const QString &base, int width, QSet<QString> &taken)
{
    // With width 12, base "ISTITUTO COMPRENSIVO" first gives "ISTITUTO COM"; if that is taken, the
    // suffix " 2" leaves room for 10 characters, giving "ISTITUTO C 2", still 12 long; the trim
    // avoids a double space before the number.
    QString candidate = base.left(width);
    for (int n = 2; taken.contains(candidate); ++n) {
        const QString suffix = QLatin1Char(' ') + QString::number(n);
        candidate = base.left(width - suffix.size()).trimmed() + suffix;
    }
    // Recorded so the next call with the same set cannot return it again.
    taken.insert(candidate);
    return candidate;
}

QString personName(Dice &dice, const Catalog &c)
{
    // Surname first, then a given name that is female 700 times in 1000.
    return dice.pick(c.surnames) + QLatin1Char(' ')
         + (dice.perMille(700) ? dice.pick(c.femaleNames) : dice.pick(c.maleNames));
}

QString address(Dice &dice, const Catalog &c)
{
    // House numbers 1 to 150, and 60 in 1000 get a "/A".
    QString a = dice.pick(c.streets) + QLatin1Char(' ') + QString::number(dice.between(1, 150));
    if (dice.perMille(60))
        a += QStringLiteral("/A");
    return a;
}

QString landline(Dice &dice)
{
    // Most of the province dials 0783; the Planargia 0785, the Sarcidano 0782.
    const char *area = dice.weighted({{"0783", 85}, {"0785", 10}, {"0782", 5}});
    // Area code plus six digits.
    return QString::fromLatin1(area) + dice.digits(6);
}

// --- Schools ---------------------------------------------------------------------------------

struct School
{
    // Kept so a member can copy the school's name, office and town into SEDE, UFF and COMUNE.
    char cod;
    QString nome, uff, comune;
};

// Builds drafts in three passes: the seeds set in province towns, one comprehensive institute for
// each town still lacking one, then numbered extra rounds until there are count drafts; only the
// first count are inserted.
QVector<School> insertSchools(Connection &conn, Dice &dice, const Catalog &c, int count)
{
    static const Column columns[] = {
        {"ID", 0}, {"COD", 1}, {"NOME", 40}, {"TIPO", 10}, {"UFF", 50}, {"COMUNE", 30},
        {"MAIL", 50}, {"PEC", 50}, {"IND", 50}, {"TEL", 20}, {"DS", 50}, {"DSREG", 50},
    };
    // 12 columns, ID included: schools get explicit IDs from 1 to count.
    const int columnCount = int(std::size(columns));

    QSet<QString> provinceNames;
    for (const Municipality &m : c.province)
        provinceNames.insert(m.name);

    // Seeds whose town is missing from the directory are left out rather than
    // placing a school outside the province.
    struct Draft
    {
        char cod;
        QString nome, tipo, uff, comune, typeCode;
    };
    QVector<Draft> drafts;
    QSet<QString> townsWithInstitute;
    for (const DemoSeeds::SchoolSeed &s : DemoSeeds::schools()) {
        const QString comune = QString::fromUtf8(s.comune);
        if (!provinceNames.contains(comune))
            continue;
        drafts.append({s.cod, QString::fromUtf8(s.nome), QString::fromUtf8(s.tipo), QString::fromUtf8(s.uff),
                       comune, QString::fromLatin1(s.typeCode)});
        // A seeded 'C' school already covers its town, so the pass below adds none there.
        if (s.cod == 'C')
            townsWithInstitute.insert(comune);
    }
    // Then one comprehensive institute for each remaining town, then further ones in turn.
    for (const Municipality &m : c.province) {
        if (!townsWithInstitute.contains(m.name))
            drafts.append({'C', QStringLiteral("IC ") + m.name, QStringLiteral("IC"),
                           QStringLiteral("ISTITUTO COMPRENSIVO ") + m.name, m.name, QStringLiteral("IC")});
    }
    // Round 2 adds "IC ORISTANO 2" named "ISTITUTO COMPRENSIVO N. 2 ORISTANO", and so on; the
    // inner break stops mid-round once count is reached.
    for (int round = 2; drafts.size() < count; ++round) {
        for (const Municipality &m : c.province) {
            if (drafts.size() >= count)
                break;
            drafts.append({'C', QStringLiteral("IC %1 %2").arg(m.name).arg(round), QStringLiteral("IC"),
                           QStringLiteral("ISTITUTO COMPRENSIVO N. %1 %2").arg(round).arg(m.name), m.name,
                           QStringLiteral("IC")});
        }
    }

    // One prepared statement is rebound for every school.
    QSqlQuery q = conn.prepare(insertSql("SCU", columns, columnCount));
    QSet<QString> takenNames, takenOffices;
    // A serial per type code, counting 0, 1, 2 as that type recurs.
    QHash<QString, int> perType;
    const QString checkChars = QStringLiteral("0123456789ABCDEFGHILMNPQRSTVXZ");
    QVector<School> schools;
    schools.reserve(count);
    for (int i = 0; i < count; ++i) {
        const Draft &d = drafts.at(i);
        // NOME and UFF are made unique within their column widths of 40 and 50.
        School s{d.cod, uniqueWithin(d.nome, 40, takenNames), uniqueWithin(d.uff, 50, takenOffices), d.comune};

        // Ministry codes look like ORIC81000X: province, kind, five digits, check character.
        const int serial = perType[d.typeCode]++;
        // Serial 0 gives 81000 and serial 2 gives 81200, so a type code "IC" at serial 2 yields
        // "ORIC81200" plus one drawn character, then lower-cased; from serial 190 on, 81000 +
        // serial * 100 reaches 100000, so 10000 + serial (10190) is used to keep five digits.
        const int number = 81000 + serial * 100;
        const QString mechanographic = (kProvince + d.typeCode + QString::number(number < 100000 ? number : 10000 + serial)
                                        + dice.chars(checkChars, 1)).toLower();

        QVector<QVariant> row(columnCount);
        // Explicit IDs, 1 to count.
        row[0] = i + 1;
        // The kind letter as a one-character text.
        row[1] = QString(QLatin1Char(d.cod));
        row[2] = s.nome;
        row[3] = d.tipo;
        row[4] = s.uff;
        row[5] = s.comune;
        row[6] = mechanographic + QStringLiteral("@istruzione.it");
        row[7] = dice.perMille(900) ? QVariant(mechanographic + QStringLiteral("@pec.istruzione.it")) : nullText();
        row[8] = address(dice, c);
        row[9] = dice.perMille(950) ? QVariant(landline(dice)) : nullText();
        // Schools of kind 'A' never get a head; the others get one 900 times in 1000.
        row[10] = d.cod != 'A' && dice.perMille(900) ? QVariant(personName(dice, c)) : nullText();
        // A regent head is the exception: only schools left without their own.
        row[11] = dice.perMille(100) ? QVariant(personName(dice, c)) : nullText();
        bindRow(q, columns, columnCount, row);
        // The context names the school in the error if the insert fails.
        Connection::exec(q, QStringLiteral("l'inserimento della scuola %1").arg(s.nome));
        schools.append(s);
    }
    // IDs were given explicitly, so the SCU sequence is moved to count, the highest ID written;
    // skipped when no school was inserted.
    if (count > 0)
        conn.run(QStringLiteral("ALTER SEQUENCE GEN_SCU RESTART WITH %1").arg(count));
    return schools;
}

// --- Classes ---------------------------------------------------------------------------------

struct CompetitionClass
{
    QString sidi, den;
    char gra;
};

// Gathers candidates from the seeds, three posts per foreign language, then numbered old classes;
// add keeps the first entry for each SIDI, and only the first count candidates are inserted, seeds
// first.
QVector<CompetitionClass> insertClasses(Connection &conn, int count)
{
    QVector<CompetitionClass> all;
    QSet<QString> codes;
    auto add = [&](const QString &sidi, char gra, const QString &den) {
        if (!codes.contains(sidi)) {
            codes.insert(sidi);
            all.append({sidi, den, gra});
        }
    };
    for (const DemoSeeds::ClassSeed &s : DemoSeeds::classes())
        add(QString::fromLatin1(s.sidi), s.gra, QString::fromUtf8(s.den));
    const DemoSeeds::Words kLanguages = DemoSeeds::languages();
    const int languages = kLanguages.size();
    for (int i = 0; i < languages; ++i) {
        // The language's index picks the letter: the first language gives AA24, AA25 and BA02, the
        // fourth AD24, AD25 and BD02.
        const QChar letter('A' + i);
        const QString language = QString::fromLatin1(kLanguages[i]);
        add(QStringLiteral("A%1").arg(letter) + QStringLiteral("24"), '2',
            QStringLiteral("LINGUE E CULTURE STRANIERE NEGLI ISTITUTI DI ISTRUZIONE SECONDARIA DI II GRADO (%1)").arg(language));
        add(QStringLiteral("A%1").arg(letter) + QStringLiteral("25"), '1',
            QStringLiteral("LINGUA STRANIERA NELLA SCUOLA SECONDARIA DI I GRADO (%1)").arg(language));
        add(QStringLiteral("B%1").arg(letter) + QStringLiteral("02"), '2',
            QStringLiteral("CONVERSAZIONE IN LINGUA STRANIERA (%1)").arg(language));
    }
    // Beyond the current classes, the old ones still held by long-serving teachers.
    for (int n = 1; all.size() < count && n <= 999; ++n)
        add(QStringLiteral("C%1").arg(n, 3, 10, QLatin1Char('0')), n % 3 == 0 ? '1' : '2',
            QStringLiteral("CLASSE DI CONCORSO AD ESAURIMENTO N. %1").arg(n));
    // Reached only when even C001 to C999 leave too few distinct codes.
    if (count > all.size())
        throw OrviaError(QStringLiteral("Si possono generare al massimo %1 classi di concorso dimostrative").arg(all.size()));
    // Keeps the first count, so the seeded classes come before the generated ones.
    all.resize(count);

    static const Column columns[] = {{"SIDI", 4}, {"GRA", 1}, {"DEN", 200}};
    const int columnCount = int(std::size(columns));
    QSqlQuery q = conn.prepare(insertSql("CLA", columns, columnCount));
    for (const CompetitionClass &k : all) {
        // GRA goes in as a one-character text.
        bindRow(q, columns, columnCount, {k.sidi, QString(QLatin1Char(k.gra)), k.den});
        Connection::exec(q, QStringLiteral("l'inserimento della classe di concorso %1").arg(k.sidi));
    }
    return all;
}

// --- Members ---------------------------------------------------------------------------------

enum MemberColumn {
    // Indices into both kMemberColumns and each member row; the order must match kMemberColumns
    // entry by entry, and M_COUNT is the column count.
    M_COGN, M_NOME, M_CF, M_SESSO, M_NDATA, M_NCOM, M_NPROV, M_IND, M_RCOM, M_CAP, M_RPROV, M_TEL, M_CELL,
    M_EMAIL, M_CODMAT, M_RUOLO, M_ENTE, M_ISCDATA, M_MODDATA, M_MODDATA2, M_SEDE, M_NOTE, M_SETTORE, M_PROV,
    M_STATO, M_USN, M_PSW, M_ABI, M_COMUNE, M_UFF, M_NUM, M_MAT, M_QUALIFICA, M_DENSIDI, M_GRADO, M_PAGANTE,
    M_NAS, M_COUNT
};

// ID is left out: the trigger numbers the members.
const Column kMemberColumns[M_COUNT] = {
    {"COGN", 50}, {"NOME", 50}, {"CF", 50}, {"SESSO", 1}, {"NDATA", 0}, {"NCOM", 50}, {"NPROV", 2},
    {"IND", 80}, {"RCOM", 50}, {"CAP", 5}, {"RPROV", 2}, {"TEL", 15}, {"CELL", 15}, {"EMAIL", 50},
    {"CODMAT", 4}, {"RUOLO", 4}, {"ENTE", 12}, {"ISCDATA", 0}, {"MODDATA", 0}, {"MODDATA2", 0},
    {"SEDE", 50}, {"NOTE", 200}, {"SETTORE", 8}, {"PROV", 2}, {"STATO", 1}, {"USN", 8}, {"PSW", 8},
    {"ABI", 2}, {"COMUNE", 30}, {"UFF", 50}, {"NUM", 10}, {"MAT", 20}, {"QUALIFICA", 40},
    {"DENSIDI", 200}, {"GRADO", 20}, {"PAGANTE", 2}, {"NAS", 1},
};

// One school level of a teacher: the values written to GRADO, CODMAT and QUALIFICA and how to draw
// its class and school.
struct Level
{
    const char *grado;
    const char *codmat;
    const char *qualifica;
    const char *mainClass;    // the common post of the level, if it has one
    const char *supportClass; // the support post
    char gra;                 // which classes fit the level
    char schoolCod;           // which kind of school employs it
};

// Infanzia and primaria have one common post; the secondary levels have none, so their subject is
// drawn among the classes of their grade.
const Level kLevels[] = {
    {"INFANZIA", "AAAA", "DOCENTE SCUOLA DELL'INFANZIA", "AAAA", "ADAA", 'T', 'C'},
    {"PRIMARIA", "EEEE", "DOCENTE SCUOLA PRIMARIA", "EEEE", "ADEE", 'T', 'C'},
    {"SECONDARIA I GRADO", "MMMM", "DOCENTE SCUOLA SECONDARIA I GRADO", nullptr, "ADMM", '1', 'C'},
    {"SECONDARIA II GRADO", "SSSS", "DOCENTE SCUOLA SECONDARIA II GRADO", nullptr, "ADSS", '2', 'S'},
};

// Makes one member row per call of make; it keeps references to the dice, catalog and schools,
// which must outlive it, and remembers every credential pair it has handed out so that none
// repeats across rows.
class MemberMaker
{
public:
    MemberMaker(Dice &dice, const Catalog &catalog, const QVector<School> &schools,
                const QVector<CompetitionClass> &classes, const QDate &today, int memberCount)
        : m_dice(dice), m_c(catalog), m_schools(schools), m_today(today)
    {
        // School indices grouped by kind letter, for pickSchool.
        for (int i = 0; i < schools.size(); ++i)
            m_schoolsByCod[schools.at(i).cod].append(i);
        for (int i = 0; i < classes.size(); ++i) {
            m_classIndex.insert(classes.at(i).sidi, i);
            // Support posts are drawn on their own, so they do not count among a level's subjects.
            if (!classes.at(i).sidi.startsWith(QLatin1String("AD")) || classes.at(i).sidi.at(2).isDigit())
                m_classesByGra[classes.at(i).gra].append(i);
        }
        m_classes = classes;
        // At least five digits; a memberCount of 123456 gives six.
        m_numberWidth = qMax(5, QString::number(memberCount).size());
    }

    QVector<QVariant> make(int index)
    {
        // Every column starts as a typed NULL: text columns as null text, the width-0 columns, all
        // of them dates, as null dates.
        QVector<QVariant> row(M_COUNT);
        for (int i = 0; i < M_COUNT; ++i)
            row[i] = kMemberColumns[i].width > 0 ? nullText() : nullDate();

        // Teaching is mostly a women's job.
        const bool male = m_dice.perMille(280);
        QString surname = m_dice.pick(m_c.surnames);
        QString givenName = male ? m_dice.pick(m_c.maleNames) : m_dice.pick(m_c.femaleNames);
        // A second given name for 120 in 1000, dropped when it equals the first.
        if (m_dice.perMille(120)) {
            const QString &second = male ? m_dice.pick(m_c.maleSecond) : m_dice.pick(m_c.femaleSecond);
            if (second != givenName)
                givenName += QLatin1Char(' ') + second;
        }
        // The first word only, so "MARIA GRAZIA" gives "MARIA" for the mail address and user name.
        const QString firstGiven = givenName.section(QLatin1Char(' '), 0, 0);

        // A handful of rows as an old register leaves them: the program must cope.
        bool oddSurname = false;
        // Indices 250, 499, 750, 999, ... get a mixed-case surname; 123, 523, 923, ... an empty
        // one, unless the first test already matched.
        if (index % 500 == 250 || index % 500 == 499) {
            surname = mixedCase(surname);
            oddSurname = true;
        } else if (index % 400 == 123) {
            surname = QStringLiteral(""); // empty, not null: the driver binds a null QString as NULL
            oddSurname = true;
        }

        const QDate birth = m_dice.dateBetween(QDate(1958, 1, 1), QDate(2000, 12, 31));
        const Municipality &birthPlace = pickBirthPlace();
        row[M_COGN] = surname;
        row[M_NOME] = givenName;
        row[M_SESSO] = male ? QStringLiteral("M") : QStringLiteral("F");
        row[M_NDATA] = birth;
        row[M_NCOM] = birthPlace.name;
        row[M_NPROV] = birthPlace.province;
        // Rows with an odd surname keep CF null.
        if (!oddSurname) {
            const CodFiscImp::DatiCodice data{surname, givenName, QString::number(birth.year()),
                                              birth.month(), birth.day(), male};
            row[M_CF] = CodFiscImp::CalcolaCodice(data, birthPlace.code, birthPlace.province).code;
        }

        const Municipality &home = pickResidence();
        row[M_IND] = address(m_dice, m_c);
        row[M_RCOM] = home.name;
        row[M_CAP] = home.cap;
        row[M_RPROV] = home.province;
        if (m_dice.perMille(300))
            row[M_TEL] = landline(m_dice);
        if (m_dice.perMille(880))
            row[M_CELL] = QString::fromLatin1(DemoSeeds::mobilePrefixes()[size_t(m_dice.below(DemoSeeds::mobilePrefixes().size()))])
                        + m_dice.digits(7);
        if (m_dice.perMille(820))
            row[M_EMAIL] = email(surname, firstGiven, birth);

        // A null state 30 times in 1000; state "D" always forces role "NT".
        const char *stato = m_dice.weighted({{"I", 820}, {"F", 50}, {"Q", 40}, {"X", 40}, {"D", 20}, {nullptr, 30}});
        const char *ruolo = (stato && *stato == 'D')
            ? "NT"
            : m_dice.weighted({{"TI", 620}, {"TD", 150}, {"NT", 70}, {"ATA", 100}, {"FM", 30}, {nullptr, 30}});
        row[M_STATO] = textOrNull(stato);
        row[M_RUOLO] = textOrNull(ruolo);
        setEmployer(row, ruolo);

        const bool ata = ruolo && qstrcmp(ruolo, "ATA") == 0;
        const Level *level = nullptr;
        if (ata) {
            row[M_CODMAT] = QStringLiteral("ATA");
            // Support staff get a level (and so GRADO) only 600 times in 1000, never a class.
            if (m_dice.perMille(600))
                level = &kLevels[m_dice.below(int(std::size(kLevels)))];
            row[M_QUALIFICA] = textOrNull(m_dice.weighted({{"COLLABORATORE SCOLASTICO", 55},
                                                           {"ASSISTENTE AMMINISTRATIVO", 25},
                                                           {"ASSISTENTE TECNICO", 10},
                                                           {"DSGA", 3},
                                                           {nullptr, 7}}));
        } else if (!m_dice.perMille(50)) {
            const char *grado = m_dice.weighted({{"INFANZIA", 12}, {"PRIMARIA", 30},
                                                 {"SECONDARIA I GRADO", 27}, {"SECONDARIA II GRADO", 31}});
            // Every grado drawn above appears in kLevels, so level is set before the dereference
            // below.
            for (const Level &l : kLevels) {
                if (qstrcmp(l.grado, grado) == 0)
                    level = &l;
            }
            row[M_CODMAT] = QString::fromLatin1(level->codmat);
        }
        if (level)
            row[M_GRADO] = QString::fromLatin1(level->grado);
        // A class for 920 in 1000 teachers with a level.
        if (level && !ata && m_dice.perMille(920)) {
            const int k = pickClass(*level);
            if (k >= 0) {
                const CompetitionClass &cls = m_classes.at(k);
                row[M_MAT] = cls.sidi;
                row[M_DENSIDI] = cls.den;
            }
        }
        if (level && !ata && m_dice.perMille(900)) {
            // The same support test as the constructor's: "AD" followed by a non-digit.
            const bool support = row[M_MAT].toString().startsWith(QLatin1String("AD"))
                              && !row[M_MAT].toString().at(2).isDigit();
            row[M_QUALIFICA] = support ? QStringLiteral("DOCENTE DI SOSTEGNO") : QString::fromLatin1(level->qualifica);
        }

        // Support staff always belong to a school; some teachers are between posts.
        if (!m_schools.isEmpty() && (ata || m_dice.perMille(900))) {
            // m_schools was just checked non-empty, as pickSchool requires.
            const School &s = m_schools.at(pickSchool(level));
            row[M_SEDE] = s.nome;
            row[M_UFF] = s.uff;
            row[M_COMUNE] = s.comune;
        }

        // Nobody joins before age 22 or before 1990.
        const QDate earliest = qMax(birth.addYears(22), QDate(1990, 1, 1));
        // Joined at least 30 days before today; when that lies before earliest, dateBetween
        // returns earliest.
        const QDate joined = m_dice.dateBetween(earliest, m_today.addDays(-30));
        row[M_ISCDATA] = joined;
        if (m_dice.perMille(450))
            row[M_MODDATA] = m_dice.dateBetween(joined, m_today);
        if (m_dice.perMille(700))
            row[M_MODDATA2] = m_dice.dateBetween(qMax(joined, m_today.addYears(-3).addDays(1)), m_today);
        if (m_dice.perMille(920))
            row[M_NUM] = QString::number(joined.year())
                       + QStringLiteral("%1").arg(index + 1, m_numberWidth, 10, QLatin1Char('0'));

        // OR 970 times in 1000, else another Sardinian province by weight.
        row[M_PROV] = m_dice.perMille(970) ? kProvince : QString::fromLatin1(m_dice.weighted({{"CA", 4}, {"SS", 3}, {"NU", 2}, {"SU", 1}}));
        row[M_PAGANTE] = textOrNull(m_dice.weighted({{"SI", 85}, {"NO", 10}, {nullptr, 5}}));
        if (m_dice.perMille(30))
            row[M_NAS] = QStringLiteral("N");
        if (m_dice.perMille(60))
            row[M_NOTE] = m_dice.pick(m_c.notes);

        const bool cancelled = stato && *stato == 'X';
        const bool active = stato && *stato == 'I';
        // Cancelled members never get credentials; active ones 880 in 1000, all others 450 in
        // 1000.
        if (!cancelled && m_dice.perMille(active ? 880 : 450))
            setCredentials(row, surname, firstGiven);
        return row;
    }

private:
    // Out of 1000: 200 the capital, 380 any province town, 240 the rest of Sardinia, 150 the rest
    // of Italy, 30 abroad.
    const Municipality &pickBirthPlace()
    {
        const int roll = m_dice.below(1000);
        if (roll < 200) // the province's hospital is in the capital
            return m_c.capital;
        if (roll < 580)
            return m_dice.pick(m_c.province);
        if (roll < 820)
            return m_dice.pick(m_c.sardinia);
        if (roll < 970)
            return m_dice.pick(m_c.italy);
        return m_dice.pick(m_c.abroad);
    }

    const Municipality &pickResidence()
    {
        // The capital 300 times in 1000, else any province town, the capital included.
        if (m_dice.perMille(300))
            return m_c.capital;
        return m_dice.pick(m_c.province);
    }

    // TI gets ENTE, SETTORE and ABI "SI"; TD and ATA the same without ABI; NT only SETTORE "30";
    // FM and a null role nothing.
    void setEmployer(QVector<QVariant> &row, const char *ruolo)
    {
        if (!ruolo)
            return;
        const QString r = QString::fromLatin1(ruolo);
        const QString tesoro = QStringLiteral("TESORO");
        const QString orvia = QStringLiteral("ORVIA");
        if (r == QLatin1String("TI")) {
            row[M_ENTE] = tesoro;
            row[M_SETTORE] = orvia;
            row[M_ABI] = QStringLiteral("SI");
        } else if (r == QLatin1String("TD") || r == QLatin1String("ATA")) {
            row[M_ENTE] = tesoro;
            row[M_SETTORE] = orvia;
        } else if (r == QLatin1String("NT")) {
            row[M_SETTORE] = QStringLiteral("30");
        }
    }

    QString email(const QString &surname, const QString &givenName, const QDate &birth)
    {
        const QString s = asciiLower(surname);
        const QString g = asciiLower(givenName);
        // Two-digit year: 1985 gives "85", 2005 gives "05".
        const QString yy = QString::number(birth.year() % 100).rightJustified(2, QLatin1Char('0'));
        QString local;
        // An empty surname leaves only the given name and the year.
        if (s.isEmpty()) {
            local = g + yy;
        } else {
            // For given "maria", surname "rossi", born 1985: a gives "maria.rossi", b
            // "rossi.maria", c "mrossi85", d "mariarossi85".
            switch (m_dice.weighted({{"a", 50}, {"b", 20}, {"c", 15}, {"d", 15}})[0]) {
            case 'a': local = g + QLatin1Char('.') + s; break;
            case 'b': local = s + QLatin1Char('.') + g; break;
            case 'c': local = g.left(1) + s + yy; break;
            default: local = g + s + yy; break;
            }
        }
        // A roll below 100 walks through the domain weights; whatever remains once all but the
        // last are passed falls on the last domain, so d always stays in range.
        int roll = m_dice.below(100);
        const DemoSeeds::Words kEmailDomains = DemoSeeds::emailDomains();
        const DemoSeeds::Span<int> kEmailDomainWeights = DemoSeeds::emailDomainWeights();
        const int domains = kEmailDomains.size();
        int d = 0;
        while (d < domains - 1 && roll >= kEmailDomainWeights[d])
            roll -= kEmailDomainWeights[d++];
        const QString domain = QString::fromLatin1(kEmailDomains[d]);

        // Typed in a hurry at the counter: the import and the mail merge must survive these.
        if (m_dice.perMille(15)) {
            // Half of these, and every one with an empty surname, stop at the '@' with no domain;
            // the rest get a space inside the local part.
            if (m_dice.perMille(500) || s.isEmpty())
                return local + QLatin1Char('@');
            return g + QLatin1Char(' ') + s + QLatin1Char('@') + domain;
        }
        return local + QLatin1Char('@') + domain;
    }

    // The user name is at most five letters of the surname (or the given name when the surname has
    // none) plus three digits, within USN's width of 8; the loop redraws until the user name and
    // password pair is new, though a user name alone may repeat.
    void setCredentials(QVector<QVariant> &row, const QString &surname, const QString &givenName)
    {
        static const QString passwordChars = QStringLiteral("abcdefghjkmnpqrstuvwxyz23456789");
        QString stem = asciiLower(surname).left(5);
        if (stem.isEmpty())
            stem = asciiLower(givenName).left(5);
        for (;;) {
            const QString usn = stem + m_dice.digits(3); // the stem has at most 5 letters
            const QString psw = m_dice.chars(passwordChars, 8);
            // The newline cannot occur in either part, so two different pairs never join to the
            // same key.
            const QString pair = usn + QLatin1Char('\n') + psw;
            if (!m_credentials.contains(pair)) {
                m_credentials.insert(pair);
                row[M_USN] = usn;
                row[M_PSW] = psw;
                return;
            }
        }
    }

    // 150 in 1000 take the level's support post when it exists; otherwise the common post, or for
    // secondary levels a subject of the grade favouring the front of the list; a missing common
    // post or an empty grade list falls back to any class.
    int pickClass(const Level &level)
    {
        if (m_classes.isEmpty())
            return -1;
        if (m_dice.perMille(150)) {
            const auto it = m_classIndex.constFind(QString::fromLatin1(level.supportClass));
            if (it != m_classIndex.constEnd())
                return it.value();
        }
        if (level.mainClass) {
            const auto it = m_classIndex.constFind(QString::fromLatin1(level.mainClass));
            if (it != m_classIndex.constEnd())
                return it.value();
        } else {
            const QVector<int> &fitting = m_classesByGra.value(level.gra);
            if (!fitting.isEmpty())
                return fitting.at(m_dice.front(fitting.size()));
        }
        return m_dice.below(m_classes.size());
    }

    // 950 in 1000 go to a school of the level's kind when one exists; the rest, and those with no
    // level, to any school; m_schools must not be empty.
    int pickSchool(const Level *level)
    {
        if (level) {
            const QVector<int> &fitting = m_schoolsByCod.value(level->schoolCod);
            if (!fitting.isEmpty() && m_dice.perMille(950))
                return m_dice.pick(fitting);
        }
        return m_dice.below(m_schools.size());
    }

    Dice &m_dice;
    const Catalog &m_c;
    const QVector<School> &m_schools;
    // A copy, unlike the schools, which stay referenced.
    QVector<CompetitionClass> m_classes;
    QHash<char, QVector<int>> m_schoolsByCod;
    QHash<char, QVector<int>> m_classesByGra;
    // SIDI to index in m_classes.
    QHash<QString, int> m_classIndex;
    // Every user name and password pair handed out so far.
    QSet<QString> m_credentials;
    QDate m_today;
    int m_numberWidth = 5;
};

void requireEmpty(Connection &conn)
{
    // RDB$DATABASE holds exactly one row, so the query returns one sum of the three counts.
    QSqlQuery q = conn.run(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM ISC) + (SELECT COUNT(*) FROM SCU) + (SELECT COUNT(*) FROM CLA) FROM RDB$DATABASE"));
    q.next();
    if (q.value(0).toLongLong() > 0)
        throw OrviaError(QStringLiteral("Il database %1 contiene già iscritti, scuole o classi di concorso: "
                                        "i dati dimostrativi si caricano solo in un database vuoto")
                             .arg(conn.database()));
}

} // namespace

void populate(Connection &conn, const QVector<Municipality> &municipalities, const DemoOptions &options)
{
    // Rejects negative counts and more than 32767 schools before anything touches the database.
    if (options.members < 0 || options.classes < 0 || options.schools < 0 || options.schools > 32767)
        throw OrviaError(QStringLiteral("Quantità di dati dimostrativi non valide: %1 iscritti, %2 scuole, %3 classi")
                             .arg(options.members).arg(options.schools).arg(options.classes));
    // Built before connecting, so a directory without the province fails with no database work
    // done.
    const Catalog catalog = buildCatalog(municipalities);
    const QDate today = options.today.isValid() ? options.today : QDate::currentDate();
    // One generator for the whole load; schools, classes and members draw from it in that order.
    Dice dice(options.seed);

    conn.ensureConnected();
    // Checked before the transaction, so a non-empty database is never written to.
    requireEmpty(conn);
    conn.startTransaction();
    try {
        const QVector<School> schools = insertSchools(conn, dice, catalog, options.schools);
        const QVector<CompetitionClass> classes = insertClasses(conn, options.classes);

        // Takes the schools and classes just inserted, in the same transaction.
        MemberMaker maker(dice, catalog, schools, classes, today, options.members);
        // One statement for all rows and one commit at the end: 100,000 members take seconds,
        // and a failure leaves the database as empty as it was.
        QSqlQuery insert = conn.prepare(insertSql("ISC", kMemberColumns, M_COUNT));
        for (int i = 0; i < options.members; ++i) {
            bindRow(insert, kMemberColumns, M_COUNT, maker.make(i));
            Connection::exec(insert, QStringLiteral("l'inserimento dell'iscritto n. %1").arg(i + 1));
        }
        // Tells the driver nothing more will be fetched from the statement before the commit.
        insert.finish();
        conn.commit();
    } catch (...) {
        // Undoes every insert of the load, then passes the original error on unchanged.
        conn.rollback();
        throw;
    }
}

} // namespace DemoData
