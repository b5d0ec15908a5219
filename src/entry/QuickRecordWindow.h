#pragma once

#include "app/WindowRequests.h"
#include "entry/EntryWindow.h"

// "信息快录": the entry form with a hint line. Checks and reports go to the hint line instead of message
// boxes, and a filed card leaves the form empty for the next capture.
class QuickRecordWindow final : public EntryWindow
{
    Q_OBJECT
public:
    // opener is the window that opened it: the main window, or the capture board (request.fromBoard).
    QuickRecordWindow(AppContext& context, const QuickRecordRequest& request, QWidget* opener);
    ~QuickRecordWindow() override;

    // The user came back to the window: a waiting capture becomes the content.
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
    // The captured clipboard text, when one waits, becomes the content.
    void takeCapture();

    bool m_fromBoard = false;
    QuickRecordCapture* m_capture = nullptr;
};
