#pragma once

#include "platform/ClipboardPort.h"
#include "platform/Clock.h"
#include "platform/ModalRunner.h"
#include "platform/PrintPort.h"
#include "platform/Prompt.h"
#include "platform/Screen.h"
#include "platform/ShellPort.h"

// The desktop seams one program run uses; the program gets Qt-backed ones, tests get fakes.
struct Platform
{
    Prompt& prompt;
    ModalRunner& modal;
    ClipboardPort& clipboard;
    ShellPort& shell;
    PrintPort& print;
    Clock& clock;
    Screen& screen;
};
