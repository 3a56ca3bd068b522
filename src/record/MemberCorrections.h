#pragma once

#include <QString>
#include <QVariant>

#include <functional>

class Tdm;

// What a correction run tells the form while it walks the shown members. Every hook may be
// left empty; the form repaints its labels and lets the window process its events in them.
struct CorrectionProgress
{
    std::function<void()> recount;                  // count the shown members first (ContaIscritti)
    std::function<void(int read, int total)> read;  // once per member, before it is looked at
    std::function<void(int updated)> updated;       // once per member counted as updated
};

// The corrections that fill member fields from the national registry's free texts: the
// school's municipality and alias from the office (UFF), the school order from the
// role-qualification (QUALIFICA). Each works on the current member of dm.ISC or, in its
// "Tutti" variant, on every member the member view shows.
class MemberCorrections
{
public:
    MemberCorrections(Tdm &dm, CorrectionProgress progress = {});

    // The current member. An empty UFF or QUALIFICA is a warning and a silent abort.
    void AggiornaComuneAlias();
    void AggiornaGradoScolastico();
    // Every shown member, after the operator's confirmation (No: silent abort). Members whose
    // field is empty or matches nothing are skipped. Afterwards, also after an error, the
    // member that was current before is current again.
    void AggiornaComuneAliasTutti();
    void AggiornaGradoScolasticoTutti();

    // The school order a qualification gives to one member: the first rule that holds wins.
    // A null result: no rule holds.
    static QString gradeForOne(const QString &qualification, const QString &grade);
    // The same in the all-members run: every rule that holds overwrites the one before, and a
    // qualification beginning "SUPPL" (a supply post) never gives the upper secondary order.
    static QString gradeForAll(const QString &qualification, const QString &grade);

    // The formal test of an e-mail address that the form's check button runs.
    static bool IsValidEmail(const QString &text);

    static const QString kInfanzia;
    static const QString kPrimaria;
    static const QString kSecondariaPrimo;
    static const QString kSecondariaSecondo;

private:
    struct School
    {
        QVariant alias;
        QVariant municipality;
    };
    class SchoolIndex;

    void walkShown(const std::function<void(int &updated)> &step);
    void returnToMember(const QVariant &id);
    void report(int updated) const;

    Tdm &m_dm;
    CorrectionProgress m_progress;
};
