#pragma once

#include "entry/EntryWindow.h"

// "信息快录": the entry form with a hint line. Checks and reports go to the hint line instead of message
// boxes, and a filed card leaves the form empty for the next capture.
class QuickRecordWindow final : public EntryWindow
{
    Q_OBJECT
public:
    QuickRecordWindow(AppContext& context, QWidget* mainWindow);
    ~QuickRecordWindow() override;

    // The user came back to the window: a waiting capture or board passage becomes the content.
    void activated();
    // The user went to another window or program: the content is kept for the next activation and
    // capturing is armed again.
    void deactivated();

protected:
    void showCheckMessage(const QByteArray& message) override;
    void checksPassed(const QByteArray& content) override;
    void goAheadConfirmed() override;
    void showReport(const SaveOutcome& outcome) override;
    void resetForNextCard() override;
    void cancel() override;
    void leave() override;
    void closing() override;
    void changeEvent(QEvent* event) override;

private:
    // The board's text or the captured clipboard text, whichever is waiting, becomes the content.
    void takeHandOver();
};
