/*
 * Lets the operator pick a paper size, orientation and margins in millimetres for a report. The
 * constructor fills the boxes from a Setup before any handler is connected, so these first values
 * do not fire handlers. It then calls sizeEdited() once to select the matching paper name.
 * Choosing a name writes that paper's sizes into the boxes. Editing the sizes picks the name back,
 * or "Personalizzato" when no paper matches. setup() reads the boxes back into a Setup once the
 * dialog is closed.
 */
#include "ui/reports/PageSetupDialog.h"

#include "ui/main/OrviaApplication.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <cmath>
#include <iterator>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A standard paper with its portrait width and height in millimetres. Its position in kPapers is
// also its index in the combo box.
struct Paper
{
    const char *name;
    double width;
    double height;
};

// The order here is the order of the first combo entries. "Personalizzato" is added after them, at
// index std::size(kPapers), which is 5.
const Paper kPapers[] = {
    {"A4 (210 × 297 mm)", 210, 297},     {"A3 (297 × 420 mm)", 297, 420},
    {"A5 (148 × 210 mm)", 148, 210},     {"Letter (216 × 279 mm)", 215.9, 279.4},
    {"Legal (216 × 356 mm)", 215.9, 355.6},
};

// A spin box showing one decimal with a " mm" suffix. Values are clamped to [min, max], so a
// stored paper under 20 mm opens as 20 mm.
QDoubleSpinBox *millimetres(QWidget *parent, const char *name, double min, double max)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(min, max);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

} // namespace

PageSetupDialog::PageSetupDialog(const Setup &setup, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PageSetupDialog"));
    setWindowTitle(QStringLiteral("Imposta pagina"));

    cbFormato = new QComboBox(this);
    cbFormato->setObjectName(QStringLiteral("cbFormato"));
    for (const Paper &paper : kPapers)
        cbFormato->addItem(QString::fromUtf8(paper.name));
    // This final entry is the "no standard paper" state, which sizeEdited() selects when nothing
    // matches.
    cbFormato->addItem(QStringLiteral("Personalizzato"));
    eLarghezza = millimetres(this, "eLarghezza", 20, 2000);
    eAltezza = millimetres(this, "eAltezza", 20, 2000);
    RadioVerticale = new QRadioButton(QStringLiteral("Verticale"), this);
    RadioVerticale->setObjectName(QStringLiteral("RadioVerticale"));
    RadioOrizzontale = new QRadioButton(QStringLiteral("Orizzontale"), this);
    RadioOrizzontale->setObjectName(QStringLiteral("RadioOrizzontale"));
    eMargineSinistro = millimetres(this, "eMargineSinistro", 0, 200);
    eMargineDestro = millimetres(this, "eMargineDestro", 0, 200);
    eMargineSuperiore = millimetres(this, "eMargineSuperiore", 0, 200);
    eMargineInferiore = millimetres(this, "eMargineInferiore", 0, 200);

    auto *paperBox = new QGroupBox(QStringLiteral("Carta"), this);
    auto *paperForm = new QFormLayout(paperBox);
    paperForm->addRow(QStringLiteral("Formato:"), cbFormato);
    paperForm->addRow(QStringLiteral("Larghezza:"), eLarghezza);
    paperForm->addRow(QStringLiteral("Altezza:"), eAltezza);
    auto *orientationBox = new QGroupBox(QStringLiteral("Orientamento"), this);
    auto *orientationRow = new QHBoxLayout(orientationBox);
    orientationRow->addWidget(RadioVerticale);
    orientationRow->addWidget(RadioOrizzontale);
    auto *marginBox = new QGroupBox(QStringLiteral("Margini"), this);
    auto *marginForm = new QFormLayout(marginBox);
    marginForm->addRow(QStringLiteral("Sinistro:"), eMargineSinistro);
    marginForm->addRow(QStringLiteral("Destro:"), eMargineDestro);
    marginForm->addRow(QStringLiteral("Superiore:"), eMargineSuperiore);
    marginForm->addRow(QStringLiteral("Inferiore:"), eMargineInferiore);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("bOK"));
    QPushButton *cancel = buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("bAnnulla"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(paperBox);
    layout->addWidget(orientationBox);
    layout->addWidget(marginBox);
    layout->addWidget(buttons);

    eLarghezza->setValue(setup.paperMm.width());
    eAltezza->setValue(setup.paperMm.height());
    (setup.landscape ? RadioOrizzontale : RadioVerticale)->setChecked(true);
    eMargineSinistro->setValue(setup.marginsMm.left());
    eMargineDestro->setValue(setup.marginsMm.right());
    eMargineSuperiore->setValue(setup.marginsMm.top());
    eMargineInferiore->setValue(setup.marginsMm.bottom());
    // Sets the combo to match the starting sizes without firing formatChosen(), because activated
    // is emitted only for the operator's own picks.
    sizeEdited();

    // Connected to activated rather than currentIndexChanged, so that sizeEdited() changing the
    // index by code does not call formatChosen() again.
    connectHandler(cbFormato, &QComboBox::activated, this, [this] { formatChosen(); });
    connectHandler(eLarghezza, &QDoubleSpinBox::valueChanged, this, [this] { sizeEdited(); });
    connectHandler(eAltezza, &QDoubleSpinBox::valueChanged, this, [this] { sizeEdited(); });
}

void PageSetupDialog::formatChosen()
{
    const int i = cbFormato->currentIndex();
    // The "Personalizzato" entry, or no selection, keeps whatever sizes are typed.
    if (i < 0 || i >= int(std::size(kPapers)))
        return;
    // Each setValue fires sizeEdited(). Going from A4 to A3, width 297 with height 297 briefly
    // selects "Personalizzato", then height 420 selects A3.
    eLarghezza->setValue(kPapers[i].width);
    eAltezza->setValue(kPapers[i].height);
}

void PageSetupDialog::sizeEdited()
{
    // The list names the paper the sizes are, or "Personalizzato".
    int found = int(std::size(kPapers));
    for (int i = 0; i < int(std::size(kPapers)); ++i) {
        // The 0.6 mm tolerance lets a typed 216 × 279 still count as Letter (215.9 × 279.4). A
        // size matching no paper keeps found at 5, which is "Personalizzato".
        if (std::abs(kPapers[i].width - eLarghezza->value()) < 0.6 && std::abs(kPapers[i].height - eAltezza->value()) < 0.6)
            found = i;
    }
    cbFormato->setCurrentIndex(found);
}

PageSetupDialog::Setup PageSetupDialog::setup() const
{
    Setup s;
    s.paperMm = QSizeF(eLarghezza->value(), eAltezza->value());
    s.landscape = RadioOrizzontale->isChecked();
    // QMarginsF takes left, top, right, bottom, so the top margin comes second here, unlike the
    // order of the boxes.
    s.marginsMm = QMarginsF(eMargineSinistro->value(), eMargineSuperiore->value(), eMargineDestro->value(),
                            eMargineInferiore->value());
    return s;
}
