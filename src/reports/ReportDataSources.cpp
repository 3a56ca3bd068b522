/*
 * Keeps the named data sources a template can read, in insertion order, and builds the standard
 * set over the data module's datasets. Lookups compare names case-insensitively after trimming the
 * requested name. They return the first match. The three field lists are function-local statics,
 * built once and returned by reference. They fix which columns of each dataset its
 * DatasetDataSource offers.
 */
#include "reports/ReportDataSources.h"

#include "data/Tdm.h"
#include "reports/DatasetDataSource.h"

void ReportDataSources::add(std::shared_ptr<ReportDataSource> source)
{
    // Duplicate names are not checked; when two sources share a name, lookups find the one added
    // first.
    m_sources.push_back(std::move(source));
}

int ReportDataSources::indexOf(const QString &name) const
{
    for (size_t i = 0; i < m_sources.size(); ++i) {
        // Only the requested name is trimmed, not the stored one; for example, " isc " matches
        // ISC.
        if (m_sources[i]->name().compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

ReportDataSource *ReportDataSources::find(const QString &name) const
{
    const int i = indexOf(name);
    // Null when no source has that name.
    return i < 0 ? nullptr : m_sources[size_t(i)].get();
}

QStringList ReportDataSources::names() const
{
    QStringList n;
    for (const auto &s : m_sources)
        n << s->name();
    return n;
}

const QStringList &ReportDataSources::iscFields()
{
    // Built on the first call and shared by every later caller; forDataModule passes it as the
    // fields ISC offers.
    static const QStringList f{
        QStringLiteral("COGN"), QStringLiteral("NOME"), QStringLiteral("CF"), QStringLiteral("SESSO"),
        QStringLiteral("NDATA"), QStringLiteral("NCOM"), QStringLiteral("NPROV"), QStringLiteral("IND"),
        QStringLiteral("RCOM"), QStringLiteral("CAP"), QStringLiteral("RPROV"), QStringLiteral("TEL"),
        QStringLiteral("CELL"), QStringLiteral("EMAIL"), QStringLiteral("CODMAT"), QStringLiteral("RUOLO"),
        QStringLiteral("ENTE"), QStringLiteral("ISCDATA"), QStringLiteral("MODDATA"), QStringLiteral("MODDATA2"),
        QStringLiteral("SEDE"), QStringLiteral("NOTE"), QStringLiteral("SETTORE"), QStringLiteral("PROV"),
        QStringLiteral("STATO"), QStringLiteral("USN"), QStringLiteral("PSW"), QStringLiteral("ABI"),
        QStringLiteral("COMUNE"), QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3"),
        QStringLiteral("L4"), QStringLiteral("L5"), QStringLiteral("L6"), QStringLiteral("L7"),
        QStringLiteral("L8"), QStringLiteral("UFF"), QStringLiteral("NUM"), QStringLiteral("MAT"),
        QStringLiteral("QUALIFICA"), QStringLiteral("ID"), QStringLiteral("DENSIDI"), QStringLiteral("GRADO"),
        QStringLiteral("PAGANTE"),
    };
    return f;
}

const QStringList &ReportDataSources::scuFields()
{
    static const QStringList f{
        QStringLiteral("ID"),  QStringLiteral("TIPO"), QStringLiteral("COD"), QStringLiteral("COMUNE"),
        QStringLiteral("NOME"), QStringLiteral("MAIL"), QStringLiteral("PEC"), QStringLiteral("IND"),
        QStringLiteral("TEL"), QStringLiteral("DS"),   QStringLiteral("DSREG"),
    };
    return f;
}

const QStringList &ReportDataSources::claFields()
{
    static const QStringList f{QStringLiteral("SIDI"), QStringLiteral("GRA"), QStringLiteral("DEN")};
    return f;
}

ReportDataSources ReportDataSources::forDataModule(Tdm &dm)
{
    ReportDataSources s;
    // Added in the order ISC, SCU, CLA, so indexOf and at see them as 0, 1 and 2.
    s.add(std::make_shared<DatasetDataSource>(dm.ISC, QStringLiteral("ISC"), iscFields()));
    s.add(std::make_shared<DatasetDataSource>(dm.SCU, QStringLiteral("SCU"), scuFields()));
    s.add(std::make_shared<DatasetDataSource>(dm.CLA, QStringLiteral("CLA"), claFields()));
    return s;
}
