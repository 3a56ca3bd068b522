#pragma once

#include "reports/ReportTemplate.h"

#include <QByteArray>
#include <QString>

// Writes a template back in the file format: UTF-8, numeric escapes for the
// characters XML reserves and for line breaks, '.' as the decimal separator.
// Attributes the program does not understand go out exactly as they came in.
class TemplateSaver
{
public:
    static QByteArray toBytes(const ReportTemplate &report);
    // Writes through a temporary file, so a failed save never leaves half a template.
    // Throws ReportError.
    static void saveFile(const ReportTemplate &report, const QString &path);

    static QString escape(const QString &value);
};
