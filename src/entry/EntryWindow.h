#pragma once

#include "entry/CardSaver.h"
#include "entry/EntryForm.h"
#include "library/HistoryLists.h"

#include <QPointer>

struct AppContext;
class QListWidgetItem;

// "信息录入": files a card by hand. Its handlers read the form, call the card logic and show the outcome;
// the quick-record window changes only the hooks below.
class EntryWindow : public EntryForm
{
    Q_OBJECT
public:
    // mainWindow is hidden while the window is open and shown again when it closes.
    EntryWindow(AppContext& context, QWidget* mainWindow);
    ~EntryWindow() override;

protected:
    enum class Kind
    {
        Entry,
        QuickRecord
    };
    EntryWindow(AppContext& context, QWidget* mainWindow, Kind kind);

    // A check of the save procedure failed.
    virtual void showCheckMessage(const QByteArray& message);
    // The checks passed and the confirmation window is about to open.
    virtual void checksPassed(const QByteArray& content) { Q_UNUSED(content); }
    virtual void goAheadConfirmed() {}
    virtual void showReport(const SaveOutcome& outcome);
    virtual void resetForNextCard();
    virtual void cancel();
    virtual void leave();
    // Runs once, when the window closes by "退出" or otherwise.
    virtual void closing();

    void closeEvent(QCloseEvent* event) override;
    // Runs closing() unless it has run; also from the destructors, for a window that ends without a close.
    void finishOnce();

    AppContext& m_context;
    QPointer<QWidget> m_mainWindow;

private:
    void connectControls();
    void fillCategoryList();
    // One current category, however it was chosen (click on the text or the check-box square, arrow
    // keys): shown in the name box, highlighted, numbered and filed by "存档".
    void pickCategory(QListWidgetItem* item);
    void highlightCurrentCategory();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void stepYear(int delta);
    void browseHistory(HistoryLists::Kind kind);
    void takeHistoryEntry(QListWidgetItem* item);
    void save();
    CardForm readForm() const;
    bool confirm(const PendingCard& pending);
    QString programFolder() const;
    QByteArray installationNumber() const;
    QString currentYear() const;

    HistoryLists::Kind m_historyKind = HistoryLists::Kind::Year;
    int m_currentCategoryRow = -1;
    bool m_closed = false;
};
