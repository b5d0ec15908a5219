#pragma once

class QWidget;

// Shows a window modally and returns when it has closed. Tests get a runner that hands the window to
// the test instead of blocking.
class ModalRunner
{
public:
    virtual ~ModalRunner() = default;
    // The window is shown application-modal; the call returns after it closed. The caller keeps ownership.
    virtual void run(QWidget& window) = 0;
};
