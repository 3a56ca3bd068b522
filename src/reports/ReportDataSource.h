#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// Rows a template reads under a dataset name ("ISC", "SCU", "CLA"): the fields it
// offers and, row by row, their values in the order they are printed.
class ReportDataSource
{
public:
    virtual ~ReportDataSource() = default;
    virtual QString name() const = 0;
    virtual QStringList fieldNames() const = 0;
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, int field) const = 0;
    // Around a run: a source over the program's own data puts everything back afterwards.
    virtual void beginRun() {}
    virtual void endRun() {}

    int fieldIndex(const QString &field) const; // case-insensitive, -1 when not offered
};
