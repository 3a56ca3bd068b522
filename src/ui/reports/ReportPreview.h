#pragma once

#include "reports/PreparedReport.h"
#include "reports/ReportDataSources.h"
#include "reports/ReportFinder.h"
#include "reports/ReportProgress.h"
#include "reports/ReportTemplate.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class PageThumbnailModel;
class PageView;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPrinter;
class QProgressBar;
class QSpinBox;
class QToolButton;
class ReportEngine;
class ReportExporter;

// The preview of a report: its pages at 100 %, zoom, a page navigator, page thumbnails,
// text search, page setup, printing, exports, and the prepared report saved to a file
// or opened from one.
//
// Pages are laid out a few at a time between the window's events, so the first page is
// on the screen as soon as it is ready (after the pass that counts the pages, for a
// template that prints their total) and the window answers while the rest is laid out.
// Printing, exports and saving wait for the last page.
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    ReportPreview(const ReportTemplate &tpl, const ReportDataSources &sources, QWidget *parent = nullptr);
    ~ReportPreview() override;

    // Starts laying the pages out; they come while the window's events run.
    void start();
    bool isPreparing() const { return m_engine != nullptr; }
    const PreparedReport &report() const { return m_report; }
    const ReportTemplate &reportTemplate() const { return m_template; }
    int currentPage() const; // 0-based

    // Every page on a printer (or on a PDF printer in the tests); throws a ReportError
    // when the printer refuses.
    void printTo(QPrinter &printer);

    // Opens the designer on the template's file and returns when it is closed; the preview
    // then lays the saved file out again. None: the edit command is not offered.
    std::function<void(const QString &path)> designer;

    enum class ExportKind { Pdf, Xlsx, Docx, Csv };

    // ---- tool bar
    QToolButton *bStampa;
    QToolButton *bApri;
    QToolButton *bSalva;
    QToolButton *bEsporta;
    QToolButton *bImpostaPagina;
    QToolButton *bModifica;
    QToolButton *bMiniature;
    QToolButton *bZoomMeno;
    QComboBox *cbZoom;
    QToolButton *bZoomPiu;
    QLineEdit *eTrova;
    QToolButton *bTrova;
    QToolButton *bChiudi;
    // ---- page navigator
    QToolButton *bPrimaPagina;
    QToolButton *bPaginaPrecedente;
    QSpinBox *ePagina;
    QLabel *LabelPagine;
    QToolButton *bPaginaSuccessiva;
    QToolButton *bUltimaPagina;
    // ---- pages
    QListView *ListMiniature;
    PageView *pageView;
    // ---- foot
    QProgressBar *ProgressPreparazione;
    QLabel *LabelStato;
    // The export formats under "Esporta", built once.
    QMenu *MenuEsporta;

    // ---- commands
    void bStampaClick();
    void bApriClick();
    void bSalvaClick();
    void bEsportaClick();
    void exportTo(ExportKind kind);
    void bImpostaPaginaClick();
    void bModificaClick();
    void bTrovaClick();
    void zoomChosen();
    void goToPage(int index);

Q_SIGNALS:
    // Every page is laid out (or the run ended early).
    void preparationFinished();

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildToolBar();
    void buildNavigator();
    void connectHandlers();

    // Laying out (ReportPreviewPreparing.cpp).
    void restart();
    void prepareSome();
    bool onProgress(const ReportProgress &progress);
    void showProgress(const ReportProgress &progress);
    void pagesAdded();
    void finishPreparing();
    void stopPreparing();
    void replacePages(PreparedReport report);
    void updateCommands();
    void updateNavigator();
    void setZoom(double zoom);

    // Writing (ReportPreviewCommands.cpp).
    bool writeWith(ReportExporter &exporter, const QString &path);
    QString suggestedPath(const QString &extension) const;

    ReportTemplate m_template;
    bool m_hasTemplate = true;
    ReportDataSources m_sources;
    PreparedReport m_report;
    PageThumbnailModel *m_thumbnails;

    std::unique_ptr<ReportEngine> m_engine;
    QTimer m_tick;
    ReportProgress m_progress;
    bool m_inEngine = false;
    bool m_stopRequested = false;
    bool m_writing = false;

    ReportFinder::Hit m_hit;
    QString m_hitText;
};
