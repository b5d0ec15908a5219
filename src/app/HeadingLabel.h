#pragma once

class QLabel;
class QString;
class QWidget;

// The large bold caption a window names itself with, found by its objectName.
QLabel* headingLabel(const QString& text, const char* objectName, QWidget* parent);
