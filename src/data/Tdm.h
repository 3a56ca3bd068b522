#pragma once

#include "data/Connection.h"
#include "data/Dataset.h"

#include <QObject>

// The data module: owns both connections and every dataset for the whole run.
// Everything the program reads or writes goes through these datasets.
class Tdm : public QObject
{
    Q_OBJECT
public:
    explicit Tdm(QObject *parent = nullptr);
    ~Tdm() override;

    Connection Conn;        // member database
    Connection ConnComuni;  // municipality database
    Dataset ISC;
    Dataset UTN;
    Dataset SCU;
    Dataset CLA;
    Dataset GEN;
    Dataset FQ;
    Dataset COMUNI;

    // Each saves the current row of its dataset in a transaction of its own:
    // commit when every cached change went through, roll back otherwise (also when the
    // commit itself is refused). A rolled-back change is undone in the dataset as well and
    // reported as an error, so the operator never sees on screen a value the database does
    // not hold; only a change that met another operator's lock stays on screen, unsaved,
    // for the operator to save again.
    void CommitISC();
    void CommitSCU();
    void CommitCLA();

    // (Re)connects the municipality database, the local file Orvia_Data/COMUNI.FDB of the
    // program folder, and opens COMUNI on its whole directory ("SELECT * FROM COM ORDER
    // BY COMUNE"). Every call reconnects. Throws DbError when the file cannot be opened.
    void ApriComuni();

    // Dataset events.
    void SCUBeforeInsert(Dataset &ds);
    void SCUAfterInsert(Dataset &ds);
    void SCUBeforeDelete(Dataset &ds);
    void SCUAfterDelete(Dataset &ds);
    void CLABeforeDelete(Dataset &ds);
    void CLAAfterDelete(Dataset &ds);
    void UTNBeforeDelete(Dataset &ds);
    void UTNPostError(Dataset &ds, const DbError &error);
    void ISCError(Dataset &ds, const DbError &error);

    // Points the member connection at its database (as the administrator account).
    void setMemberDatabase(const QString &location);

    static const FieldDefs &iscFields();
    static const FieldDefs &scuFields();
    static const FieldDefs &claFields();
    static const FieldDefs &utnFields();
    static const FieldDefs &comFields();

    static const QString kUniqueCredentialsMessage;
    static const QString kComuniPassword;

Q_SIGNALS:
    // The grids of the schools and classes tabs drop their row selection.
    void schoolSelectionCleared();
    void classSelectionCleared();

private:
    void commitDataset(Dataset &ds);
    void applyInOwnTransaction(Dataset &ds);
    void applyOnce(Dataset &ds);
};

// The program-wide instance, created at start-up after the main window.
extern Tdm *dm;
