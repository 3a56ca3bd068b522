#pragma once

#include "app/Dialogs.h"

#include <QList>

#include <functional>
#include <QPointer>
#include <QString>

// Stands in for every modal window during a test: records what the program
// showed and answers questions from a script, so no test ever blocks.
class ScriptedDialogs : public Dialogs
{
public:
    struct Shown
    {
        QString caption;
        QString text;
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
        bool plain = false; // the plain message dialog
    };

    ScriptedDialogs() { Dialogs::install(this); }
    ~ScriptedDialogs() override { Dialogs::install(nullptr); }

    // Answers for the next questions, in order; when they run out, questions get No.
    void answer(Answer a) { m_answers.append(a); }
    void answerFiles(const QString &path) { m_files.append(path); }
    // Answers for the next save-file choosers, in order; when they run out: cancelled.
    void answerSaveFiles(const QString &path) { m_saveFiles.append(path); }

    Answer messageBox(const QString &caption, const QString &text, Icon icon, Buttons buttons) override;
    void showMessage(const QString &text) override;
    QString openFileName(const QString &caption, const QString &dir, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &path, const QString &filter) override;
    // The window is shown without blocking and handed to onModal, which acts on it as the
    // operator would while it is open; its answer is the window's. Without onModal the
    // window is closed at once, cancelled.
    bool runModal(QObject *window) override;
    void popupMenu(QObject *menu, const QPoint &screenPos) override;
    void beginWait() override { ++waitDepth; ++waitCount; }
    void endWait() override { --waitDepth; }

    QList<Shown> shown;
    // Called with every box, question or file chooser as it is shown: a test looks at
    // the window while the program waits for the answer.
    std::function<void(const Shown &)> onShow;
    QPointer<QObject> lastMenu;
    std::function<bool(QObject *window)> onModal;
    QStringList modalWindows; // object names of the modal windows run, in order
    int waitDepth = 0;
    int waitCount = 0;

    const Shown &last() const { return shown.last(); }
    void clear() { shown.clear(); }

private:
    QList<Answer> m_answers;
    QStringList m_files;
    QStringList m_saveFiles;
};
