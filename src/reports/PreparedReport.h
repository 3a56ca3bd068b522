#pragma once

#include "reports/PreparedPage.h"

#include <QString>

#include <vector>

// Every page of a finished report.
struct PreparedReport
{
    QString title;
    std::vector<PreparedPage> pages;
};
