#pragma once

#include <QString>

// A Windows-style INI file (sections in square brackets, "key=value" lines) that keeps
// nothing in memory: every read opens the file, every write rewrites it at once. Section
// and key names compare without regard to letter case, as the operators' old files expect.
class IniFile
{
public:
    explicit IniFile(const QString &fileName);
    virtual ~IniFile();

    QString fileName() const { return m_fileName; }

    // A missing file, section or key yields the default.
    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    // Also yields the default when the stored text is not a decimal integer.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    bool valueExists(const QString &section, const QString &key) const;

    // Creates the file or the section when needed. Throws OrviaError when the file cannot be written.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);

private:
    bool find(const QString &section, const QString &key, QString *value) const;

    QString m_fileName;
};
