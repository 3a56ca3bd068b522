// The report commands of the connection bar and the "Esplora" menu: they live in
// ReportCommands, which the window gives its buttons to.
#include "ui/main/TfMain.h"

#include "ui/reports/ReportCommands.h"

void TfMain::bStampaClick()
{
    m_reports->bStampaClick(bStampa);
}

void TfMain::bEditReportClick()
{
    m_reports->bEditReportClick(bEditReport);
}

void TfMain::EsploraCartelleClick(int tag)
{
    m_reports->EsploraCartelleClick(tag);
}

void TfMain::CartellaPrincipaleClick()
{
    EsploraCartelleClick(0);
}

void TfMain::CartellaOrvia6ReportClick()
{
    EsploraCartelleClick(1);
}
