/*
 * Shows whether the current member's stored tax code agrees with the member's record, as a small
 * painted sign with a hint. attach() hooks ISC's change signals to changed(). changed() only marks
 * the result stale, and does the check at once only while the widget is visible. onShow() catches
 * up on a stale result. refresh() computes the state and hint that paintEvent() then draws.
 */
#include "ui/record/RecordTaxCodeCheck.h"

#include "data/Tdm.h"
#include "data/TaxCodeReview.h"
#include "taxcode/ControlloCF.h"

#include <QPainter>
#include <QPainterPath>

RecordTaxCodeCheck::RecordTaxCodeCheck(QWidget *parent) : GuardedEvents<QWidget>(parent)
{
    setObjectName(QStringLiteral("LabelControlloCF"));
    // The widget keeps the 20 × 20 size that sizeHint() returns.
    setFixedSize(sizeHint());
    setToolTip(QStringLiteral("Nessun codice fiscale"));
}

void RecordTaxCodeCheck::attach(Tdm &dm)
{
    m_dm = &dm;
    Dataset &isc = dm.ISC;
    connect(&isc, &Dataset::currentRowChanged, this, &RecordTaxCodeCheck::changed);
    connect(&isc, &Dataset::stateChanged, this, &RecordTaxCodeCheck::changed);
    connect(&isc, &Dataset::activeChanged, this, &RecordTaxCodeCheck::changed);
    connect(&isc, &QAbstractItemModel::dataChanged, this, &RecordTaxCodeCheck::changed);
    connect(&isc, &QAbstractItemModel::modelReset, this, &RecordTaxCodeCheck::changed);
    // Computes the first state at once, since none of the connected signals may fire before the
    // first move in the register.
    changed();
}

void RecordTaxCodeCheck::changed()
{
    // Set before the visibility test, so a change made while hidden is still checked by onShow()
    // later.
    m_stale = true;
    if (isVisible())
        refresh();
}

void RecordTaxCodeCheck::onShow(QShowEvent *event)
{
    GuardedEvents<QWidget>::onShow(event);
    // A widget that was never hidden since its last refresh has nothing to redo here.
    if (m_stale)
        refresh();
}

void RecordTaxCodeCheck::refresh()
{
    // Cleared first, so that every path out of here, including the no-code case, counts as up to
    // date.
    m_stale = false;
    State state = State::None;
    QString hint = QStringLiteral("Nessun codice fiscale");
    // An inactive or empty dataset, or an empty CF field, leaves the grey ring and the "no code"
    // hint.
    if (m_dm && m_dm->ISC.isActive() && !m_dm->ISC.isEmpty()) {
        Dataset &isc = m_dm->ISC;
        const QString code = isc.text(QStringLiteral("CF"));
        if (!code.isEmpty()) {
            // A sign that fails must not stop the form: without the directory the place of
            // birth is simply not compared.
            QStringList places;
            QString unchecked;
            try {
                places = TaxCodeReview::codesOfPlace(*m_dm, isc.text(QStringLiteral("NCOM")));
            } catch (const std::exception &) {
                // The places list then stays empty. The suffix is added to whichever hint follows,
                // valid or not.
                unchecked = QStringLiteral(" (comune di nascita non controllato: elenco dei comuni non disponibile)");
            }
            const CodFiscImp::EsitoControlloCF check = CodFiscImp::ControllaCF(
                code, TaxCodeReview::recordOf(isc.value(QStringLiteral("NDATA")), isc.value(QStringLiteral("SESSO")),
                                              places));
            state = check.valido() ? State::Valid : State::Invalid;
            hint = (check.valido() ? QStringLiteral("Codice fiscale corretto e coerente con la scheda")
                                   : check.descrizione())
                   + unchecked;
        }
    }
    m_state = state;
    setToolTip(hint);
    update();
}

void RecordTaxCodeCheck::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // In the 20 × 20 widget the disc is the 16 × 16 square from (2, 2), so r = 8 and the centre is
    // (10, 10).
    const QRectF disc = QRectF(rect()).adjusted(2, 2, -2, -2);
    if (m_state == State::None) {
        p.setPen(QPen(QColor(160, 160, 160), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(disc);
        return;
    }
    const bool good = m_state == State::Valid;
    p.setPen(Qt::NoPen);
    p.setBrush(good ? QColor(46, 139, 60) : QColor(200, 40, 30));
    p.drawEllipse(disc);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c = disc.center();
    const qreal r = disc.width() / 2;
    if (good) {
        QPainterPath tick;
        // The tick is scaled to the radius. With r = 8 it runs from (6.4, 10.16) down to (9.2,
        // 13.04), then up to (13.84, 7.2).
        tick.moveTo(c.x() - r * 0.45, c.y() + r * 0.02);
        tick.lineTo(c.x() - r * 0.1, c.y() + r * 0.38);
        tick.lineTo(c.x() + r * 0.48, c.y() - r * 0.35);
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    } else {
        // The exclamation mark's bar runs from 4 px above the centre to about 1 px below it (r =
        // 8). Its dot sits 3.6 px below the centre.
        p.drawLine(QPointF(c.x(), c.y() - r * 0.5), QPointF(c.x(), c.y() + r * 0.12));
        p.drawPoint(QPointF(c.x(), c.y() + r * 0.45));
    }
}
