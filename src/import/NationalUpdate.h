#pragma once

#include "import/ImportRun.h"

#include <QHash>
#include <QVariant>

// Brings registered members in line with a national-registry export, matching them
// by tax code: the data that change over time, or only the role.
class NationalUpdate : public ImportRun
{
public:
    NationalUpdate(Tdm &dm, const StagingTable &grid, const ImportHooks &hooks);

    // Every shown member found in the file gets its changing data from its first row.
    void AggiornaDaDbNazionale();
    // Every member, hidden ones too, whose row names a qualification other than "DOC..."
    // gets the role "TD".
    void AggiornaRuoloDaDbNazionale();

    // The update of the current member from grid row `row`.
    void LeggiDaFileNazionale(int row);
    // The role update of the current member from grid row `row`.
    void LeggiDatiPerAggiornamentoRuoloDaCodCF(int row);

private:
    // Trimmed tax code -> the first data row holding it (and passing `accept`).
    QHash<QString, int> indexRows(const std::function<bool(int)> &accept) const;
    QString memberCode() const;
    void set(const QString &field, const QVariant &value);
    void endOfRun();
};
