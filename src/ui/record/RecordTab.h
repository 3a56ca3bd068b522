#pragma once

#include <QWidget>

// Tab 2, "2. Scheda iscritto": the record form of the current member.
class RecordTab : public QWidget
{
    Q_OBJECT
public:
    explicit RecordTab(QWidget *parent = nullptr);
};
