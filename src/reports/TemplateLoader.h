#pragma once

#include "reports/ReportTemplate.h"

#include <QByteArray>
#include <QString>

// Reads template files as offices really have them: UTF-8 with stray Windows-1252
// bytes, either decimal separator, old and new attribute names. Everything it does
// not understand is kept in the element tree; scripts and event handlers are listed
// as warnings and never run. Every failure is a ReportError with an Italian message.
class TemplateLoader
{
public:
    static ReportTemplate loadFile(const QString &path);
    // `name` is the file name used in messages.
    static ReportTemplate loadBytes(const QByteArray &bytes, const QString &name);

    // Bytes a strict XML reader accepts: a UTF-8 declaration, valid UTF-8 throughout
    // (other bytes read as Windows-1252), no characters XML forbids.
    static QByteArray repair(const QByteArray &bytes);

    static constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;
    static constexpr int kMaxDepth = 64;
};
