#pragma once

#include "platform/ModalRunner.h"

// Dialogs run through QDialog::exec; other windows are shown application-modal and a local event loop
// runs until they are hidden, closed or destroyed.
class QtModalRunner final : public ModalRunner
{
public:
    void run(QWidget& window) override;
};
