#include "shell/MainLayout.h"

MainLayout MainLayout::compute(int w, int h)
{
    MainLayout l;
    constexpr int listLeft = 13;
    constexpr int panelTop = 30;
    const int bottomRow = h - 71;
    const int bottomLabel = h - 69;

    l.window = QSize(w, h);
    l.background = QRect(0, 0, w + 30, h + 30);
    l.picture = QRect(40, 50, w - 80, h - 140);
    l.quickRecordLabel = QRect(40, 26, 110, 22);
    l.categoryCaption = QRect(listLeft, 8, 112, 20);
    l.selectedCategoryEdit = QRect(128, 6, 40, 22);
    l.resultCaption = QRect(listLeft + kCategoryListWidth + 6, 8, 100, 20);
    l.multiModeCheck = QRect(listLeft + 1, h - 140, 120, 20);
    l.widenCheck = QRect(listLeft + 121, h - 140, 48, 20);
    // The list ends above the "多项" strip, which would otherwise hide its last entries.
    l.categoryList = QRect(listLeft, panelTop, kCategoryListWidth, l.multiModeCheck.top() - 2 - panelTop);
    l.resultTabs = QRect(listLeft + kCategoryListWidth + 1, panelTop, w - 217, h - 126);
    l.widePage = QSize(w - 218, h - 146);
    l.narrowPage = QSize(w - 229, h - 146);
    l.closeCross = QRect(w - 24, 30, 16, 16);
    l.keyword1Label = QRect(w - 410, 8, 100, 20);
    l.keyword1Edit = QRect(w - 310, 6, 130, 22);
    l.keyword2Label = QRect(w - 176, 8, 30, 20);
    l.keyword2Edit = QRect(w - 146, 6, 130, 22);
    l.progressBar = QRect(listLeft, h - 81, l.categoryList.width() + l.resultTabs.width() + 1, 8);

    l.yearLabel = QRect(listLeft, bottomLabel, 68, 20);
    l.yearEdit = QRect(83, bottomRow, 96, 22);
    l.yearBrowseRadio = QRect(183, bottomRow, 56, 22);
    l.regionLabel = QRect(250, bottomLabel, 68, 20);
    l.regionEdit = QRect(320, bottomRow, 140, 22);
    l.regionBrowseRadio = QRect(464, bottomRow, 56, 22);
    l.yearsLabel = QRect(532, bottomLabel, 44, 20);
    l.yearsCombo = QRect(578, bottomRow, 48, 22);
    l.quickSearchButton = QRect(640, bottomRow, 70, 24);
    l.searchButton = QRect(w - 167, bottomRow, 64, 24);
    l.clearButton = QRect(w - 100, bottomRow, 38, 24);
    l.closeButton = QRect(w - 61, bottomRow, 38, 24);
    return l;
}
