#include "ui/record/RecordTab.h"

#include "data/Tdm.h"
#include "record/MemberTaxCode.h"
#include "ui/db/DBEdit.h"

#include <QCheckBox>

void RecordTab::bCalcolaCFClick()
{
    MemberTaxCode::FormData form;
    form.sesso = SESSO->text();
    form.ncom = NCOM->text();
    form.nome = NOME->text();
    form.cogn = COGN->text();
    // The box posts what was typed when the operator leaves it for the button.
    if (hasMember())
        form.ndata = data().ISC.value(QStringLiteral("NDATA")).toDate();
    MemberTaxCode(data()).CalcolaCF(form, cBoxDisclaimer->isChecked());
}

void RecordTab::bCalcolaCFinversoClick()
{
    MemberTaxCode(data()).CFInverso();
}
