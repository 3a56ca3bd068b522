#pragma once

#include "reports/ReportDataSource.h"

#include <QStringList>

#include <memory>
#include <vector>

class Tdm;

// The datasets a template may read, by name.
class ReportDataSources
{
public:
    void add(std::shared_ptr<ReportDataSource> source);
    ReportDataSource *find(const QString &name) const; // case-insensitive
    int indexOf(const QString &name) const;
    ReportDataSource *at(int i) const { return m_sources.at(size_t(i)).get(); }
    int size() const { return int(m_sources.size()); }
    QStringList names() const;

    // "ISC" (members), "SCU" (schools), "CLA" (classes) over the data module's datasets,
    // with the fields reports may print: members without NAS, schools without UFF.
    static ReportDataSources forDataModule(Tdm &dm);
    static const QStringList &iscFields();
    static const QStringList &scuFields();
    static const QStringList &claFields();

private:
    std::vector<std::shared_ptr<ReportDataSource>> m_sources;
};
