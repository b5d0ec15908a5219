#pragma once

#include <QByteArray>
#include <functional>

// What the custom category windows tell the main window while they are open. The shell connects these
// when it registers the windows; an unset callback is skipped. Entries are list texts such as "宠物.v".
struct CustomCategoryEvents
{
    std::function<void(const QByteArray& entry)> added; // append to the category list
    std::function<void(const QByteArray& before, const QByteArray& after)> renamed; // replace that entry
    std::function<void(const QByteArray& entry)> removed;                           // drop that entry
    std::function<void()> customMenuEnabled; // enable "自定义分类" again (chooser or title list closed)
};
