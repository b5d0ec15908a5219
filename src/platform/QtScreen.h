/*
 * Screen answered from the primary screen Qt reports.
 */
#pragma once

#include "platform/Screen.h"

// The primary screen.
class QtScreen final : public Screen
{
public:
    QSize size() const override;
    QRect available() const override;
};
