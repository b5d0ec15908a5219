#pragma once

#include "platform/Screen.h"

// The primary screen's size.
class QtScreen final : public Screen
{
public:
    QSize size() const override;
};
