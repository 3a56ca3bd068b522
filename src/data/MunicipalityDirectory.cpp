/*
 * Finds municipalities in the directory. The two locate functions move the COMUNI dataset's
 * cursor, while the province query runs on the directory's own connection.
 */
#include "data/MunicipalityDirectory.h"

#include "data/PickerValues.h"
#include "data/Tdm.h"

#include <QSqlQuery>

bool MunicipalityDirectory::locateName(Tdm &dm, const QString &typed)
{
    return dm.COMUNI.locate(QStringLiteral("COMUNE"), typed.trimmed());
}

bool MunicipalityDirectory::locateCode(Tdm &dm, const QString &code)
{
    return dm.COMUNI.locate(QStringLiteral("CODCOM"), code);
}

QStringList MunicipalityDirectory::namesOfProvince(Tdm &dm, const QString &province)
{
    if (!dm.ConnComuni.isConnected())
        dm.ApriComuni();
    // The province is bound as the :prov parameter, so quotes in it need no doubling.
    QSqlQuery q = dm.ConnComuni.run(QStringLiteral("SELECT * FROM COM where PROV=:prov"),
                                    {{QStringLiteral("prov"), province}});
    QStringList names;
    while (q.next())
        names.append(q.value(QStringLiteral("COMUNE")).toString());
    return PickerValues::distinctSorted(names);
}
