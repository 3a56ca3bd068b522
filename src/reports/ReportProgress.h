#pragma once

// How far a layout run has come, for a progress bar.
struct ReportProgress
{
    int pass = 1;      // 1 counts the pages of a report that prints its total, 2 lays out
    int passes = 1;
    int rowsDone = 0;
    int rowsTotal = 0;
    int pagesDone = 0;
};
