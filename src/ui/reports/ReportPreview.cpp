// The preview window: its controls, page navigation, zoom and text search. Laying the
// pages out is in ReportPreviewPreparing.cpp, printing and files in ReportPreviewCommands.cpp.
#include "ui/reports/ReportPreview.h"

#include "app/Dialogs.h"
#include "reports/ReportEngine.h"
#include "ui/main/OrviaApplication.h"
#include "ui/reports/PageThumbnailModel.h"
#include "ui/reports/PageView.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kCaptionTrova = QStringLiteral("Orvia Nova: cerca nel report");
// Zoom percentages offered in cbZoom, where index 3 is 100 %.
const int kZoomSteps[] = {25, 50, 75, 100, 125, 150, 200, 300, 400};

// Sets the object name and, only when a tooltip is given, the tooltip. It returns the same object
// so a creation can be wrapped in one expression.
template <class T>
T *named(T *object, const char *name, const QString &tip = QString())
{
    object->setObjectName(QLatin1String(name));
    if (!tip.isEmpty())
        object->setToolTip(tip);
    return object;
}

QToolButton *toolButton(QWidget *parent, const char *name, const QString &caption, const QIcon &icon,
                        const QString &tip)
{
    auto *b = named(new QToolButton(parent), name, tip);
    b->setText(caption);
    b->setIcon(icon);
    // A button made with a null icon shows its caption alone.
    b->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    return b;
}

} // namespace

ReportPreview::ReportPreview(const ReportTemplate &tpl, const ReportDataSources &sources, QWidget *parent)
    : QDialog(parent), m_template(tpl), m_sources(sources)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("Anteprima di stampa - %1").arg(m_template.displayName()));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(true);

    // Created before the tool bar and navigator, which updateNavigator() reads at the end of the
    // constructor.
    m_thumbnails = new PageThumbnailModel(this);
    buildToolBar();
    buildNavigator();

    ListMiniature = named(new QListView(this), "ListMiniature");
    ListMiniature->setModel(m_thumbnails);
    ListMiniature->setViewMode(QListView::IconMode);
    ListMiniature->setFlow(QListView::TopToBottom);
    ListMiniature->setWrapping(false);
    ListMiniature->setMovement(QListView::Static);
    ListMiniature->setResizeMode(QListView::Adjust);
    ListMiniature->setUniformItemSizes(true);
    ListMiniature->setSpacing(6);
    // The icon box is a portrait A4 proportion of the thumbnail width: 110 × 155 (32670 / 210
    // truncated).
    ListMiniature->setIconSize(QSize(PageThumbnailModel::kWidth, PageThumbnailModel::kWidth * 297 / 210));
    ListMiniature->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListMiniature->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListMiniature->setMinimumWidth(PageThumbnailModel::kWidth + 40);
    ListMiniature->setMaximumWidth(PageThumbnailModel::kWidth * 2 + 40);

    pageView = new PageView(this);
    // The view keeps a pointer to the member vector, which lives as long as the dialog. Both the
    // view and the thumbnails read the pages as they grow.
    pageView->setPages(&m_report.pages);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("SplitterAnteprima"));
    splitter->addWidget(ListMiniature);
    splitter->addWidget(pageView);
    splitter->setStretchFactor(1, 1);
    // The extra 50 px beyond the thumbnail width leaves room for the list's spacing and scroll
    // bar.
    splitter->setSizes({PageThumbnailModel::kWidth + 50, 900});

    ProgressPreparazione = named(new QProgressBar(this), "ProgressPreparazione");
    ProgressPreparazione->setMaximumWidth(260);
    ProgressPreparazione->setTextVisible(true);
    // Hidden at the start. The status label takes the foot's stretch either way.
    ProgressPreparazione->hide();
    LabelStato = named(new QLabel(this), "LabelStato");

    auto *foot = new QHBoxLayout;
    foot->setContentsMargins(6, 2, 6, 2);
    foot->addWidget(LabelStato, 1);
    foot->addWidget(ProgressPreparazione);

    auto *tools = new QHBoxLayout;
    tools->setContentsMargins(4, 2, 4, 2);
    tools->setSpacing(2);
    for (QWidget *w : std::initializer_list<QWidget *>{bStampa, bEsporta, bApri, bSalva, bImpostaPagina, bModifica})
        tools->addWidget(w);
    tools->addSpacing(12);
    for (QWidget *w : std::initializer_list<QWidget *>{bMiniature, bZoomMeno, cbZoom, bZoomPiu})
        tools->addWidget(w);
    tools->addSpacing(12);
    for (QWidget *w : std::initializer_list<QWidget *>{bPrimaPagina, bPaginaPrecedente, ePagina, LabelPagine,
                                                       bPaginaSuccessiva, bUltimaPagina})
        tools->addWidget(w);
    tools->addSpacing(12);
    tools->addWidget(eTrova);
    tools->addWidget(bTrova);
    tools->addStretch(1);
    tools->addWidget(bChiudi);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(tools);
    layout->addWidget(splitter, 1);
    layout->addLayout(foot);

    // Most of the screen: a page at 100 % wants room.
    QSize size(1100, 850);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.92);
    resize(size);

    m_tick.setSingleShot(true);
    // Not 0: a zero timer started again after every slice would keep the window's other
    // timers waiting until the last page.
    m_tick.setTimerType(Qt::PreciseTimer);
    m_tick.setInterval(1);
    connectHandler(&m_tick, &QTimer::timeout, this, [this] { prepareSome(); });
    connectHandlers();
    // Before any page is prepared this sets the page box to 0..0 and disables all four navigation
    // buttons.
    updateNavigator();
    updateCommands();
}

ReportPreview::~ReportPreview()
{
    // Stopped before the members go, so no pending slice fires into a dialog being destroyed.
    m_tick.stop();
    // The engine puts the datasets' rows back where they were.
    m_engine.reset();
}

void ReportPreview::buildToolBar()
{
    QStyle *s = style();
    bStampa = toolButton(this, "bStampa", QStringLiteral("Stampa"), s->standardIcon(QStyle::SP_FileIcon),
                         QStringLiteral("Stampa il report sulla stampante predefinita"));
    bEsporta = toolButton(this, "bEsporta", QStringLiteral("Esporta"), s->standardIcon(QStyle::SP_DialogSaveButton),
                          QStringLiteral("Esporta il report in PDF, Excel, Word o CSV"));
    bApri = toolButton(this, "bApri", QStringLiteral("Apri"), s->standardIcon(QStyle::SP_DialogOpenButton),
                       QStringLiteral("Apri un report preparato salvato in precedenza"));
    bSalva = toolButton(this, "bSalva", QStringLiteral("Salva"), s->standardIcon(QStyle::SP_DriveFDIcon),
                        QStringLiteral("Salva il report preparato per riaprirlo in seguito"));
    bImpostaPagina = toolButton(this, "bImpostaPagina", QStringLiteral("Imposta pagina"), QIcon(),
                                QStringLiteral("Formato della carta, orientamento e margini"));
    bModifica = toolButton(this, "bModifica", QStringLiteral("Modifica"), s->standardIcon(QStyle::SP_FileDialogContentsView),
                           QStringLiteral("Modifica il modello del report"));
    bMiniature = toolButton(this, "bMiniature", QStringLiteral("Miniature"), QIcon(),
                            QStringLiteral("Mostra o nascondi le miniature delle pagine"));
    bMiniature->setCheckable(true);
    // Starts checked to match the thumbnail list, which starts visible. Its toggled signal shows
    // and hides the list.
    bMiniature->setChecked(true);
    bZoomMeno = toolButton(this, "bZoomMeno", QStringLiteral("−"), QIcon(), QStringLiteral("Riduci"));
    bZoomPiu = toolButton(this, "bZoomPiu", QStringLiteral("+"), QIcon(), QStringLiteral("Ingrandisci"));
    cbZoom = named(new QComboBox(this), "cbZoom", QStringLiteral("Ingrandimento"));
    cbZoom->setEditable(true);
    // Typed text is never added as an entry, so findText() in zoomChosen() finds only the preset
    // items.
    cbZoom->setInsertPolicy(QComboBox::NoInsert);
    // Each entry's data is the zoom factor: "150%" holds 1.5.
    for (int step : kZoomSteps)
        cbZoom->addItem(QStringLiteral("%1%").arg(step), step / 100.0);
    // Negative values cannot be zooms, and stand for the fit-width and fit-page choices resolved
    // in zoomChosen().
    cbZoom->addItem(QStringLiteral("Larghezza pagina"), -1.0);
    cbZoom->addItem(QStringLiteral("Pagina intera"), -2.0);
    cbZoom->setCurrentIndex(3);
    cbZoom->setMinimumContentsLength(14);
    eTrova = named(new QLineEdit(this), "eTrova", QStringLiteral("Testo da cercare nelle pagine del report"));
    eTrova->setPlaceholderText(QStringLiteral("Cerca..."));
    eTrova->setClearButtonEnabled(true);
    eTrova->setMaximumWidth(180);
    bTrova = toolButton(this, "bTrova", QStringLiteral("Trova"), QIcon(),
                        QStringLiteral("Trova il testo (di nuovo: la volta successiva)"));
    bChiudi = toolButton(this, "bChiudi", QStringLiteral("Chiudi"), s->standardIcon(QStyle::SP_DialogCloseButton),
                         QStringLiteral("Chiudi l'anteprima"));

    MenuEsporta = named(new QMenu(this), "MenuEsporta");
    // Each action carries its ExportKind as an int, which connectHandlers() reads back to pick the
    // export.
    MenuEsporta->addAction(QStringLiteral("PDF (*.pdf)..."))->setData(int(ExportKind::Pdf));
    MenuEsporta->addAction(QStringLiteral("Excel (*.xlsx)..."))->setData(int(ExportKind::Xlsx));
    MenuEsporta->addAction(QStringLiteral("Word (*.docx)..."))->setData(int(ExportKind::Docx));
    MenuEsporta->addAction(QStringLiteral("CSV (*.csv)..."))->setData(int(ExportKind::Csv));
}

void ReportPreview::buildNavigator()
{
    QStyle *s = style();
    bPrimaPagina = toolButton(this, "bPrimaPagina", QString(), s->standardIcon(QStyle::SP_MediaSkipBackward),
                              QStringLiteral("Prima pagina"));
    bPaginaPrecedente = toolButton(this, "bPaginaPrecedente", QString(), s->standardIcon(QStyle::SP_MediaSeekBackward),
                                   QStringLiteral("Pagina precedente"));
    ePagina = named(new QSpinBox(this), "ePagina", QStringLiteral("Vai alla pagina"));
    ePagina->setButtonSymbols(QAbstractSpinBox::NoButtons);
    ePagina->setAlignment(Qt::AlignRight);
    // Without keyboard tracking, valueChanged fires on Enter or on leaving the box, not on each
    // digit, so typing 12 does not first jump to page 1.
    ePagina->setKeyboardTracking(false);
    ePagina->setMinimumWidth(60);
    LabelPagine = named(new QLabel(this), "LabelPagine");
    LabelPagine->setMinimumWidth(70);
    bPaginaSuccessiva = toolButton(this, "bPaginaSuccessiva", QString(), s->standardIcon(QStyle::SP_MediaSeekForward),
                                   QStringLiteral("Pagina successiva"));
    bUltimaPagina = toolButton(this, "bUltimaPagina", QString(), s->standardIcon(QStyle::SP_MediaSkipForward),
                               QStringLiteral("Ultima pagina"));
    for (QToolButton *b : {bPrimaPagina, bPaginaPrecedente, bPaginaSuccessiva, bUltimaPagina})
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void ReportPreview::connectHandlers()
{
    connectHandler(bStampa, &QToolButton::clicked, this, [this] { bStampaClick(); });
    connectHandler(bApri, &QToolButton::clicked, this, [this] { bApriClick(); });
    connectHandler(bSalva, &QToolButton::clicked, this, [this] { bSalvaClick(); });
    connectHandler(bEsporta, &QToolButton::clicked, this, [this] { bEsportaClick(); });
    for (QAction *a : MenuEsporta->actions())
        connectHandler(a, &QAction::triggered, this, [this, a] { exportTo(ExportKind(a->data().toInt())); });
    connectHandler(bImpostaPagina, &QToolButton::clicked, this, [this] { bImpostaPaginaClick(); });
    connectHandler(bModifica, &QToolButton::clicked, this, [this] { bModificaClick(); });
    connectHandler(bChiudi, &QToolButton::clicked, this, [this] { reject(); });
    connect(bMiniature, &QToolButton::toggled, ListMiniature, &QWidget::setVisible);
    // These steps are multiplicative, so + then − returns to the same zoom unless PageView's 10
    // %–800 % clamp cut in.
    connectHandler(bZoomPiu, &QToolButton::clicked, this, [this] { setZoom(pageView->zoom() * 1.25); });
    connectHandler(bZoomMeno, &QToolButton::clicked, this, [this] { setZoom(pageView->zoom() / 1.25); });
    connectHandler(cbZoom, &QComboBox::activated, this, [this] { zoomChosen(); });
    connectHandler(cbZoom->lineEdit(), &QLineEdit::returnPressed, this, [this] { zoomChosen(); });
    // Keeps the combo's text on the real zoom however it changed, including by Ctrl+wheel in the
    // view.
    connectHandler(pageView, &PageView::zoomChanged, this, [this](double zoom) {
        cbZoom->setEditText(QStringLiteral("%1%").arg(std::lround(zoom * 100)));
    });
    connectHandler(eTrova, &QLineEdit::returnPressed, this, [this] { bTrovaClick(); });
    connectHandler(bTrova, &QToolButton::clicked, this, [this] { bTrovaClick(); });
    connectHandler(bPrimaPagina, &QToolButton::clicked, this, [this] { goToPage(0); });
    // goToPage() clamps, so these never go past the first or last page.
    connectHandler(bPaginaPrecedente, &QToolButton::clicked, this, [this] { goToPage(currentPage() - 1); });
    connectHandler(bPaginaSuccessiva, &QToolButton::clicked, this, [this] { goToPage(currentPage() + 1); });
    connectHandler(bUltimaPagina, &QToolButton::clicked, this, [this] { goToPage(int(m_report.pages.size()) - 1); });
    // The box is 1-based. When the value already names the page on show there is no scroll, which
    // avoids jumping back to the page's top.
    connectHandler(ePagina, &QSpinBox::valueChanged, this, [this](int page) {
        if (page - 1 != currentPage())
            goToPage(page - 1);
    });
    connectHandler(pageView, &PageView::currentPageChanged, this, [this] { updateNavigator(); });
    // Thumbnail rows and pages share 0-based indexes.
    connectHandler(ListMiniature, &QListView::clicked, this, [this](const QModelIndex &index) { goToPage(index.row()); });
}

int ReportPreview::currentPage() const
{
    return pageView->currentPage();
}

void ReportPreview::goToPage(int index)
{
    if (m_report.pages.empty())
        return;
    // Example: "next" on the last of 7 pages asks for 7, which is clamped to 6.
    index = std::clamp(index, 0, int(m_report.pages.size()) - 1);
    pageView->showPage(index);
    updateNavigator();
}

void ReportPreview::updateNavigator()
{
    const int pages = int(m_report.pages.size());
    const int current = currentPage();
    // While pages are still coming the total is the one counted, or the number so far.
    int total = pages;
    QString more;
    // The engine is present while pages are still being prepared. Until it knows the total, the
    // label shows the count so far with an ellipsis, for example "di 12…".
    if (m_engine) {
        if (m_engine->totalPages() > 0)
            total = m_engine->totalPages();
        else
            more = QStringLiteral("…");
    }
    {
        // Without the blocker, setValue would fire valueChanged and scroll the view back to the
        // page's top.
        const QSignalBlocker block(ePagina);
        // With no pages the range is 0..0 and current is -1, so the value becomes 0.
        ePagina->setRange(pages > 0 ? 1 : 0, std::max(pages, 0));
        ePagina->setValue(current + 1);
    }
    LabelPagine->setText(QStringLiteral("di %1%2").arg(total).arg(more));
    bPrimaPagina->setEnabled(current > 0);
    bPaginaPrecedente->setEnabled(current > 0);
    bPaginaSuccessiva->setEnabled(current >= 0 && current + 1 < pages);
    bUltimaPagina->setEnabled(current >= 0 && current + 1 < pages);
    // A thumbnail is selected only once its row has been announced by the model.
    if (current >= 0 && current < m_thumbnails->rowCount()) {
        const QModelIndex index = m_thumbnails->index(current);
        // Setting the same index again would still scroll the list, taking it off where the
        // operator left it.
        if (ListMiniature->currentIndex() != index) {
            ListMiniature->setCurrentIndex(index);
            ListMiniature->scrollTo(index);
        }
    }
}

void ReportPreview::setZoom(double zoom)
{
    pageView->setZoom(zoom);
}

void ReportPreview::zoomChosen()
{
    // Matches the whole text against the entries. "150%" finds its preset, while "150" or "Pagina
    // intera " do not and fall to the typed-by-hand path.
    const int i = cbZoom->findText(cbZoom->currentText());
    double zoom = 0;
    if (i >= 0) {
        zoom = cbZoom->itemData(i).toDouble();
        if (zoom == -1.0)
            zoom = pageView->zoomForWidth();
        else if (zoom == -2.0)
            zoom = pageView->zoomForPage();
    } else {
        // Typed by hand: "130", "130%", "130 %".
        QString typed = cbZoom->currentText();
        typed.remove(QLatin1Char('%'));
        bool ok = false;
        // Example: "130 %" loses the "%" and its spaces and gives 130 and zoom 1.3. A decimal
        // comma also works, so "12,5" gives 0.125.
        const double percent = typed.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        // The accepted range of 10–800 % matches the limits of PageView::setZoom(). Anything else
        // puts back the current zoom's text.
        if (!ok || percent < 10 || percent > 800) {
            cbZoom->setEditText(QStringLiteral("%1%").arg(std::lround(pageView->zoom() * 100)));
            return;
        }
        zoom = percent / 100.0;
    }
    setZoom(zoom);
    // Shows the zoom the view actually took, rounded to a whole percent. A fit-width choice
    // appears as its number, for example "87%".
    cbZoom->setEditText(QStringLiteral("%1%").arg(std::lround(pageView->zoom() * 100)));
}

void ReportPreview::bTrovaClick()
{
    const QString text = eTrova->text().trimmed();
    if (text.isEmpty())
        return;
    // A new text starts at the page on show; the same text goes on after its last hit.
    ReportFinder::Hit after;
    // Compared without case, so retyping the same words in other capitals still moves on to the
    // next hit instead of starting over.
    if (text.compare(m_hitText, Qt::CaseInsensitive) == 0 && m_hit.found()) {
        after = m_hit;
    } else if (currentPage() > 0) {
        // Everything of the page before the current one is "before": start at this page.
        after.page = currentPage() - 1;
        // The largest band index puts every band of the previous page before the search start, so
        // the search begins at the current page.
        after.band = std::numeric_limits<int>::max();
    }
    m_hitText = text;
    m_hit = ReportFinder::findNext(m_report.pages, text, after);
    if (!m_hit.found()) {
        // A failed search clears the previous highlight and status, so nothing points at a stale
        // hit.
        pageView->setMark(-1, QRectF());
        LabelStato->setText(QString());
        Dialogs::inform(kCaptionTrova, QStringLiteral("Il testo \"%1\" non è stato trovato nel report.").arg(text));
        return;
    }
    // setMark() scrolls the hit into sight if needed, and updateNavigator() then follows the page
    // now on show.
    pageView->setMark(m_hit.page, m_hit.rect);
    updateNavigator();
    LabelStato->setText(QStringLiteral("\"%1\" trovato a pagina %2.").arg(text).arg(m_hit.page + 1));
}

void ReportPreview::keyPressEvent(QKeyEvent *event)
{
    // Enter belongs to the search box and the page box, never to a default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    // Find puts the cursor in the search box with its text selected, so typing replaces the last
    // search.
    if (event->matches(QKeySequence::Find)) {
        eTrova->setFocus();
        eTrova->selectAll();
        return;
    }
    if (event->matches(QKeySequence::FindNext)) {
        OrviaApplication::run([this] { bTrovaClick(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

void ReportPreview::done(int result)
{
    // Preparation stops on every way out of the dialog, including Chiudi, Esc and closing the
    // window, since all of them end in done().
    stopPreparing();
    QDialog::done(result);
}
