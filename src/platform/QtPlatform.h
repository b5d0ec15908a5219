/*
 * Bundles one Qt-backed implementation of each seam with a Platform that refers to them all.
 */
#pragma once

#include "platform/Platform.h"
#include "platform/QtClipboard.h"
#include "platform/QtModalRunner.h"
#include "platform/QtPrint.h"
#include "platform/QtPrompt.h"
#include "platform/QtScreen.h"
#include "platform/QtShell.h"

// The Qt-backed seams of one program run, owned together.
struct QtPlatform
{
    QtPrompt prompt;
    QtModalRunner modal;
    QtClipboard clipboard;
    QtShell shell;
    QtPrint print;
    SystemClock clock;
    QtScreen screen;
    // Declared last, so every member it refers to is built before it and destroyed after it.
    Platform platform{prompt, modal, clipboard, shell, print, clock, screen};
};
