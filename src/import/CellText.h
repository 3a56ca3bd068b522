#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

// How spreadsheet cell values become the text of the staging grid: text unchanged,
// whole numbers without decimals, other numbers in the user's format, dates as
// "yyyy-mm-dd" (the form the national import reads), times as "hh:mm:ss".
class CellText
{
public:
    enum class Kind { Number, Date, Time, DateTime };

    static QString number(double value);
    static QString boolean(bool value);
    static QString date(int year, int month, int day, int hour = 0, int minute = 0, double second = 0);
    // A serial day number counted from `origin` (1899-12-30 for workbooks of the 1900
    // date system), shown as `kind` says.
    static QString serial(double value, Kind kind, const QDate &origin);

    // What a number format shows: a built-in format identifier of the workbook's
    // format table, or a format code when the workbook defines its own.
    static Kind kindOfBuiltinFormat(int id);
    static Kind kindOfFormatCode(QStringView code);
};
