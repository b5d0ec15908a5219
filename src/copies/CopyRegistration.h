#pragma once

class Navigator;

// Makes the copy export, import and management windows openable through the navigator.
void registerCopyWindows(Navigator& navigator);
