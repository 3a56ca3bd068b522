#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Reads every entry of a zip file (spreadsheets and word-processing documents are zips),
// so tests can look inside what the exports wrote. ok() is false when it is no valid zip.
class ZipReader
{
public:
    explicit ZipReader(const QString &path);
    bool ok() const { return m_ok; }
    QStringList names() const { return m_entries.keys(); }
    QByteArray entry(const QString &name) const { return m_entries.value(name); }

private:
    bool m_ok = false;
    QMap<QString, QByteArray> m_entries;
};
