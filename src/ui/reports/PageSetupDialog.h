/*
 * Declares the page setup dialog and the Setup value it takes in and hands back. The widgets are
 * public members, reachable by their object names.
 */
#pragma once

#include <QDialog>
#include <QMarginsF>
#include <QSizeF>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

// Paper, orientation and margins of a report's pages, in millimetres.
class PageSetupDialog : public QDialog
{
    Q_OBJECT
public:
    struct Setup
    {
        // Width and height are stored as portrait values. The landscape flag says how to turn the
        // page.
        QSizeF paperMm{210, 297}; // portrait: width, height
        bool landscape = false;
        QMarginsF marginsMm{10, 10, 10, 10};
    };

    explicit PageSetupDialog(const Setup &setup, QWidget *parent = nullptr);

    Setup setup() const;

    // These are owned by the dialog through Qt parenting and stay valid while it exists.
    QComboBox *cbFormato;
    QDoubleSpinBox *eLarghezza;
    QDoubleSpinBox *eAltezza;
    QRadioButton *RadioVerticale;
    QRadioButton *RadioOrizzontale;
    QDoubleSpinBox *eMargineSinistro;
    QDoubleSpinBox *eMargineDestro;
    QDoubleSpinBox *eMargineSuperiore;
    QDoubleSpinBox *eMargineInferiore;

private:
    void formatChosen();
    void sizeEdited();
};
