#pragma once

#include "app/Navigator.h"
#include "entry/CardSaver.h"

// 请查对确认 shows the card about to be saved; the answer is true when the save may go on.
struct ConfirmationRequest
{
    static constexpr WindowId kWindow = WindowId::Confirmation;
    using Answer = bool;
    PendingCard card;
};
