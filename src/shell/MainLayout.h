#pragma once

#include <QRect>
#include <QSize>

// Positions and sizes of the main window's controls, computed from W (screen width - 2) and H
// (screen height - 30). Coordinates are inside the window's client area, below the menu bar.
struct MainLayout
{
    QSize window;
    QRect background;       // background label behind everything
    QRect picture;          // background picture and big title
    QRect quickRecordLabel; // "快录暂停" / "快录启动"
    QRect categoryCaption;  // " ↓ 选择分类目录"
    QRect selectedCategoryEdit;
    QRect resultCaption; // "查到的信息↓"
    QRect categoryList;
    QRect multiModeCheck;
    QRect widenCheck;
    QRect resultTabs;
    QSize widePage;   // result pages 1 and 2
    QSize narrowPage; // result pages 3 to 9
    QRect closeCross;
    QRect keyword1Label;
    QRect keyword1Edit;
    QRect keyword2Label;
    QRect keyword2Edit;
    QRect progressBar;
    QRect yearLabel;
    QRect yearEdit;
    QRect yearBrowseRadio;
    QRect regionLabel;
    QRect regionEdit;
    QRect regionBrowseRadio;
    QRect yearsLabel;
    QRect yearsCombo;
    QRect quickSearchButton;
    QRect searchButton;
    QRect clearButton;
    QRect closeButton;

    static constexpr int kCategoryListWidth = 184;

    static MainLayout compute(int w, int h);
};
