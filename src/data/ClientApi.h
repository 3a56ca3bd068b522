#pragma once

// What the program's direct uses of the engine's client library share: error vectors turned
// into DbError, descriptor areas (XSQLDA) that own their values, statement handles. Only
// src/data includes it: the client library's header stays out of the rest of the program.
#include "data/DbError.h"
#include "data/SqlPlaceholders.h"

#include <ibase.h>

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVariantMap>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

// Headers outside src/data keep the handles as unsigned int, so as not to include the
// client library's header.
static_assert(sizeof(isc_db_handle) == sizeof(unsigned int) && sizeof(isc_tr_handle) == sizeof(unsigned int)
                  && sizeof(isc_stmt_handle) == sizeof(unsigned int),
              "the handles are kept as unsigned int");

namespace ClientApi {

inline constexpr unsigned short kDialect = SQL_DIALECT_V6;
inline constexpr short kUtf8 = 4; // the engine's number for the UTF8 character set
// The engine counts dates from this day.
inline const QDate kDayZero(1858, 11, 17);

struct Status
{
    ISC_STATUS_ARRAY v{};
    bool failed() const { return v[0] == 1 && v[1] != 0; }
};

inline QString engineText(const ISC_STATUS *status)
{
    QStringList lines;
    const ISC_STATUS *p = status;
    char line[1024];
    while (fb_interpret(line, sizeof line, &p) > 0)
        lines << QString::fromUtf8(line);
    return lines.join(QLatin1Char('\n'));
}

// Every error code of the vector, the first one and those that explain it.
inline QList<qint64> engineCodes(const ISC_STATUS *v)
{
    QList<qint64> codes;
    int i = 0;
    while (i + 1 < ISC_STATUS_LENGTH && v[i] != isc_arg_end) {
        const ISC_STATUS arg = v[i];
        if (arg == isc_arg_gds)
            codes << qint64(v[i + 1]);
        i += arg == isc_arg_cstring ? 3 : 2;
    }
    return codes;
}

[[noreturn]] inline void fail(const Status &s, const QString &context)
{
    throw DbError::fromEngine(engineText(s.v), int(isc_sqlcode(s.v)), engineCodes(s.v), context);
}

// An XSQLDA with room for its variables and for the values they point at.
class Sqlda
{
public:
    explicit Sqlda(int vars) { resize(vars); }

    void resize(int vars)
    {
        vars = std::max(vars, 1);
        const size_t bytes = XSQLDA_LENGTH(vars);
        m_area.assign((bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t), std::max_align_t{});
        area()->version = SQLDA_VERSION1;
        area()->sqln = ISC_SHORT(vars);
        m_values.assign(size_t(vars), {});
        m_nulls.assign(size_t(vars), 0);
    }
    XSQLDA *area() { return reinterpret_cast<XSQLDA *>(m_area.data()); }
    const XSQLDA *area() const { return reinterpret_cast<const XSQLDA *>(m_area.data()); }
    int described() const { return area()->sqld; }
    const XSQLVAR &var(int i) const { return area()->sqlvar[i]; }
    bool isNull(int i) const { return m_nulls[size_t(i)] < 0; }
    int room() const { return area()->sqln; }

    // Values go in as the kind they are and the engine turns them into the column's type;
    // a text too long for its column is refused by the engine, never cut short here.
    void bind(int i, const QVariant &v)
    {
        XSQLVAR &var = area()->sqlvar[i];
        var.sqlind = &m_nulls[size_t(i)];
        if (v.isNull()) {
            const int type = var.sqltype & ~1;
            var.sqldata = buffer(i, size_t(var.sqllen) + (type == SQL_VARYING ? 2 : 0));
            var.sqltype = ISC_SHORT(type | 1);
            m_nulls[size_t(i)] = -1;
            return;
        }
        m_nulls[size_t(i)] = 0;
        switch (v.typeId()) {
        case QMetaType::QDate: {
            const ISC_DATE d = ISC_DATE(kDayZero.daysTo(v.toDate()));
            put(i, SQL_TYPE_DATE, &d, sizeof d);
            return;
        }
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            ISC_TIMESTAMP ts;
            ts.timestamp_date = ISC_DATE(kDayZero.daysTo(dt.date()));
            ts.timestamp_time = ISC_TIME(dt.time().msecsSinceStartOfDay()) * 10;
            put(i, SQL_TIMESTAMP, &ts, sizeof ts);
            return;
        }
        case QMetaType::QTime: {
            const ISC_TIME t = ISC_TIME(v.toTime().msecsSinceStartOfDay()) * 10;
            put(i, SQL_TYPE_TIME, &t, sizeof t);
            return;
        }
        case QMetaType::Bool: {
            const FB_BOOLEAN b = v.toBool() ? 1 : 0;
            put(i, SQL_BOOLEAN, &b, sizeof b);
            return;
        }
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULongLong: {
            const ISC_INT64 n = v.toLongLong();
            put(i, SQL_INT64, &n, sizeof n);
            return;
        }
        case QMetaType::Float:
        case QMetaType::Double: {
            const double d = v.toDouble();
            put(i, SQL_DOUBLE, &d, sizeof d);
            return;
        }
        default:
            break;
        }
        const QByteArray text = v.toString().toUtf8();
        if (text.size() > std::numeric_limits<ISC_SHORT>::max() - 2)
            throw DbError(QStringLiteral("Testo troppo lungo per il database (%1 byte)").arg(text.size()));
        const bool describedAsText = (var.sqltype & ~1) == SQL_TEXT || (var.sqltype & ~1) == SQL_VARYING;
        const short charset = describedAsText ? var.sqlsubtype : kUtf8;
        const ISC_USHORT length = ISC_USHORT(text.size());
        char *data = buffer(i, 2 + size_t(std::max<qsizetype>(text.size(), 1)));
        std::memcpy(data, &length, 2);
        std::memcpy(data + 2, text.constData(), size_t(text.size()));
        var.sqldata = data;
        var.sqltype = SQL_VARYING | 1;
        var.sqllen = ISC_SHORT(std::max<qsizetype>(text.size(), 1));
        var.sqlscale = 0;
        var.sqlsubtype = charset;
    }

    // Room for every described value, each with its null indicator.
    void prepareOutput()
    {
        for (int i = 0; i < described(); ++i) {
            XSQLVAR &var = area()->sqlvar[i];
            const int type = var.sqltype & ~1;
            var.sqldata = buffer(i, size_t(var.sqllen) + (type == SQL_VARYING ? 2 : 0));
            var.sqlind = &m_nulls[size_t(i)];
            var.sqltype = ISC_SHORT(type | 1);
        }
    }

    QVariant value(int i) const
    {
        const XSQLVAR &var = area()->sqlvar[i];
        if (m_nulls[size_t(i)] < 0)
            return QVariant();
        const char *data = var.sqldata;
        auto read = [data](auto zero) {
            std::memcpy(&zero, data, sizeof zero);
            return zero;
        };
        auto scaled = [&var](qint64 n) -> QVariant {
            if (var.sqlscale >= 0)
                return n;
            double d = double(n);
            for (int s = var.sqlscale; s < 0; ++s)
                d /= 10;
            return d;
        };
        switch (var.sqltype & ~1) {
        case SQL_SHORT:
            return var.sqlscale < 0 ? scaled(read(ISC_SHORT(0))) : QVariant(int(read(ISC_SHORT(0))));
        case SQL_LONG:
            return var.sqlscale < 0 ? scaled(read(ISC_LONG(0))) : QVariant(int(read(ISC_LONG(0))));
        case SQL_INT64:
            return scaled(read(ISC_INT64(0)));
        case SQL_FLOAT:
            return double(read(float(0)));
        case SQL_DOUBLE:
            return read(double(0));
        case SQL_BOOLEAN:
            return read(FB_BOOLEAN(0)) != 0;
        case SQL_TEXT: {
            QString s = QString::fromUtf8(data, var.sqllen);
            while (s.endsWith(QLatin1Char(' ')))
                s.chop(1);
            return s;
        }
        case SQL_VARYING: {
            const ISC_USHORT length = read(ISC_USHORT(0));
            return QString::fromUtf8(data + 2, std::min<int>(length, var.sqllen));
        }
        case SQL_TYPE_DATE:
            return kDayZero.addDays(read(ISC_DATE(0)));
        case SQL_TYPE_TIME:
            return QTime::fromMSecsSinceStartOfDay(int(read(ISC_TIME(0)) / 10));
        case SQL_TIMESTAMP: {
            const ISC_TIMESTAMP ts = read(ISC_TIMESTAMP{});
            return QDateTime(kDayZero.addDays(ts.timestamp_date),
                             QTime::fromMSecsSinceStartOfDay(int(ts.timestamp_time / 10)));
        }
        default:
            return QVariant(); // blobs and arrays: no statement of the program returns them
        }
    }

private:
    void put(int i, int type, const void *value, size_t size)
    {
        XSQLVAR &var = area()->sqlvar[i];
        var.sqldata = buffer(i, size);
        std::memcpy(var.sqldata, value, size);
        var.sqltype = ISC_SHORT(type | 1);
        var.sqllen = ISC_SHORT(size);
        var.sqlscale = 0;
        var.sqlsubtype = 0;
    }
    char *buffer(int i, size_t bytes)
    {
        std::vector<std::max_align_t> &b = m_values[size_t(i)];
        b.assign(std::max<size_t>(1, (bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t)), std::max_align_t{});
        return reinterpret_cast<char *>(b.data());
    }

    std::vector<std::max_align_t> m_area;
    std::vector<std::vector<std::max_align_t>> m_values;
    std::vector<ISC_SHORT> m_nulls; // sized once per resize: the variables point into it
};

class Statement
{
public:
    explicit Statement(isc_db_handle *db)
    {
        Status s;
        if (isc_dsql_allocate_statement(s.v, db, &m_handle))
            fail(s, QStringLiteral("la preparazione dell'istruzione"));
    }
    ~Statement()
    {
        Status s;
        isc_dsql_free_statement(s.v, &m_handle, DSQL_drop);
    }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    isc_stmt_handle *handle() { return &m_handle; }

private:
    isc_stmt_handle m_handle = 0;
};

// The value of one item of an information answer, in the engine's byte order.
inline qint64 number(const char *p, int length)
{
    return qint64(isc_portable_integer(reinterpret_cast<const ISC_UCHAR *>(p), ISC_SHORT(length)));
}

// The engine's answer about one item of a prepared statement, the bytes after the item's
// own tag; empty when the engine does not give it.
inline QByteArray statementInfo(isc_stmt_handle *stmt, char item, const QString &sql)
{
    char answer[64] = {};
    Status s;
    if (isc_dsql_sql_info(s.v, stmt, 1, &item, sizeof answer, answer))
        fail(s, sql);
    if (answer[0] != item)
        return {};
    return QByteArray(answer + 1, qsizetype(sizeof answer) - 1);
}

inline int statementType(isc_stmt_handle *stmt, const QString &sql)
{
    const QByteArray answer = statementInfo(stmt, isc_info_sql_stmt_type, sql);
    if (answer.isEmpty())
        return 0;
    const int length = int(number(answer.constData(), 2));
    return int(number(answer.constData() + 2, length));
}

// The client library's handle of the attachment that a connection of the Qt driver holds;
// 0 when it holds none.
inline isc_db_handle attachmentOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    isc_db_handle attachment = 0;
    if (handle.isValid() && handle.metaType().sizeOf() == sizeof attachment)
        std::memcpy(&attachment, handle.constData(), sizeof attachment);
    return attachment;
}

// Prepares `sql` in `tr`, its named parameters turned into positional ones (their names
// in `order`, in the order the text names them), and describes its result into `out`,
// made larger when the result has more columns than `out` has room for.
inline void prepare(isc_tr_handle *tr, isc_stmt_handle *stmt, const QString &sql, const QVariantMap &params, Sqlda &out,
                    QStringList *order)
{
    const QString positional = params.isEmpty() ? sql : SqlPlaceholders::toPositional(sql, params.keys(), order);
    const QByteArray text = positional.toUtf8();
    Status s;
    if (isc_dsql_prepare(s.v, tr, stmt, 0, text.constData(), kDialect, out.area()))
        fail(s, sql);
    if (out.described() > out.room()) {
        out.resize(out.described());
        if (isc_dsql_describe(s.v, stmt, kDialect, out.area()))
            fail(s, sql);
    }
}

// Describes the statement's parameters into `in` and binds the named values to them in the
// order the statement text names them; a statement with another number of parameters is
// refused before anything runs.
inline void bindParameters(Sqlda &in, isc_stmt_handle *stmt, const QStringList &order, const QVariantMap &params,
                           const QString &sql)
{
    if (order.isEmpty())
        return;
    Status s;
    if (isc_dsql_describe_bind(s.v, stmt, kDialect, in.area()))
        fail(s, sql);
    if (in.described() != order.size())
        throw DbError(QStringLiteral("L'istruzione ha %1 parametri invece di %2: %3").arg(in.described()).arg(order.size()).arg(sql),
                      DbError::Kind::BadStatement);
    for (int i = 0; i < order.size(); ++i)
        in.bind(i, params.value(order.at(i)));
}

} // namespace ClientApi
