// The record form itself: its strip, its five sections and the boxes bound to the member,
// the one-click commands that set a coded field, adding and deleting members, and the
// colours of the coded fields.
#include "ui/record/RecordTab.h"
#include "ui/record/RecordTaxCodeCheck.h"

#include "app/Dialogs.h"
#include "app/SilentAbort.h"
#include "data/MemberRecord.h"
#include "data/Tdm.h"
#include "ui/db/DBEdit.h"
#include "ui/db/DBMemo.h"
#include "ui/db/DBNavigator.h"
#include "ui/main/ButtonImages.h"
#include "ui/main/EntryBoxes.h"
#include "ui/main/Look.h"
#include "ui/main/SplitButton.h"
#include "ui/main/TabHost.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <utility>

using Look::named;

namespace {

// Background of the section title bars.
const QColor kSectionGrey(128, 128, 128);
// Painted behind the captions of each CaptionRow.
const QColor kCaptionBar(214, 226, 240);
// Background that STATOChange gives to the code "I".
const QColor kLime(0, 255, 0);
// Background that STATOChange gives to the code "P".
const QColor kSkyBlue(166, 202, 240);

// One row of a section: a light bar with the captions, the boxes below their captions.
class CaptionRow : public QWidget
{
public:
    // The layout is created with the row as its parent, so it becomes the row's own layout, and
    // each add call appends a cell from left to right.
    explicit CaptionRow(QWidget *parent) : QWidget(parent), m_row(new QHBoxLayout(this))
    {
        // The 3-pixel bottom margin keeps the boxes off the caption bar of the row below.
        m_row->setContentsMargins(4, 0, 4, 3);
        m_row->setSpacing(8);
    }

    // A box with its caption above it; the buttons that belong to it follow it.
    void add(const QString &caption, QWidget *box, std::initializer_list<QWidget *> extras = {}, int stretch = 0)
    {
        auto *cell = new QVBoxLayout;
        cell->setContentsMargins(0, 0, 0, 0);
        cell->setSpacing(2);
        auto *label = new QLabel(caption, this);
        label->setFixedHeight(captionHeight());
        label->setBuddy(box);
        cell->addWidget(label);
        auto *line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(2);
        line->addWidget(box, 1);
        for (QWidget *extra : extras)
            line->addWidget(extra);
        cell->addLayout(line);
        m_row->addLayout(cell, stretch);
    }

    // Controls without a caption of their own: beside the boxes, under the bar.
    void addUncaptioned(std::initializer_list<QWidget *> controls)
    {
        auto *cell = new QVBoxLayout;
        cell->setContentsMargins(0, 0, 0, 0);
        cell->setSpacing(2);
        // An empty space as tall as a caption keeps these controls level with the boxes of the
        // cells beside them.
        cell->addSpacing(captionHeight());
        auto *line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        for (QWidget *c : controls)
            line->addWidget(c);
        cell->addLayout(line);
        m_row->addLayout(cell, 0);
    }

    void addStretch(int stretch = 1) { m_row->addStretch(stretch); }

protected:
    // Only the top band, as tall as a caption, is filled; the rest of the row keeps the parent's
    // background.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(0, 0, width(), captionHeight(), kCaptionBar);
    }

private:
    // The caption labels and the painted band share this one height, so they stay aligned when the
    // font changes. For example, a font 13 pixels high gives a 15-pixel band.
    int captionHeight() const { return fontMetrics().height() + 2; }

    QHBoxLayout *m_row;
};

// A section's grey title bar with white bold text.
QLabel *sectionTitle(QWidget *parent, const char *name, const QString &title)
{
    auto *label = named(new QLabel(title, parent), name);
    Look::fillBackground(label, kSectionGrey);
    Look::setTextColor(label, Qt::white);
    Look::setBold(label);
    label->setContentsMargins(2, 1, 2, 1);
    return label;
}

QPushButton *textButton(QWidget *parent, const char *name, const QString &caption, const QString &hint = {},
                        int width = 0)
{
    // A width of 0 or less leaves the button at its natural width.
    auto *b = named(new QPushButton(caption, parent), name, hint);
    if (width > 0)
        b->setFixedWidth(width);
    return b;
}

QToolButton *iconButton(QWidget *parent, const char *name, const QIcon &icon, const QString &hint)
{
    auto *b = named(new QToolButton(parent), name, hint);
    b->setIcon(icon);
    return b;
}

// Wide enough for the longest count it shows (`sample`), so that the row does not move while it counts.
QLabel *progressLabel(QWidget *parent, const char *name, const QColor &colour, const QString &hint,
                      const QString &sample)
{
    // The width is measured after setBold(), so in the font the label paints with. For example,
    // the read labels use "000000 di 000000", which fits six-digit counts without the row moving.
    auto *l = named(new QLabel(QStringLiteral("0"), parent), name, hint);
    Look::setTextColor(l, colour);
    Look::setBold(l);
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(sample));
    return l;
}

} // namespace

// Builds the whole page from top to bottom. The top strip comes first, then five titled sections
// stacked in a form inside a scroll area, then the tab's layout with the strip above the scroll
// area. Entry behaviours are attached only after every box exists.
QWidget *RecordTab::buildForm()
{
    PanelTopSchedaIscritto = buildTopStrip();

    // Created without a parent; setWidget() below makes the scroll area its owner.
    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("PanelSchedaIscritto"));
    auto *sections = new QVBoxLayout(form);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(0);
    // Each section is its grey title followed by its body, in call order.
    auto section = [&](const char *name, const QString &title, QWidget *body) {
        sections->addWidget(sectionTitle(form, name, title));
        sections->addWidget(body);
    };
    section("LabelAnagrafica", QStringLiteral(" 2.1 Anagrafica"), buildAnagrafica(form));
    section("LabelContatti", QStringLiteral(" 2.2 Contatti"), buildContatti(form));
    section("LabelResidenza", QStringLiteral(" 2.3 Residenza"), buildResidenza(form));
    section("LabelIstituto", QStringLiteral(" 2.4 Istituto di appartenenza e altri dati"), buildIstituto(form));
    NOTE = named(new DBMemo(form), "NOTE");
    // Room for three lines of text plus 10 pixels.
    NOTE->setMinimumHeight(NOTE->fontMetrics().lineSpacing() * 3 + 10);
    sections->addWidget(sectionTitle(form, "LabelNote", QStringLiteral(" 2.5 Note      ")));
    // Only NOTE gets stretch 1, so the extra height of a tall window goes to the notes.
    sections->addWidget(NOTE, 1);

    // On a window too small for the whole form the form scrolls rather than squeezing its boxes.
    auto *scroll = named(new QScrollArea(this), "ScrollSchedaIscritto");
    scroll->setFrameShape(QFrame::NoFrame);
    // The form is resized to the viewport, so scrolling starts only when the viewport is smaller
    // than the form's minimum size.
    scroll->setWidgetResizable(true);
    // From here the form is a descendant of this tab, which the findChildren() call below needs in
    // order to reach the tool buttons inside the form.
    scroll->setWidget(form);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelTopSchedaIscritto);
    layout->addWidget(scroll, 1);

    // Clicked, a button takes the focus, so a box being left writes what it holds before the
    // command runs and saves the row.
    for (QToolButton *b : findChildren<QToolButton *>())
        b->setFocusPolicy(Qt::StrongFocus);
    // Called only once every box exists. NUMISC is read-only but still gets the digit filter.
    EntryBoxes::attachColors(NOTE);
    for (DBEdit *box : {NUMISC, TEL, CELL, CAP})
        EntryBoxes::attachDigitsOnly(box);
    return form;
}

QFrame *RecordTab::buildTopStrip()
{
    auto *strip = new QFrame(this);
    auto *bar = Look::barLayout(strip, "PanelTopSchedaIscritto");
    // The navigator shows no insert or delete buttons. Adding and deleting go through bInsert_ISC
    // and bDelete_ISC, whose handlers ask for confirmation and recount the members.
    NavIscAdm = named(new DBNavigator(DBNavigator::Buttons(DBNavigator::First | DBNavigator::Prior | DBNavigator::Next
                                                           | DBNavigator::Last | DBNavigator::Edit | DBNavigator::Post
                                                           | DBNavigator::Cancel | DBNavigator::Refresh),
                                      strip),
                      "NavIscAdm");
    NavIscAdm->setHint(DBNavigator::Edit, QStringLiteral("Modifica record"));
    NavIscAdm->setHint(DBNavigator::Post, QStringLiteral("Salva modifiche in corso"));
    NavIscAdm->setHint(DBNavigator::Cancel, QStringLiteral("Cancella modifiche in corso"));
    bInsert_ISC = named(new QToolButton(strip), "bInsert_ISC", QStringLiteral("Inserisci nuovo"));
    bInsert_ISC->setText(QStringLiteral("+"));
    // The button carries both the "+" text and a standard style icon.
    bInsert_ISC->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    bDelete_ISC = iconButton(strip, "bDelete_ISC", ButtonImages::icon(ButtonImages::Cancel),
                             QStringLiteral("Cancella iscritto"));
    // Bound to ID in bindBoxes(), so it only mirrors the current member's identifier.
    ID_ISC2 = named(new DBEdit(strip), "ID_ISC2", QStringLiteral("ID iscritto"));
    ID_ISC2->setReadOnly(true);
    ID_ISC2->setFixedWidth(70);

    bar->addWidget(NavIscAdm);
    bar->addSpacing(8);
    bar->addWidget(bInsert_ISC);
    bar->addWidget(bDelete_ISC);
    // The stretch keeps ID_ISC2 at the right end of the strip.
    bar->addStretch(1);
    bar->addWidget(ID_ISC2);
    return strip;
}

namespace {

DBEdit *box(QWidget *parent, const char *name, const QString &hint = {})
{
    return named(new DBEdit(parent), name, hint);
}

// A width of 0 leaves the box free to size itself; any positive width fixes it.
DBEdit *readOnlyBox(QWidget *parent, const char *name, int width = 0, const QString &hint = {})
{
    DBEdit *b = box(parent, name, hint);
    b->setReadOnly(true);
    if (width > 0)
        b->setFixedWidth(width);
    return b;
}

// Returns the same box, so helpers nest, as in upper(sized(box(...), 34)).
DBEdit *upper(DBEdit *b)
{
    b->setCharCase(CaseValidator::Case::Upper);
    return b;
}

DBEdit *sized(DBEdit *b, int width)
{
    b->setFixedWidth(width);
    return b;
}

DBEdit *dateBox(QWidget *parent, const char *name, const QString &hint = {})
{
    DBEdit *b = box(parent, name, hint);
    b->setPlaceholderText(QStringLiteral("gg/mm/aaaa"));
    // The width is that of "00/00/00000" in the box's own font plus 12 pixels; the placeholder
    // shows the expected "gg/mm/aaaa" form.
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
    return b;
}

// Wide enough for `sample` in the box's own font.
int widthFor(QWidget *w, const QString &sample)
{
    // For example, USN and PSW measure nine zeros, so each is nine digit widths plus 14 pixels
    // wide.
    return w->fontMetrics().horizontalAdvance(sample) + 14;
}

} // namespace

// Two caption rows. The first holds the names, the credentials, the member number and the hidden
// flag. The second holds the tax code, sex, birth data and the tax-code commands.
QWidget *RecordTab::buildAnagrafica(QWidget *parent)
{
    auto *body = new QWidget(parent);
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);

    COGN = upper(box(body, "COGN"));
    NOME = upper(box(body, "NOME"));
    for (DBEdit *b : {COGN, NOME}) {
        Look::setBold(b);
        b->setMinimumWidth(120);
    }
    USN = box(body, "USN");
    PSW = box(body, "PSW");
    for (DBEdit *b : {USN, PSW})
        b->setFixedWidth(widthFor(b, QStringLiteral("000000000")));
    bGeneraCredenziali = textButton(body, "bGeneraCredenziali", QStringLiteral("Credenziali"),
                                    QStringLiteral("Genera credenziali per l'iscritto selezionato"));
    // It has the same caption as bGeneraCredenziali; only the Cancel icon and the hint tell the
    // two apart.
    bCancellaCredenziali = textButton(body, "bCancellaCredenziali", QStringLiteral("Credenziali"),
                                      QStringLiteral("Cancella le credenziali dell'iscritto selezionato"));
    bCancellaCredenziali->setIcon(ButtonImages::icon(ButtonImages::Cancel));
    NUMISC = readOnlyBox(body, "NUMISC");
    NUMISC->setFixedWidth(widthFor(NUMISC, QStringLiteral("00000000000")));
    // Read-only and 28 pixels wide. It holds "N" or nothing and is written only by bNascondiClick
    // and bMostraClick through setMemberField().
    NAS = upper(readOnlyBox(body, "NAS", 28, QStringLiteral("N=nascosto")));
    NAS->setAlignment(Qt::AlignCenter);
    Look::setBold(NAS);
    Look::setTextColor(NAS, Look::kRed);
    bNascondi = textButton(body, "bNascondi", QStringLiteral("Nascondi"),
                           QStringLiteral("Nascondi dalla tabella iscritti = N"));
    bNascondi->setIcon(ButtonImages::icon(ButtonImages::Hide));
    bMostra = textButton(body, "bMostra", QStringLiteral("Mostra"), QStringLiteral("Mostra nella tabella iscritti"));
    bMostra->setIcon(ButtonImages::icon(ButtonImages::Show));

    // The two name cells share the free width with stretch 3 each, and the trailing stretch takes
    // what the fixed-width cells leave.
    auto *first = new CaptionRow(body);
    first->add(QStringLiteral("Cognome"), COGN, {}, 3);
    first->add(QStringLiteral("Nome"), NOME, {}, 3);
    first->add(QStringLiteral("Nome utente"), USN);
    first->add(QStringLiteral("Password"), PSW);
    first->addUncaptioned({bGeneraCredenziali, bCancellaCredenziali});
    first->add(QStringLiteral("N° iscrizione"), NUMISC);
    first->add(QStringLiteral("Nascondi/Mostra iscritto"), NAS, {bNascondi, bMostra});
    first->addStretch();

    CF = upper(box(body, "CF"));
    // The system fixed-pitch font at CF's own point size gives every character the same width, so
    // the width measured from the sample fits any code up to the sample's length.
    QFont fixedPitch = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixedPitch.setPointSizeF(CF->font().pointSizeF());
    CF->setFont(fixedPitch);
    CF->setFixedWidth(widthFor(CF, QStringLiteral("MMMMMM00M00M000MM")));
    LabelControlloCF = new RecordTaxCodeCheck(body);
    // Read-only; bSexMClick and bSexFClick write "M" or "F" through setMemberField().
    SESSO = readOnlyBox(body, "SESSO", 28);
    SESSO->setAlignment(Qt::AlignCenter);
    Look::setBold(SESSO);
    bSexM = textButton(body, "bSexM", QStringLiteral("M"), {}, 28);
    bSexF = textButton(body, "bSexF", QStringLiteral("F"), {}, 28);
    NDATA = dateBox(body, "NDATA");
    NCOM = upper(box(body, "NCOM"));
    NCOM->setMinimumWidth(120);
    NPROV = upper(sized(box(body, "NPROV"), 34));
    bCalcolaCF = textButton(
        body, "bCalcolaCF", QStringLiteral("Calcola CF"),
        QStringLiteral("Calcola il codice fiscale (campi obbligatori: cognome, nome, sesso, data e comune di nascita)"));
    // The check box has no text of its own; its hint explains it.
    cBoxDisclaimer = named(new QCheckBox(body), "cBoxDisclaimer",
                           QStringLiteral("Metti la spunta per non visualizzare il messaggio a fine calcolo del codice "
                                          "fiscale"));
    bCalcolaCFinverso = textButton(
        body, "bCalcolaCFinverso", QStringLiteral("CF inverso"),
        QStringLiteral("Inserisci sesso, data, comune e prov. di nascita dal codice fiscale dell'iscritto selezionato"));

    auto *second = new CaptionRow(body);
    second->add(QStringLiteral("Codice fiscale"), CF, {LabelControlloCF});
    second->add(QStringLiteral("Sesso"), SESSO, {bSexM, bSexF});
    second->add(QStringLiteral("Data di nascita"), NDATA);
    second->add(QStringLiteral("Comune di nascita"), NCOM, {}, 3);
    second->add(QStringLiteral("Prov."), NPROV);
    second->addUncaptioned({bCalcolaCF, cBoxDisclaimer, bCalcolaCFinverso});
    second->addStretch();

    rows->addWidget(first);
    rows->addWidget(second);
    return body;
}

QWidget *RecordTab::buildContatti(QWidget *parent)
{
    auto *row = new CaptionRow(parent);
    // This section is a single CaptionRow, so its boxes are children of the row itself.
    TEL = box(row, "TEL");
    CELL = box(row, "CELL");
    for (DBEdit *b : {TEL, CELL})
        b->setFixedWidth(widthFor(b, QStringLiteral("0000000000000")));
    EMAIL = box(row, "EMAIL");
    // Lower case is applied by the box's case setting.
    EMAIL->setCharCase(CaseValidator::Case::Lower);
    EMAIL->setMinimumWidth(200);
    bVerificaMail = iconButton(row, "bVerificaMail", ButtonImages::icon(ButtonImages::MailCheck),
                               QStringLiteral("Verifica la correttezza formale dell'indirizzo e-mail"));
    ISCDATA = dateBox(row, "ISCDATA");
    MODDATA = dateBox(row, "MODDATA", QStringLiteral("Data ultima modifica da web"));
    // MODDATA and MODDATA2 look alike; only their hints tell web changes from changes made in the
    // gestionale.
    MODDATA2 = dateBox(row, "MODDATA2", QStringLiteral("Data ultima modifica dal gestionale"));
    PROV = upper(readOnlyBox(row, "PROV", 34));
    // A read-only box that the Tab key skips but a click still focuses.
    PROV->setFocusPolicy(Qt::ClickFocus);

    row->add(QStringLiteral("Telefono"), TEL);
    row->add(QStringLiteral("Cellulare"), CELL);
    row->add(QStringLiteral("E-mail"), EMAIL, {bVerificaMail}, 1);
    row->add(QStringLiteral("Data iscrizione"), ISCDATA);
    row->add(QStringLiteral("Data modifica web"), MODDATA);
    row->add(QStringLiteral("Data modifica gest."), MODDATA2);
    row->add(QStringLiteral("Prov."), PROV);
    row->addStretch();
    return row;
}

QWidget *RecordTab::buildResidenza(QWidget *parent)
{
    // One row: the address takes stretch 3, the town 2, and CAP and RPROV keep their fixed widths.
    auto *row = new CaptionRow(parent);
    IND = box(row, "IND");
    IND->setMinimumWidth(200);
    CAP = sized(box(row, "CAP"), 60);
    RCOM = upper(box(row, "RCOM"));
    RCOM->setMinimumWidth(120);
    RPROV = upper(sized(box(row, "RPROV"), 34));
    row->add(QStringLiteral("Indirizzo"), IND, {}, 3);
    row->add(QStringLiteral("CAP"), CAP);
    row->add(QStringLiteral("Comune"), RCOM, {}, 2);
    row->add(QStringLiteral("Prov."), RPROV);
    row->addStretch();
    return row;
}

// Three rows. The first holds office, town and alias with the alias update. The second holds
// qualification, school grade and the sector fields with the grade update. The third holds the
// enrolment state, the paying flag and the subject class.
QWidget *RecordTab::buildIstituto(QWidget *parent)
{
    auto *body = new QWidget(parent);
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);

    UFF = box(body, "UFF", QStringLiteral("Descrizione dell'Ufficio dal database nazionale"));
    UFF->setMinimumWidth(160);
    SEDECOMUNE = readOnlyBox(body, "SEDECOMUNE");
    // The width comes from a long town name, so long names fit the box.
    SEDECOMUNE->setFixedWidth(widthFor(SEDECOMUNE, QStringLiteral("SAN NICOLÒ D'ARCIDANO")));
    SEDECOMUNE->setFocusPolicy(Qt::ClickFocus);
    bCaricaComune = named(new SplitButton(QStringLiteral("Comune..."), body), "bCaricaComune");
    SEDE = box(body, "SEDE");
    SEDE->setMinimumWidth(120);
    bAggiornaComuneAlias = textButton(
        body, "bAggiornaComuneAlias", QStringLiteral("Aggiorna comune e alias"),
        QStringLiteral("Aggiorna i campi \"Comune\" e *Alias istituto* in base al campo *Ufficio*"));
    bAggiornaComuneAlias->setIcon(ButtonImages::icon(ButtonImages::Refresh));
    cboxTuttiUfficio = named(
        new QCheckBox(QStringLiteral("Tutti"), body), "cboxTuttiUfficio",
        QStringLiteral("Metti la spunta per aggiornare il campo *Alias istituto* di tutti gli iscritti selezionati"));
    const QString readHint = QStringLiteral("N° progressivo dell'iscritto in lettura");
    const QString updatedHint = QStringLiteral("N° progressivo degli iscritti aggiornati");
    // The same two samples size all four progress labels, so both pairs keep a steady width up to
    // six digits.
    const QString kReadSample = QStringLiteral("000000 di 000000");
    const QString kFoundSample = QStringLiteral("000000");
    // The red label shows the read position and the green one the updated count;
    // correctionProgress() feeds them during an all-members run.
    LabelAggUfficio = progressLabel(body, "LabelAggUfficio", Look::kRed, readHint, kReadSample);
    LabelAggUfficioTrovati = progressLabel(body, "LabelAggUfficioTrovati", Look::kGreen, updatedHint, kFoundSample);

    auto *first = new CaptionRow(body);
    first->add(QStringLiteral("Ufficio"), UFF, {}, 3);
    first->add(QStringLiteral("Comune"), SEDECOMUNE, {bCaricaComune});
    first->add(QStringLiteral("Alias istituto"), SEDE, {}, 2);
    first->addUncaptioned({bAggiornaComuneAlias, cboxTuttiUfficio, LabelAggUfficio, LabelAggUfficioTrovati});

    QUALIFICA = readOnlyBox(body, "QUALIFICA");
    QUALIFICA->setMinimumWidth(140);
    GRADO = readOnlyBox(body, "GRADO");
    GRADO->setFixedWidth(widthFor(GRADO, QStringLiteral("SECONDARIA II GRADO")));
    bMenuGrado = named(new SplitButton(QStringLiteral("Grado"), body), "bMenuGrado");
    bAggiornaGradoScolastico =
        iconButton(body, "bAggiornaGradoScolastico", ButtonImages::icon(ButtonImages::Refresh),
                   QStringLiteral("Aggiorna il campo *Grado scolastico* in base al campo *Ruolo-Qualifica*"));
    cboxTuttiCodiceStato =
        named(new QCheckBox(QStringLiteral("Tutti"), body), "cboxTuttiCodiceStato",
              QStringLiteral("Metti la spunta per aggiornare il campo *Grado scolastico* di tutti gli iscritti "
                             "selezionati in base al campo \"Ruolo-Qualifica\""));
    LabelAggRuolo = progressLabel(body, "LabelAggRuolo", Look::kRed, readHint, kReadSample);
    LabelAggRuoloTrovati = progressLabel(body, "LabelAggRuoloTrovati", Look::kGreen, updatedHint, kFoundSample);
    SETTORE = readOnlyBox(body, "SETTORE");
    SETTORE->setFixedWidth(widthFor(SETTORE, QStringLiteral("ORVIAORV")));
    RUOLO = readOnlyBox(body, "RUOLO");
    RUOLO->setFixedWidth(widthFor(RUOLO, QStringLiteral("ATAA")));
    ENTE = readOnlyBox(body, "ENTE");
    ENTE->setFixedWidth(widthFor(ENTE, QStringLiteral("TESORO000")));
    bMenuRuolo = named(new SplitButton(QStringLiteral("Ruolo"), body), "bMenuRuolo");

    auto *second = new CaptionRow(body);
    second->add(QStringLiteral("Ruolo-Qualifica"), QUALIFICA, {}, 1);
    second->add(QStringLiteral("Grado scolastico"), GRADO, {bMenuGrado});
    second->addUncaptioned({bAggiornaGradoScolastico, cboxTuttiCodiceStato, LabelAggRuolo, LabelAggRuoloTrovati});
    second->add(QStringLiteral("Settore-Ruolo-Ente"), SETTORE, {RUOLO, ENTE, bMenuRuolo});

    STATO = upper(readOnlyBox(body, "STATO", 28));
    bMenuStatoIscrizione = named(new SplitButton(QStringLiteral("Stato"), body), "bMenuStatoIscrizione");
    // STATO and PAGANTE are read-only; their values come from their menu and buttons and are shown
    // bold and centred.
    PAGANTE = upper(readOnlyBox(body, "PAGANTE", 34));
    for (DBEdit *b : {STATO, PAGANTE}) {
        b->setAlignment(Qt::AlignCenter);
        Look::setBold(b);
    }
    bPaganteSI = textButton(body, "bPaganteSI", QStringLiteral("SI"), QStringLiteral("Attualmente pagante = SI"), 32);
    bPaganteNO = textButton(body, "bPaganteNO", QStringLiteral("NO"), QStringLiteral("Attualmente pagante = NO"), 32);
    // bPaganteNullClick uses this button to set PAGANTE to null.
    bPaganteNull = iconButton(body, "bPaganteNull", ButtonImages::icon(ButtonImages::Cancel),
                              QStringLiteral("Attualmente pagante = NULL"));
    CODMAT = readOnlyBox(body, "CODMAT", 0, QStringLiteral("Codice materia"));
    CODMAT->setFixedWidth(widthFor(CODMAT, QStringLiteral("MMMMM")));
    DENSIDI = readOnlyBox(body, "DENSIDI", 0, QStringLiteral("Classe di concorso SIDI"));
    // Its full width where the window has room; a narrower window takes from it first.
    DENSIDI->setMinimumWidth(200);
    DENSIDI->setMaximumWidth(kDensidiWidth);
    // A ClassListBox emits droppingDown and closedUp around its popup.
    cbClasseConcorsoSIDI = named(new ClassListBox(body), "cbClasseConcorsoSIDI");
    cbClasseConcorsoSIDI->setMaxVisibleItems(25);
    cbClasseConcorsoSIDI->setFixedWidth(kClassListWidth);
    cbClasseConcorsoSIDI->setPlaceholderText(QStringLiteral("Classe"));
    // Index -1 shows the "Classe" placeholder until an item is chosen.
    cbClasseConcorsoSIDI->setCurrentIndex(-1);
    MAT = readOnlyBox(body, "MAT", 0, QStringLiteral("Codice della classe di concorso"));
    MAT->setFixedWidth(widthFor(MAT, QStringLiteral("A000A0")));

    auto *third = new CaptionRow(body);
    third->add(QStringLiteral("Stato iscrizione"), STATO, {bMenuStatoIscrizione});
    third->add(QStringLiteral("Attualmente pagante"), PAGANTE, {bPaganteSI, bPaganteNO, bPaganteNull});
    third->addUncaptioned({CODMAT});
    // The description grows to its full width before the row's free end does.
    third->add(QStringLiteral("Classe concorso"), DENSIDI, {cbClasseConcorsoSIDI, MAT}, 1);
    // With stretch 0, the trailing space grows only after DENSIDI, which has stretch 1, has
    // reached kDensidiWidth.
    third->addStretch(0);

    rows->addWidget(first);
    rows->addWidget(second);
    rows->addWidget(third);
    return body;
}

// Points the navigator and every bound box at data().ISC, so each box shows and edits its field of
// the current member.
void RecordTab::bindBoxes()
{
    Dataset &isc = data().ISC;
    NavIscAdm->setDataset(&isc);
    // Most boxes are named after their field. The exceptions are ID_ISC2, bound to ID, NUMISC to
    // NUM and SEDECOMUNE to COMUNE.
    const std::pair<DBEdit *, const char *> bound[] = {
        {ID_ISC2, "ID"},     {COGN, "COGN"},       {NOME, "NOME"},         {USN, "USN"},           {PSW, "PSW"},
        {NUMISC, "NUM"},     {NAS, "NAS"},         {CF, "CF"},             {SESSO, "SESSO"},       {NDATA, "NDATA"},
        {NCOM, "NCOM"},      {NPROV, "NPROV"},     {TEL, "TEL"},           {CELL, "CELL"},         {EMAIL, "EMAIL"},
        {ISCDATA, "ISCDATA"}, {MODDATA, "MODDATA"}, {MODDATA2, "MODDATA2"}, {PROV, "PROV"},         {IND, "IND"},
        {CAP, "CAP"},        {RCOM, "RCOM"},       {RPROV, "RPROV"},       {UFF, "UFF"},           {SEDECOMUNE, "COMUNE"},
        {SEDE, "SEDE"},      {QUALIFICA, "QUALIFICA"}, {GRADO, "GRADO"},   {SETTORE, "SETTORE"},   {RUOLO, "RUOLO"},
        {ENTE, "ENTE"},      {STATO, "STATO"},     {PAGANTE, "PAGANTE"},   {CODMAT, "CODMAT"},     {DENSIDI, "DENSIDI"},
        {MAT, "MAT"},
    };
    for (const auto &[b, field] : bound)
        b->setDataSource(&isc, QLatin1String(field));
    // NOTE is a DBMemo, not a DBEdit, so it is bound outside the table.
    NOTE->setDataSource(&isc, QStringLiteral("NOTE"));
}

// ---- one-click commands

void RecordTab::setMemberField(const char *field, const QVariant &value)
{
    // Every one-click command below goes through here and writes one field of the current member
    // with false as the last argument. For example, bSexFClick writes "F" to SESSO.
    MemberRecord::setFields(data(), {{QLatin1String(field), value}}, false);
}

void RecordTab::bSexMClick()
{
    setMemberField("SESSO", QStringLiteral("M"));
}

void RecordTab::bSexFClick()
{
    setMemberField("SESSO", QStringLiteral("F"));
}

void RecordTab::bPaganteSIClick()
{
    setMemberField("PAGANTE", QStringLiteral("SI"));
}

void RecordTab::bPaganteNOClick()
{
    setMemberField("PAGANTE", QStringLiteral("NO"));
}

void RecordTab::bPaganteNullClick()
{
    // A null value leaves PAGANTE empty, neither "SI" nor "NO".
    setMemberField("PAGANTE", QVariant());
}

void RecordTab::bNascondiClick()
{
    setMemberField("NAS", QStringLiteral("N"));
}

void RecordTab::bMostraClick()
{
    // A null NAS clears the hidden mark that bNascondiClick sets.
    setMemberField("NAS", QVariant());
}

// ---- adding and deleting members

void RecordTab::bInsert_ISCClick()
{
    Dataset &isc = data().ISC;
    // Does nothing while the dataset is not open.
    if (!isc.isActive())
        return;
    isc.append();
    m_adding = true;
    // Focus goes to the surname box so typing starts there.
    COGN->setFocus(Qt::OtherFocusReason);
}

// Acts only on a browsed, non-empty, open dataset; otherwise it returns at once.
void RecordTab::memberAdded()
{
    Dataset &isc = data().ISC;
    // Nothing when the new member was cancelled instead.
    if (!isc.isActive() || isc.isEmpty() || isc.state() != Dataset::State::Browse)
        return;
    // The ID is read before the recount so the new member can be found again by it afterwards; a
    // null ID skips the locate.
    const QVariant id = isc.value(QStringLiteral("ID"));
    host().ContaIscritti();
    if (!id.isNull())
        isc.locate(QStringLiteral("ID"), id);
}

// Without a member nothing happens. A row being inserted is cancelled without a question, and a
// saved member is removed only after Yes, otherwise SilentAbort is thrown.
void RecordTab::bDelete_ISCClick()
{
    Dataset &isc = data().ISC;
    if (!hasMember())
        return;
    // A row still being typed and never saved is only dropped: nothing to ask.
    if (isc.state() == Dataset::State::Insert) {
        isc.cancel();
        return;
    }
    if (Dialogs::ask(QStringLiteral("Orvia Nova: conferma eliminazione iscritto"),
                     QStringLiteral("Eliminare definitivamente ") + memberDescription() + QStringLiteral(" ?"))
        != Dialogs::Answer::Yes)
        throw SilentAbort{};
    // The row is remembered before remove(), because that call changes the current row.
    const int row = isc.currentRow();
    isc.remove();
    // The count of the filter bar follows; the member after the deleted one stays current.
    host().ContaIscritti();
    // Example: with 10 rows, deleting row 3 leaves 9, and row 3 is now the following member.
    // Deleting row 9, the last, gives min(9, 8), the new last row.
    if (!isc.isEmpty())
        isc.setCurrentRow(std::min(row, isc.recordCount() - 1));
}

// ---- colours of the coded fields

void RecordTab::STATOChange(QLineEdit *box)
{
    const QString text = box->text();
    QPalette p = box->palette();
    if (text.isEmpty())
        p.setColor(QPalette::Base, EntryBoxes::windowColor());
    else if (text == QLatin1String("I"))
        p.setColor(QPalette::Base, kLime);
    else if (text == QLatin1String("P"))
        p.setColor(QPalette::Base, kSkyBlue);
    else if (text == QLatin1String("N"))
        p.setColor(QPalette::Base, Look::kYellow);
    else if (text == QLatin1String("A"))
        p.setColor(QPalette::Base, Look::kFuchsia);
    else if (text == QLatin1String("X"))
        p.setColor(QPalette::Base, Look::kRed);
    else if (text == QLatin1String("SI"))
        p.setColor(QPalette::Text, Look::kGreen);
    else if (text == QLatin1String("NO"))
        p.setColor(QPalette::Text, Look::kRed);
    else if (text == QLatin1String("M"))
        p.setColor(QPalette::Text, Look::kDesktop);
    else if (text == QLatin1String("F"))
        p.setColor(QPalette::Text, Look::kFuchsia);
    else
        return; // no rule: the colours of the member shown before stay
    // Reached only when one of the rules above matched.
    box->setPalette(p);
}
